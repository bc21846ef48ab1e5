// An output whose reader has gone (a FIFO or pipe nobody reads any more): the
// window's run reports the failed write and the window goes on, as the
// program ignores the signal such a write would otherwise end it with.

#include <unistd.h>

#include <QCheckBox>
#include <QPushButton>
#include <string>

#include "BrokenPipeSignals.h"
#include "MainWindowFixture.h"
#include "WorldFiles.h"

namespace scrubwell::gui::window_tests {
namespace {

class BrokenPipeTest : public GoldRunTest {
public:
    BrokenPipeTest() : GoldRunTest(20000, "in.scp", "unused.scp") {}
};

TEST_F(BrokenPipeTest, RunReportsTheWriteAndTheWindowStays) {
    IgnoreBrokenPipeSignals();
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);  // the reader is gone before the first byte
    Prepare();
    UseFiles(input, "/proc/self/fd/" + std::to_string(ends[1]));

    Find<QPushButton>("cmdRun")->click();
    ::close(ends[1]);

    EXPECT_EQ(LastOutcome(), RunOutcome::Failed);
    const QStringList messages = Messages();
    ASSERT_GE(messages.size(), 3);
    EXPECT_EQ(messages[0], QStringLiteral("Error in filter engine.  Pffft...."));
    EXPECT_EQ(messages[1], QStringLiteral("Oops number: 57"));
    EXPECT_TRUE(messages[2].startsWith(QStringLiteral("Oops description: Device I/O error: Broken pipe")))
        << messages[2].toStdString();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(Find<QPushButton>("cmdRun")->isEnabled());
    EXPECT_FALSE(Find<QPushButton>("cmdHalt")->isEnabled());
}

}  // namespace
}  // namespace scrubwell::gui::window_tests
