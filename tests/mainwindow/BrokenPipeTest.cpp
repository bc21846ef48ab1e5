// An output that is a pipe whose reader has gone: the window writes only
// files on a disk (a pipe could hold its one thread up, and a gone reader
// would end the program with a signal), so the run is refused with a box
// before anything is written, and the window goes on.

#include <unistd.h>

#include <QCheckBox>
#include <QPushButton>
#include <string>

#include "MainWindowFixture.h"
#include "WorldFiles.h"

namespace scrubwell::gui::window_tests {
namespace {

class BrokenPipeTest : public GoldRunTest {
public:
    BrokenPipeTest() : GoldRunTest(20000, "in.scp", "unused.scp") {}
};

TEST_F(BrokenPipeTest, APipeAsTheOutputIsRefusedAndTheWindowStays) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);  // the reader is gone before the first byte
    Prepare();
    const std::string output = "/proc/self/fd/" + std::to_string(ends[1]);
    UseFiles(input, output);

    Find<QPushButton>("cmdRun")->click();
    ::close(ends[1]);

    EXPECT_EQ(LastOutcome(), RunOutcome::Refused);
    ASSERT_EQ(platform.MessageBoxes.Asked.size(), 1u);
    EXPECT_EQ(platform.MessageBoxes.Asked.front().Text,
              QStringLiteral("The file to save, %1, is a named pipe: the window writes only files on a disk. Write "
                             "to a pipe with scrubwell-batch.")
                  .arg(QString::fromStdString(output)));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(Find<QPushButton>("cmdRun")->isEnabled());
}

}  // namespace
}  // namespace scrubwell::gui::window_tests
