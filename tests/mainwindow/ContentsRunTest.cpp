// A run through the window's Run command on a character in town with a
// backpack of gold: with "Contents Follow Their Holder" checked the backpack
// and its gold go with the character, and the first pass shows as "Reading";
// unchecked, each object is judged where it sits.

#include <QCheckBox>
#include <QPushButton>

#include "MainWindowFixture.h"

namespace scrubwell::gui::window_tests {
namespace {

const char* const kWorld =
    "TITLE=t\r\n\r\n"
    "[WORLDCHAR c_man]\r\nSERIAL=0100\r\nP=1100,1100\r\n\r\n"
    "[WORLDITEM i_backpack]\r\nSERIAL=040001001\r\nLAYER=21\r\nCONT=0100\r\n\r\n"
    "[WORLDITEM i_gold]\r\nSERIAL=040001002\r\nCONT=040001001\r\nP=50,50\r\n\r\n"
    "[EOF]\r\n";

class ContentsRunTest : public MainWindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ContentsRunTest, RunCommandJudgesContentsAsTheMenuSays) {
    const bool follow = GetParam();
    files::WriteBytes(folder.File("in.scp"), kWorld);
    Open();
    StopTimer();
    if (!follow) Menu("mnuContentsFollow")->trigger();
    ASSERT_EQ(Menu("mnuContentsFollow")->isChecked(), follow);
    UseFiles(folder.File("in.scp"), folder.File("out.scp"));
    state.Engine.Filters.MutableRectangleList()[0] = FilterRectangle{"Town", 1000, 1000, 1200, 1200};
    Find<QCheckBox>("chkRectangles")->click();
    QStringList infoLines;
    platform.EventPump.OnPump = [&] {
        window->Timer1_Timer();
        infoLines.push_back(InfoLine());
    };

    Find<QPushButton>("cmdRun")->click();

    ASSERT_EQ(LastOutcome(), RunOutcome::Completed);
    const QStringList messages = Messages();
    if (follow) {
        EXPECT_EQ(files::ReadBytes(folder.File("out.scp")), "TITLE=t\r\n\r\n[EOF]\r\n");
        EXPECT_TRUE(messages.contains(QStringLiteral("Contents follow their holder.")));
        EXPECT_EQ(messages[3], QStringLiteral("2 of them went with their holder."));
        EXPECT_EQ(messages[4], QStringLiteral("Removed 3 items."));
        EXPECT_TRUE(infoLines.contains(QStringLiteral("Reading  1 objects."))) << infoLines.join('|').toStdString();
    } else {
        // The backpack has no position line and inherits the man's; the gold
        // is judged at its spot inside the backpack.
        EXPECT_EQ(files::ReadBytes(folder.File("out.scp")),
                  "TITLE=t\r\n\r\n[WORLDITEM i_gold]\r\nSERIAL=040001002\r\nCONT=040001001\r\nP=50,50\r\n\r\n[EOF]\r\n");
        EXPECT_FALSE(messages.contains(QStringLiteral("Contents follow their holder.")));
        EXPECT_EQ(messages[3], QStringLiteral("Removed 2 items."));
        EXPECT_FALSE(infoLines.filter(QStringLiteral("Reading")).size() > 0);
    }
}

INSTANTIATE_TEST_SUITE_P(MainWindow, ContentsRunTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Following" : "OwnLines");
                         });

}  // namespace
}  // namespace scrubwell::gui::window_tests
