// lblInfo on the ticks of Timer1: the thirteen remarks in their cycle, the
// progress line during a run and after it, and the 8-bit tick counter.

#include "MainWindowFixture.h"
#include "WorldFiles.h"

namespace scrubwell::gui::window_tests {
namespace {

// Checks what lblInfo shows as Timer1_Timer() is called by hand, tick by tick. While the window is
// idle, ticks advance a counter that brings up the next of these remarks; while a run or its
// refusal box is up, a tick writes a progress line instead. The tests stop the real timer right
// after Open(), because a stray tick would shift their exact counts. The last entry is also the
// label's text at start, so the cycle begins at index 0.
const QStringList kRemarks = {"(Helloooo....)",
                              "Are you gonna do anything?",
                              "...",
                              "You bore me....",
                              "Lets get to work.",
                              "*hums happy birthday*",
                              "Wtf?",
                              "God you are slow....",
                              "I'M BORED!  LOAD SOMETHING!",
                              "You are going insane....",
                              "Programs don't talk to you :P",
                              "Si teh munky. :D",
                              "(Pacing like a mindless robot)"};

class IdleChatterTest : public MainWindowTest {
public:
    // Calls the timer's handler directly, so thousands of ticks take no waiting and each test
    // knows exactly how many have passed.
    void Ticks(int count) const {
        for (int i = 0; i < count; ++i) window->Timer1_Timer();
    }
};

TEST_F(IdleChatterTest, RemarksCycleEvery250TicksAndStartAgainAfterTheThirteenth) {
    Open();
    StopTimer();
    Ticks(250);
    EXPECT_EQ(InfoLine(), QStringLiteral("(Pacing like a mindless robot)"));
    Ticks(1);
    EXPECT_EQ(InfoLine(), kRemarks[0]) << "the first remark comes on tick 251";
    // More than one full round: remarks 2..13, then 1 and 2 again.
    for (int shown = 1; shown < kRemarks.size() + 2; ++shown) {
        // The modulo closes the circle: shown = 12 gives the last remark, 13 gives index 0 and 14
        // gives index 1.
        const QString& next = kRemarks[shown % kRemarks.size()];
        const QString before = InfoLine();
        Ticks(249);
        ASSERT_EQ(InfoLine(), before) << "remark " << shown + 1 << " came early";
        Ticks(1);
        ASSERT_EQ(InfoLine(), next) << "remark " << shown + 1;
    }
}

TEST_F(IdleChatterTest, TickCounterWrapsAsAnEightBitNumber) {
    Open();
    StopTimer();
    // The highest 8-bit value: the next tick must give 0, not 256, and bring no remark. From 0 the
    // full 251 ticks are needed again.
    window->Chatter().IdleTicks = 255;
    Ticks(1);
    EXPECT_EQ(window->Chatter().IdleTicks, 0);
    Ticks(250);
    EXPECT_EQ(InfoLine(), QStringLiteral("(Pacing like a mindless robot)"));
    Ticks(1);
    EXPECT_EQ(InfoLine(), kRemarks[0]);
}

TEST_F(IdleChatterTest, ProgressLineStaysAfterARunUntilTheNextRemark) {
    const GeneratedWorld world = MakeWorld(400, {"i_gold", "i_rock"});
    files::WriteBytes(folder.File("in.scp"), world.Input());
    Open();
    StopTimer();
    // 251 ticks bring remark 0 and three more rounds of 250 bring remark 3.
    Ticks(251 + 3 * 250);
    ASSERT_EQ(InfoLine(), kRemarks[3]);
    // Part of the way to the next remark. The run must discard these 100 ticks, or remark 4 would
    // come 150 ticks after it instead of 250.
    Ticks(100);
    UseFiles(folder.File("in.scp"), folder.File("out.scp"));
    AddItem(0, "Gold", "i_gold");
    Find<QCheckBox>("chkItems")->click();
    // Ticks whenever the run pumps events, in place of the stopped timer; without it no progress
    // line would appear.
    platform.EventPump.OnPump = [&] { window->Timer1_Timer(); };

    Find<QPushButton>("cmdRun")->click();

    ASSERT_EQ(LastOutcome(), RunOutcome::Completed);
    const QString lastProgress = InfoLine();
    EXPECT_TRUE(lastProgress.startsWith(QStringLiteral("Processed  "))) << lastProgress.toStdString();
    Ticks(249);
    EXPECT_EQ(InfoLine(), lastProgress);
    Ticks(1);
    EXPECT_EQ(InfoLine(), kRemarks[4]) << "the cycle goes on where it stopped";
}

TEST_F(IdleChatterTest, TickDuringARefusalBoxShowsZeroObjectsAndTheLineStays) {
    Open();
    StopTimer();
    // Ticks while the box is still open, when the window does not count as idle although no run
    // has processed anything.
    platform.MessageBoxes.OnShow = [&](const MessageRequest&) { window->Timer1_Timer(); };
    Find<QPushButton>("cmdRun")->click();  // no files: "Not Enuf Info"
    ASSERT_EQ(platform.MessageBoxes.Asked.size(), 1u);
    EXPECT_EQ(InfoLine(), QStringLiteral("Processed  0 objects."));
    Ticks(249);
    EXPECT_EQ(InfoLine(), QStringLiteral("Processed  0 objects."));
    Ticks(1);
    EXPECT_EQ(InfoLine(), kRemarks[0]);
}

TEST(ProgressLine, CountHasASignPosition) {
    EXPECT_EQ(ProgressLine(0), QStringLiteral("Processed  0 objects."));
    EXPECT_EQ(ProgressLine(12345), QStringLiteral("Processed  12345 objects."));
    EXPECT_EQ(ProgressLine(-7), QStringLiteral("Processed -7 objects."));
    EXPECT_EQ(ReadingLine(1), QStringLiteral("Reading  1 objects."));
    EXPECT_EQ(ReadingLine(-7), QStringLiteral("Reading -7 objects."));
    // Past what 32 bits hold, which a server's world can reach.
    EXPECT_EQ(ProgressLine(int64_t{2148000000}), QStringLiteral("Processed  2148000000 objects."));
    // The low 32 bits of 5 << 32 are all zero, so a count cut to 32 bits would show 0 here.
    EXPECT_EQ(ReadingLine(int64_t{5} << 32), QStringLiteral("Reading  21474836480 objects."));
}

// A run whose held objects follow their holder reads the input once before
// it decides anything; the label tells that pass from the second.
TEST_F(IdleChatterTest, FirstPassShowsReadingUntilItsCountGoesBackToZero) {
    Open();
    StopTimer();
    // Puts the window in its busy state without starting a run, so the counts below can be set by
    // hand.
    state.IdleFlag = kFalse;
    FilterRun& run = window->Run();
    run.ReadingCount = 4200;
    run.ProcessedCount = 0;
    Ticks(1);
    EXPECT_EQ(InfoLine(), QStringLiteral("Reading  4200 objects."));
    run.ReadingCount = 0;
    run.ProcessedCount = 17;
    Ticks(1);
    EXPECT_EQ(InfoLine(), QStringLiteral("Processed  17 objects."));
    state.IdleFlag = kTrue;
    // A count left over from a run: if the tick looked at it before the idle flag, the label would
    // go back to "Reading".
    run.ReadingCount = 99;
    Ticks(1);
    EXPECT_EQ(InfoLine(), QStringLiteral("Processed  17 objects.")) << "an idle tick shows no count";
}

}  // namespace
}  // namespace scrubwell::gui::window_tests
