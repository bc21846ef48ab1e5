// Real runs from the window on generated world files: the output bytes, the
// status log, the progress line while the run works, halting, a table change
// between objects, and ending the program in the middle of a run.

#include <QApplication>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <filesystem>

#include "MainWindowFixture.h"
#include "WorldFiles.h"

namespace scrubwell::gui::window_tests {
namespace {

// The literal counts in the expected log lines, 3000 processed and 1000 removed, rest on this
// number. It must also stay above the largest count at which a test steps into the run, 1234, or
// that test's hook would never act.
constexpr size_t kObjects = 3000;

// Names with blanks, as users' folders have them.
class WindowRunTest : public GoldRunTest {
public:
    WindowRunTest() : GoldRunTest(kObjects, "world in.scp", "world out.scp") {}

    // Describes the window after a run has ended, not at start-up, when Halt is still enabled.
    // Call it only once a run has returned. A request to halt must be gone as well, so that it
    // cannot leak into the next run.
    void ExpectIdleWindow() const {
        EXPECT_EQ(state.IdleFlag, kTrue);
        EXPECT_TRUE(Find<QPushButton>("cmdEditor")->isEnabled());
        EXPECT_TRUE(Find<QPushButton>("cmdRun")->isEnabled());
        EXPECT_TRUE(Menu("mnuRun")->isEnabled());
        EXPECT_FALSE(Find<QPushButton>("cmdHalt")->isEnabled());
        EXPECT_FALSE(window->Run().HaltRequested);
        // The number is streamed into the failure so that it tells which file stayed open.
        for (int32_t number = 1; number <= 3; ++number) EXPECT_FALSE(state.Engine.Files.IsOpen(number)) << number;
    }
};

// The log shows its newest message first, so these lines stand here in reverse: "Scanning filter
// options..." was logged first and "Passed validation." last, just before "Processing file...".
const QStringList kSummary = {"Passed validation.", "Filtering item where value is equal to list values.",
                              "Not filtering rectangles....", "Not filtering Facets....",
                              "Scanning filter options..."};

TEST_F(WindowRunTest, CompleteRunWritesTheKeptObjectsAndLogsFromTheTop) {
    Prepare();
    // Values copied at one pump of the events. They are checked after the run, when the window
    // itself already shows its idle state again.
    struct DuringRun {
        QString InfoLine;
        int64_t Processed;
        bool RunEnabled, RunMenuEnabled, EditorEnabled, HaltEnabled;
        Boolean16 Idle;
    };
    std::vector<DuringRun> seen;
    // The run calls this hook from inside its own loop, so it sees the window as a user would in
    // the middle of the work. The timer's handler is called by hand first, so that the label and
    // Processed() are read at the same count.
    platform.EventPump.OnPump = [&] {
        window->Timer1_Timer();
        seen.push_back({InfoLine(), Processed(), Find<QPushButton>("cmdRun")->isEnabled(), Menu("mnuRun")->isEnabled(),
                        Find<QPushButton>("cmdEditor")->isEnabled(), Find<QPushButton>("cmdHalt")->isEnabled(),
                        state.IdleFlag});
    };

    // The whole run takes place inside click(), hook calls included. When it returns, the outcome,
    // the output file and the log can be read without waiting.
    Find<QPushButton>("cmdRun")->click();

    EXPECT_EQ(LastOutcome(), RunOutcome::Completed);
    EXPECT_EQ(Output(), world.Output(kObjects, [&](size_t i) { return IsGold(i); }, true));
    const QStringList messages = Messages();
    // Five lines from the run itself and the five of kSummary. This is an ASSERT because the
    // checks below index into the list.
    ASSERT_EQ(messages.size(), 10) << Log().toStdString();
    EXPECT_EQ(messages[0], QStringLiteral("Processed 3000 items."));
    // Time and speed depend on the machine, so only the form of these two lines is fixed.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Completed in \\d+ seconds\\.$")).match(messages[1]).hasMatch());
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Averaged \\d+ objects a second\\.$")).match(messages[2]).hasMatch());
    EXPECT_EQ(messages[3], QStringLiteral("Removed 1000 items."));
    EXPECT_EQ(messages[4], QStringLiteral("Processing file..."));
    EXPECT_EQ(messages.mid(5), kSummary);

    // The run has to pump the events at least once for each object, or Halt would answer late.
    ASSERT_GE(seen.size(), kObjects);
    bool sawProgress = false;
    for (const DuringRun& moment : seen) {
        // The label has two blanks after "Processed", the log line above has one. Both texts are
        // compared exactly.
        EXPECT_EQ(moment.InfoLine, QStringLiteral("Processed  %1 objects.").arg(moment.Processed));
        EXPECT_FALSE(moment.RunEnabled || moment.RunMenuEnabled || moment.EditorEnabled);
        EXPECT_TRUE(moment.HaltEnabled);
        EXPECT_EQ(moment.Idle, kFalse);
        // Without this the loop would also pass if the count stood at 0 during the whole run.
        sawProgress = sawProgress || moment.Processed > 0;
    }
    EXPECT_TRUE(sawProgress);
    EXPECT_EQ(InfoLine(), QStringLiteral("Processed  3000 objects.")) << "the final count, not the last refresh";
    ExpectIdleWindow();
}

TEST_F(WindowRunTest, HaltDuringRunStopsWithoutStatisticsAndClosesTheFiles) {
    Prepare();
    int32_t processedAtHalt = -1;
    platform.EventPump.OnPump = [&] {
        // The negative start value marks that Halt has not been pressed yet. It keeps the hook
        // from clicking again if a later pump still finds the count at 500.
        if (processedAtHalt < 0 && Processed() == 500) {
            processedAtHalt = Processed();
            Find<QPushButton>("cmdHalt")->click();
        }
    };

    Find<QPushButton>("cmdRun")->click();

    ASSERT_EQ(processedAtHalt, 500);
    EXPECT_EQ(LastOutcome(), RunOutcome::Halted);
    // The halt came while the reader looked for object 501; that one is
    // finished, and the run stops before the next.
    EXPECT_EQ(Output(), world.Output(501, [&](size_t i) { return IsGold(i); }, false));
    int kept = 0;
    // Indexes 0 to 500 are the 501 objects the run finished. Removed ones are the rest, 501 -
    // kept, so the two numbers in the message must add up to 501.
    for (size_t i = 0; i < 501; ++i) kept += IsGold(i) ? 0 : 1;
    // Newest first: the closing line stands above "Halt command issued." because the run writes it
    // after the button has logged the halt. No line with time or speed may come between them.
    EXPECT_EQ(Messages().mid(0, 3),
              QStringList({QStringLiteral("The output stops at the halt, after 501 objects: %1 removed, %2 kept, "
                                          "and no [EOF].")
                               .arg(501 - kept)
                               .arg(kept),
                           "Halt command issued.", "Processing file..."}));
    EXPECT_EQ(Messages().mid(3), kSummary);
    EXPECT_EQ(InfoLine(), QStringLiteral("Processed  501 objects."));
    ExpectIdleWindow();
}

// The label counts the objects the run went through, the output holds the
// kept ones; after a halt the log names both, and the label's count is the
// one it names. With contents following, the halt comes in the second pass.
class HaltCountTest : public WindowRunTest, public ::testing::WithParamInterface<bool> {};

// The parameter goes to Prepare and chooses whether contents are followed. The expected numbers
// are the same for both values.
TEST_P(HaltCountTest, LogAndLabelTellOneCountAfterAHalt) {
    Prepare(GetParam());
    bool halted = false;
    platform.EventPump.OnPump = [&] {
        window->Timer1_Timer();
        // The flag is set before the click, so the button is pressed once. A halt at count 1234
        // still lets one more object through, which gives the 1235 below.
        if (halted || Processed() != 1234) return;
        halted = true;
        Find<QPushButton>("cmdHalt")->click();
    };

    Find<QPushButton>("cmdRun")->click();

    ASSERT_EQ(LastOutcome(), RunOutcome::Halted);
    const std::string output = Output();
    int64_t kept = 0;
    // The kept objects are counted in the written bytes, not taken from the log, so the message is
    // checked against the file. The generator puts "[WORLDITEM " once in a block, so one match is
    // one object.
    for (size_t at = output.find("[WORLDITEM "); at != std::string::npos; at = output.find("[WORLDITEM ", at + 1)) ++kept;
    int64_t removed = 0;
    // Indexes 0 to 1234, the objects decided before the run stopped. Adding the kept ones from the
    // file must give 1235 again, which shows that none was lost or written twice.
    for (size_t i = 0; i < 1235; ++i) removed += IsGold(i) ? 1 : 0;
    ASSERT_EQ(kept + removed, 1235) << "the halt takes the object in hand, then stops";
    EXPECT_EQ(InfoLine(), QStringLiteral("Processed  1235 objects."));
    EXPECT_EQ(Messages().first(), QStringLiteral("The output stops at the halt, after 1235 objects: %1 removed, %2 kept, "
                                                 "and no [EOF].")
                                      .arg(removed)
                                      .arg(kept));
}

// Bool() gives false, then true; the names tell the two apart in the test report.
INSTANTIATE_TEST_SUITE_P(WindowRun, HaltCountTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "SecondPass" : "OnePass"); });

// "&Halt" and the "&Help" menu both answer Alt+H; during a run the key must
// halt at the first press, not move the focus or open the menu.
TEST_F(WindowRunTest, AltHDuringARunHalts) {
    Prepare();
    QApplication::setActiveWindow(window.get());
    // Qt matches Alt shortcuts only in the active window. Without this wait the key press could go
    // nowhere, and the test would fail for the wrong reason.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto* help = Find<QMenu>("mnuHelpRoot");
    int32_t processedAtKey = -1;
    QString helpTitleDuringRun;
    platform.EventPump.OnPump = [&] {
        // The mark is set before the key is sent, so a pump that comes while the hook waits
        // returns here and sends no second key.
        if (processedAtKey >= 0 || Processed() != 500) return;
        processedAtKey = Processed();
        helpTitleDuringRun = help->title();
        QTest::keyClick(window.get(), Qt::Key_H, Qt::AltModifier);
        // The button's click comes a moment after its key, as a mouse click would.
        QTest::qWait(250);
    };

    Find<QPushButton>("cmdRun")->click();

    ASSERT_EQ(processedAtKey, 500);
    // The "&" in a title is what claims the Alt key. With two claims on Alt+H Qt treats the
    // shortcut as ambiguous and does not click the button, so the menu has to give up its "&" for
    // the length of the run.
    EXPECT_EQ(helpTitleDuringRun, QStringLiteral("Help"));
    EXPECT_EQ(LastOutcome(), RunOutcome::Halted);
    EXPECT_TRUE(Messages().contains(QStringLiteral("Halt command issued.")));
    EXPECT_FALSE(help->isVisible()) << "the menu stayed shut";
    EXPECT_EQ(help->title(), QStringLiteral("&Help")) << "the menu has its key back after the run";
}

// While no run is going on Alt+H is the Help menu's alone: at start-up, when
// "&Halt" is enabled, as after a run, when it is not.
class AltHWhileIdleTest : public WindowRunTest, public ::testing::WithParamInterface<bool> {};

TEST_P(AltHWhileIdleTest, OpensTheHelpMenu) {
    const bool afterARun = GetParam();
    Prepare();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // A complete run leaves Halt disabled; without one it is still enabled as at start-up. These
    // are the two idle states in which the menu must win the key.
    if (afterARun) {
        Find<QPushButton>("cmdRun")->click();
        ASSERT_EQ(LastOutcome(), RunOutcome::Completed);
    }
    // Pressing Halt while idle logs a line, so an unchanged log shows that the button was not
    // clicked.
    const QString logBefore = Log();
    auto* help = Find<QMenu>("mnuHelpRoot");

    QTest::keyClick(window.get(), Qt::Key_H, Qt::AltModifier);

    // The menu may open a moment after the key, so its visibility is polled for up to one second.
    EXPECT_TRUE(QTest::qWaitFor([&] { return help->isVisible(); }, 1000));
    // An ambiguous shortcut would move the focus to the Halt button instead of opening the menu.
    EXPECT_NE(window->focusWidget(), Find<QPushButton>("cmdHalt"));
    help->close();
    // A click on Halt could come with a delay after its key. The log is compared only after that
    // time has passed.
    QTest::qWait(250);
    EXPECT_EQ(Log(), logBefore) << "nothing was halted";
}

INSTANTIATE_TEST_SUITE_P(WindowRun, AltHWhileIdleTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "AfterARun" : "AtStartUp"); });

// Run is disabled as the run starts; the focus must not fall to Exit, where
// a press of Space would end the program in the middle of the run. The
// second run is the one that met this: the first ended with Halt disabled.
TEST_F(WindowRunTest, FocusIsOnHaltDuringARunAndBackOnRunAfterIt) {
    Prepare();
    auto* run = Find<QPushButton>("cmdRun");
    for (int attempt = 1; attempt <= 2; ++attempt) {
        std::vector<QWidget*> focusDuringRun;
        // Set anew for each attempt, because the hook holds a reference to that attempt's list.
        // focusWidget() gives the focus kept by the window, which does not need the window to be
        // active.
        platform.EventPump.OnPump = [&] { focusDuringRun.push_back(window->focusWidget()); };
        // click() does not move the focus, so Run gets it here first. Disabling the focused button
        // is what makes Qt pass the focus on to another widget.
        run->setFocus();
        run->click();
        ASSERT_EQ(LastOutcome(), RunOutcome::Completed) << attempt;
        // With an empty list the loop below would pass without having checked anything.
        ASSERT_FALSE(focusDuringRun.empty());
        for (QWidget* focused : focusDuringRun) {
            ASSERT_EQ(focused, Find<QPushButton>("cmdHalt")) << "run " << attempt << ": focus on "
                                                              << (focused ? focused->objectName().toStdString() : "nothing");
        }
        EXPECT_EQ(window->focusWidget(), run) << "run " << attempt;
    }
}

// A halt pressed while idle leaves its request set. The next run has to clear it as it starts, or
// it would stop near the first object instead of completing.
TEST_F(WindowRunTest, HaltWhileIdleBelongsToNoRun) {
    Prepare();
    Find<QPushButton>("cmdHalt")->click();
    EXPECT_EQ(Messages().first(), QStringLiteral("Halt command issued."));
    EXPECT_TRUE(window->Run().HaltRequested);
    EXPECT_TRUE(Find<QPushButton>("cmdHalt")->isEnabled()) << "the button is not disabled by its own click";
    EXPECT_EQ(state.IdleFlag, kTrue);

    Find<QPushButton>("cmdRun")->click();

    EXPECT_EQ(LastOutcome(), RunOutcome::Completed);
    EXPECT_EQ(Output(), world.Output(kObjects, [&](size_t i) { return IsGold(i); }, true));
    // The halt line was logged before the run, so the statistics stand above it.
    EXPECT_EQ(Messages().first(), QStringLiteral("Processed 3000 items."));
    ExpectIdleWindow();
}

TEST_F(WindowRunTest, TableChangedBetweenObjectsDecidesFromTheNextObjectOn) {
    Prepare();
    size_t switchedAfter = 0;
    platform.EventPump.OnPump = [&] {
        // switchedAfter is both the mark that the change was made and the index of the first
        // object decided by the new table. Zero means not changed yet, which works because the
        // change comes at 1200 or later.
        if (switchedAfter == 0 && Processed() >= 1200) {
            switchedAfter = static_cast<size_t>(Processed());
            AddItem(0, "Torches", "i_torch");
        }
    };

    Find<QPushButton>("cmdRun")->click();

    ASSERT_GT(switchedAfter, 0u);
    // With a change at count 1200, objects 0 to 1199 are removed if they are gold. From index 1200
    // on torches are removed and gold is kept, so an object already decided is not decided again.
    auto removed = [&](size_t i) { return i < switchedAfter ? IsGold(i) : world.Codes[i] == "i_torch"; };
    EXPECT_EQ(Output(), world.Output(kObjects, removed, true));
    EXPECT_EQ(LastOutcome(), RunOutcome::Completed);
}

// One way for the user to end the program. End takes the base fixture, as the class that is
// parameterised with this struct is declared after it.
struct Ending {
    const char* Label;
    std::function<void(WindowRunTest&)> End;
};

class EndDuringRunTest : public WindowRunTest, public ::testing::WithParamInterface<Ending> {
public:
    // Call it after the ending was tried. The ASSERT on the size protects front() but leaves only
    // this helper, so the calling test goes on after a failure.
    void ExpectAskedToStopTheRun() const {
        ASSERT_EQ(platform.MessageBoxes.Asked.size(), 1u);
        const MessageRequest& asked = platform.MessageBoxes.Asked.front();
        EXPECT_EQ(asked.Text, QStringLiteral("A run is going on. Stop it and exit?"));
        EXPECT_EQ(asked.Icon, MessageIcon::Question);
        EXPECT_EQ(asked.Buttons, MessageButtons::YesNo);
    }
};

TEST_P(EndDuringRunTest, ProgramEndsWithTheOutputClosedAsFarAsWritten) {
    Prepare();
    // The fake box gives this answer at once, so End returns to the hook with the question already
    // settled.
    platform.MessageBoxes.Answers = {MessageAnswer::Yes};
    int32_t processedAtEnd = -1;
    int pumpsAfterEnd = 0;
    platform.EventPump.OnPump = [&] {
        if (processedAtEnd >= 0) {
            // Counts pumps after the ending. The run must return without pumping again, since that
            // would let further events act on a window that is about to go.
            ++pumpsAfterEnd;
        } else if (Processed() == 700) {
            processedAtEnd = Processed();
            GetParam().End(*this);
            ExpectAskedToStopTheRun();
            // The run is using its files: it closes them when it returns,
            // and the program ends after that.
            EXPECT_EQ(platform.ProgramEnd.Ended, 0);
            // The run is still on the call stack below this hook, so its file must not be closed
            // under it.
            EXPECT_TRUE(state.Engine.Files.IsOpen(1));
        }
    };

    Find<QPushButton>("cmdRun")->click();

    ASSERT_EQ(processedAtEnd, 700);
    EXPECT_EQ(pumpsAfterEnd, 0);
    // Abandoned is told apart from Halted: there is no closing line in the log, and the object in
    // hand is not finished. An end at 700 leaves 700 objects decided, while a halt at 500 leaves
    // 501.
    EXPECT_EQ(LastOutcome(), RunOutcome::Abandoned);
    EXPECT_FALSE(state.Engine.Files.IsOpen(1));
    EXPECT_FALSE(state.Engine.Files.IsOpen(2));
    EXPECT_EQ(Output(), world.Output(700, [&](size_t i) { return IsGold(i); }, false))
        << "nothing buffered may be lost, and no further object";
    EXPECT_EQ(Messages().first(), QStringLiteral("Processing file...")) << "no statistics";
    // Exactly once: the request made during the run and the return of the run must not both end
    // the program.
    EXPECT_EQ(platform.ProgramEnd.Ended, 1);
}

// Button, menu and window frame have to lead to the same question. Both tests of the suite run
// with these three rows, also the one defined below.
INSTANTIATE_TEST_SUITE_P(
    WindowRun, EndDuringRunTest,
    ::testing::Values(Ending{"ExitButton", [](WindowRunTest& t) { t.Find<QPushButton>("cmdExit")->click(); }},
                      Ending{"ExitMenu", [](WindowRunTest& t) { t.Menu("mnuExit")->trigger(); }},
                      Ending{"WindowFrame", [](WindowRunTest& t) { t.window->close(); }}),
    [](const auto& info) { return std::string(info.param.Label); });

// No leaves the run as it was: it goes on to the end and writes every object.
TEST_P(EndDuringRunTest, NoToTheQuestionLetsTheRunGoOn) {
    Prepare();
    platform.MessageBoxes.Answers = {MessageAnswer::No};
    bool asked = false;
    platform.EventPump.OnPump = [&] {
        // Set before End is called, so the question comes up once in the run although the count
        // may be seen at 700 again.
        if (asked || Processed() != 700) return;
        asked = true;
        GetParam().End(*this);
        ExpectAskedToStopTheRun();
    };

    Find<QPushButton>("cmdRun")->click();

    ASSERT_TRUE(asked);
    EXPECT_EQ(LastOutcome(), RunOutcome::Completed);
    EXPECT_EQ(Output(), world.Output(kObjects, [&](size_t i) { return IsGold(i); }, true));
    EXPECT_EQ(Messages().first(), QStringLiteral("Processed 3000 items."));
    EXPECT_EQ(platform.ProgramEnd.Ended, 0);
    EXPECT_TRUE(window->isVisible());
    ExpectIdleWindow();
}

// Needs no world file: a file opened directly through the engine stands for one left open when the
// user exits.
TEST_F(MainWindowTest, ExitWhileIdleClosesEveryOpenFileAndEndsTheProgram) {
    Open();
    const std::string held = folder.File("held open.txt");
    Result<int32_t> number = state.Engine.Files.OpenForWrite(held);
    ASSERT_TRUE(number.ok());
    // WriteLine gives back an error value, so false means that the line was accepted.
    ASSERT_FALSE(state.Engine.Files.WriteLine(number.value(), "kept"));

    Find<QPushButton>("cmdExit")->click();

    EXPECT_TRUE(platform.MessageBoxes.Asked.empty()) << "nothing to ask while no run is going on";
    EXPECT_EQ(platform.ProgramEnd.Ended, 1);
    EXPECT_FALSE(state.Engine.Files.IsOpen(number.value()));
    // The line may still have been buffered when Exit was pressed, so finding it on disk shows
    // that closing wrote it out. WriteLine adds the CR LF.
    EXPECT_EQ(files::ReadBytes(held), "kept\r\n");
}

}  // namespace
}  // namespace scrubwell::gui::window_tests
