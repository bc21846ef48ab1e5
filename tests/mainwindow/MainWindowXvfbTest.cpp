// The main window under a real X server: started on the program's own seams
// (message boxes, file dialogs and modal windows scripted), it cleans a small
// world file and leaves a screenshot of itself in the build folder.

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include "MainWindowFixture.h"
#include "QtPlatform.h"
#include "Translucency.h"
#include "WorldFiles.h"

namespace scrubwell::gui::window_tests {
namespace {

// The main window shown on the program's real seams, except the modal ones,
// which are scripted so that nothing waits on a person.
class WindowOnRealSeams {
public:
    // The members are built in the order they are declared, so the real seams and the scripted
    // ones exist before platform_ combines them, and window_ comes last. Program end, event pump,
    // opacity and links stay real; message boxes, file dialogs and modal windows are scripted.
    explicit WindowOnRealSeams(const files::TempDir& folder)
        : seams_(real_.Seams()),
          platform_{boxes_, dialogs_, modals_, seams_.ProgramEnd, seams_.EventPump, seams_.Opacity, seams_.Urls},
          window_(state_, platform_, QString::fromStdString(folder.Path().string())) {
        window_.show();
    }

    // The tests unpack this with structured bindings, which go by position: a field added or moved
    // here changes what the names in each test stand for. The references are good only while the
    // WindowOnRealSeams lives.
    struct References {
        fakes::FakeMessageBoxes& Boxes;
        fakes::FakeFileDialogs& Dialogs;
        ProgramState& State;
        frmMain& Window;
        fakes::FakeModals& Modals;
    };
    References Parts() { return {boxes_, dialogs_, state_, window_, modals_}; }
    const Platform& RealSeams() const { return seams_; }

private:
    // Keep this order. It sets the order of construction, and destruction runs backwards, so the
    // window goes first while the state and the seams it was given still exist.
    QtPlatform real_;
    Platform seams_;
    fakes::FakeMessageBoxes boxes_;
    fakes::FakeFileDialogs dialogs_;
    fakes::FakeModals modals_;
    Platform platform_;
    ProgramState state_;
    frmMain window_;
};

// Puts the named picture in the folder of SCRUBWELL_SCREENSHOT_PATH, whatever file name that path
// ends in. The folder is created if needed; if that fails, the caller finds out when saving.
QString ScreenshotPath(const QString& name) {
    const QString path = QFileInfo(QStringLiteral(SCRUBWELL_SCREENSHOT_PATH)).absolutePath() + QLatin1Char('/') + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

// Saves what the widget draws; the picture must be the widget's own size.
void ExpectScreenshot(QWidget& widget, const QString& name) {
    // grab() has the widget paint itself, so other windows on the screen do not show up in the
    // picture. A pixmap's size is in device pixels, so the comparison holds at a scale factor of
    // 1.
    const QPixmap shot = widget.grab();
    EXPECT_EQ(shot.size(), widget.size()) << name.toStdString();
    const QString path = ScreenshotPath(name);
    // ASSERT_TRUE leaves this helper only; the calling test carries on, marked as failed.
    ASSERT_TRUE(shot.save(path, "PNG")) << path.toStdString();
    EXPECT_GT(QFileInfo(path).size(), 0);
}

TEST(MainWindowOnX11, CleansAWorldFileAndLeavesAScreenshot) {
    // Under another Qt platform plugin the test would not exercise X11 at all, so it stops at
    // once.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    files::TempDir folder;
    const GeneratedWorld world = MakeWorld(2000, {"i_gold", "i_torch", "i_rock", "i_rock"});
    const std::string input = folder.File("britain.scp");
    const std::string output = folder.File("britain clean.scp");
    files::WriteBytes(input, world.Input());

    WindowOnRealSeams shown(folder);
    auto [boxes, dialogs, state, window, modals] = shown.Parts();
    // The window must be on the screen before mouse clicks are sent to its controls.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(IsWindows2000OrLater(shown.RealSeams().Opacity)) << "X11 passes window opacity on";

    // The answers are used up in order: the first goes to mnuLoad, the second to mnuSave.
    dialogs.Answers = {QString::fromStdString(input), QString::fromStdString(output)};
    window.findChild<QAction*>(QStringLiteral("mnuLoad"))->trigger();
    window.findChild<QAction*>(QStringLiteral("mnuSave"))->trigger();
    state.Engine.Filters.MutableItemList()[0] = FilterItem{"Gold", "i_gold"};
    QTest::mouseClick(window.findChild<QCheckBox*>(QStringLiteral("chkItems")), Qt::LeftButton);
    // The click returns once the run has ended, so the outcome and the output file can be checked
    // straight away.
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmdRun")), Qt::LeftButton);

    EXPECT_EQ(window.LastRunOutcome(), RunOutcome::Completed);
    EXPECT_TRUE(boxes.Asked.empty());
    // The callback picks the objects that must be gone, here the gold ones. The last argument is
    // true for a finished file and false for one cut short, as in the Exit test below.
    EXPECT_EQ(files::ReadBytes(output), world.Output(2000, [&](size_t i) { return world.Codes[i] == "i_gold"; }, true));
    const QString log = window.findChild<StatusTextBox*>(QStringLiteral("txtInfo"))->Text();
    // The log has the newest message on top, so this is the last thing the run said.
    EXPECT_TRUE(log.startsWith(QStringLiteral("Processed 2000 items.\r\n\r\n"))) << log.toStdString();

    QTest::qWait(200);  // a few ticks of Timer1 and a repaint
    const QString path = QStringLiteral(SCRUBWELL_SCREENSHOT_PATH);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    const QPixmap shot = window.grab();
    EXPECT_EQ(shot.size(), window.size());
    ASSERT_TRUE(shot.save(path, "PNG"));
    EXPECT_GT(QFileInfo(path).size(), 0);
}

TEST(MainWindowOnX11, ExitDuringARunEndsTheEventLoopWithTheOutputWholeSoFar) {
    files::TempDir folder;
    // The world is this large so that the run is still busy when the timer below presses Exit.
    const GeneratedWorld world = MakeWorld(1000000, {"i_gold", "i_torch", "i_rock"});
    const std::string input = folder.File("big.scp");
    const std::string output = folder.File("big clean.scp");
    files::WriteBytes(input, world.Input());

    WindowOnRealSeams shown(folder);
    auto [boxes, dialogs, state, window, modals] = shown.Parts();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    state.InputFileName = QString::fromStdString(input);
    state.OutputFileName = QString::fromStdString(output);
    state.Engine.Filters.MutableItemList()[0] = FilterItem{"Gold", "i_gold"};
    window.findChild<QCheckBox*>(QStringLiteral("chkItems"))->click();
    // The one-pass run, so that Exit comes while objects are being written.
    window.findChild<QAction*>(QStringLiteral("mnuContentsFollow"))->trigger();

    boxes.Answers = {MessageAnswer::Yes};  // to "Stop it and exit?"
    // Stays -1 if the timer never catches the run at work, which the check for a count above 0
    // then reports.
    int64_t processedAtExit = -1;
    // Fires while the run works, once objects are being written: only the
    // run's event pump can deliver it. The run may first wait for the
    // threads reading ahead, with events running.
    QTimer exitOnceWriting;
    exitOnceWriting.setInterval(1);
    QObject::connect(&exitOnceWriting, &QTimer::timeout, &window, [&] {
        // Nothing has been processed yet, so wait for the next tick.
        if (window.Run().ProcessedCount == 0) return;
        // Stopped before the click, so that a later tick cannot press Exit again and ask the
        // question a second time.
        exitOnceWriting.stop();
        // Taken right before the click. The run is waiting further down the same call stack while
        // this handler works, so the count cannot move between the two statements.
        processedAtExit = window.Run().ProcessedCount;
        window.findChild<QPushButton*>(QStringLiteral("cmdExit"))->click();
    });
    // Run is pressed from inside the event loop, because a request to quit made before exec() has
    // started would have no effect.
    QTimer::singleShot(0, &window, [&] {
        // Must come before the click, which does not return until the run is over.
        exitOnceWriting.start();
        window.findChild<QPushButton*>(QStringLiteral("cmdRun"))->click();
    });
    // Returns only when the real program end seam stops the loop.
    EXPECT_EQ(QApplication::exec(), 0);

    // Both bounds are needed: at 0 or at the full count the output would not show a run cut off in
    // the middle.
    ASSERT_GT(processedAtExit, 0) << "the run ended before Exit came";
    ASSERT_LT(processedAtExit, 1000000);
    EXPECT_EQ(window.LastRunOutcome(), RunOutcome::Abandoned);
    EXPECT_EQ(boxes.Asked.size(), 1u);
    EXPECT_FALSE(window.isVisible());
    // The file must hold the kept objects among the first processedAtExit and nothing after them,
    // which shows that no further object was written once Exit was confirmed.
    EXPECT_EQ(files::ReadBytes(output),
              world.Output(static_cast<size_t>(processedAtExit), [&](size_t i) { return world.Codes[i] == "i_gold"; },
                           false));
}

// Where the status log breaks a line: after a blank, a path separator or a
// hyphen, or inside a word too wide for the box. Every line fits the box.
void ExpectReadableWrapping(const StatusTextBox& log) {
    // The viewport is the text area without the scroll bar, so a line that ran under the bar would
    // be too wide here.
    const int width = log.viewport()->width();
    const QFontMetrics metrics(log.font());
    // Counts continuation lines, so the check cannot pass on a log where nothing wrapped.
    int wrapped = 0;
    for (QTextBlock block = log.document()->begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            // The text width is fractional and the viewport's is whole pixels; one pixel of slack
            // absorbs the rounding.
            EXPECT_LE(line.naturalTextWidth(), width + 1) << text.toStdString();
            // The first line of a block starts the message, so no break comes before it.
            if (i == 0) continue;
            ++wrapped;
            // The offset is counted from the start of the block, so the character before it is the
            // last one on the previous line.
            const int at = line.textStart();
            const QChar before = text[at - 1];
            if (before == QLatin1Char(' ') || before == QLatin1Char('/') || before == QLatin1Char('-')) continue;
            // A break elsewhere must lie in a word that cannot fit.
            qsizetype start = at;
            while (start > 0 && text[start - 1] != QLatin1Char(' ') && text[start - 1] != QLatin1Char('/')) --start;
            // A blank or a slash bounds the word on both sides, but a hyphen does not. In "a/bcd
            // ef" with a break before the c, at is 3, start goes back to 2 and end runs on to 5,
            // which gives "bcd".
            qsizetype end = at;
            while (end < text.size() && text[end] != QLatin1Char(' ') && text[end] != QLatin1Char('/')) ++end;
            const QString word = text.mid(start, end - start);
            EXPECT_GT(metrics.horizontalAdvance(word), width)
                << "\"" << word.toStdString() << "\" was cut though it fits, in: " << text.toStdString();
        }
    }
    EXPECT_GT(wrapped, 0) << "the sample lines are wider than the box";
}

TEST(MainWindowOnX11, StatusLogScrollsAndWrapsBetweenWords) {
    files::TempDir folder;
    WindowOnRealSeams shown(folder);
    auto [boxes, dialogs, state, window, modals] = shown.Parts();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QString base = QString::fromStdString(folder.Path().string());
    // One answer for mnuLoad and two for mnuSave. The paths bring in blanks, slashes and hyphens,
    // and the last has a folder name too wide for the box, so that both kinds of break occur.
    dialogs.Answers = {base + QStringLiteral("/Documents/world files/britain-2003-11-01 backup.scp"),
                       base + QStringLiteral("/Documents/world files/britain cleaned for the new city.scp"),
                       base + QStringLiteral("/a_single_folder_name_much_wider_than_the_status_log/out.scp")};
    // Added first, so they end up below the paths and make the log taller than its box.
    for (int i = 0; i < 12; ++i) state.AppendStatus(QStringLiteral("Halt command issued."));
    window.findChild<QAction*>(QStringLiteral("mnuLoad"))->trigger();
    window.findChild<QAction*>(QStringLiteral("mnuSave"))->trigger();
    window.findChild<QAction*>(QStringLiteral("mnuSave"))->trigger();
    QTest::qWait(100);

    auto* log = window.findChild<StatusTextBox*>(QStringLiteral("txtInfo"));
    QScrollBar* bar = log->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    EXPECT_GT(bar->maximum(), 0) << "the log is taller than the box and can be scrolled";
    // 0 is the top of the scroll range, where new messages are put.
    EXPECT_EQ(bar->value(), 0) << "the newest line is in view";
    // The bar's own position is relative to its parent widget, so it is mapped to the log before
    // the two are compared.
    const QRect barInLog(bar->mapTo(log, QPoint(0, 0)), bar->size());
    EXPECT_TRUE(log->rect().contains(barInLog));
    // QRect::right() is the last column inside: a viewport 200 wide from 0 gives 199, and a bar
    // right beside it starts at 200.
    EXPECT_GE(barInLog.left(), log->viewport()->geometry().right()) << "the bar sits beside the text";
    ExpectReadableWrapping(*log);
    ExpectScreenshot(*log, QStringLiteral("status-log.png"));
}

// The window manager's reading of a window: its Motif hints (functions and
// decorations) and the window it is transient for.
struct FrameHints {
    // Zero means that the property was not found, which fails the tests for the close button, the
    // title and the owner.
    qulonglong Functions = 0;
    qulonglong Decorations = 0;
    qulonglong TransientFor = 0;
};

// Asks the xprop program, so the check is on what the X server holds for the window and not on
// Qt's own flags.
FrameHints ReadFrameHints(WId window) {
    const QString xprop = QStandardPaths::findExecutable(QStringLiteral("xprop"));
    EXPECT_FALSE(xprop.isEmpty()) << "xprop (x11-utils) is needed to read the frame";
    QProcess process;
    process.start(xprop, {QStringLiteral("-id"), QString::number(window), QStringLiteral("_MOTIF_WM_HINTS"),
                          QStringLiteral("WM_TRANSIENT_FOR")});
    EXPECT_TRUE(process.waitForFinished(10000));
    const QString out = QString::fromLocal8Bit(process.readAllStandardOutput());
    FrameHints hints;
    // The three numbers are the flags, the functions and the decorations; the flags are matched
    // only to step over them. From "= 0x3, 0x26, 0xa" the second group gives functions 0x26 and
    // the third gives decorations 0xa.
    const QRegularExpressionMatch motif =
        QRegularExpression(QStringLiteral("_MOTIF_WM_HINTS\\S* = (0x[0-9a-f]+), (0x[0-9a-f]+), (0x[0-9a-f]+)"))
            .match(out);
    EXPECT_TRUE(motif.hasMatch()) << out.toStdString();
    hints.Functions = motif.captured(2).toULongLong(nullptr, 16);
    hints.Decorations = motif.captured(3).toULongLong(nullptr, 16);
    const QRegularExpressionMatch owner = QRegularExpression(QStringLiteral("window id # (0x[0-9a-f]+)")).match(out);
    if (owner.hasMatch()) hints.TransientFor = owner.captured(1).toULongLong(nullptr, 16);
    return hints;
}

struct ModalFrame {
    // Names the test case and its screenshot; it is not used to look the window up.
    const char* Window;
    std::function<void(frmMain&)> Open;
};

class ModalFrameTest : public ::testing::TestWithParam<ModalFrame> {};

// A modal window that could be minimised would leave the main window
// blocked with nothing to answer; the window manager is told there is
// nothing to minimise or maximise, and whose the window is.
TEST_P(ModalFrameTest, FixedFrameWithoutMinimiseOrMaximiseOwnedByTheMainWindow) {
    // In Motif hints the "all" bit turns the meaning round: the other bits then list what is left
    // out. It must therefore be clear before a clear minimise or maximise bit can be read as
    // absent.
    constexpr qulonglong kAll = 0x1, kFunctionMinimise = 0x8, kFunctionMaximise = 0x10, kFunctionClose = 0x20;
    constexpr qulonglong kDecorMinimise = 0x20, kDecorMaximise = 0x40, kDecorTitle = 0x8;
    files::TempDir folder;
    WindowOnRealSeams shown(folder);
    auto [boxes, dialogs, state, window, modals] = shown.Parts();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    bool seen = false;
    FrameHints hints;
    QSize minimum, maximum;
    // Set before the command is triggered, because the modal seam calls it while the dialog is up.
    // The hints and sizes are copied out here and checked after the dialog has closed.
    modals.Script = [&](QDialog& dialog) {
        // Leaving early keeps seen false, so a dialog that never appeared fails the test below.
        if (!QTest::qWaitForWindowExposed(&dialog)) return;
        seen = true;
        hints = ReadFrameHints(dialog.winId());
        // Taken from the native window's handle, not from the widget, because these are the limits
        // handed to the window manager.
        minimum = dialog.windowHandle()->minimumSize();
        maximum = dialog.windowHandle()->maximumSize();
        ExpectScreenshot(dialog, QStringLiteral("frame-%1.png").arg(QLatin1String(GetParam().Window)));
    };
    GetParam().Open(window);

    ASSERT_TRUE(seen);
    // With functions 0x26 the mask 0x1 | 0x8 | 0x10 = 0x19 gives 0, while the close bit 0x20 is
    // set.
    EXPECT_EQ(hints.Functions & (kAll | kFunctionMinimise | kFunctionMaximise), 0u) << std::hex << hints.Functions;
    EXPECT_NE(hints.Functions & kFunctionClose, 0u);
    EXPECT_EQ(hints.Decorations & (kAll | kDecorMinimise | kDecorMaximise), 0u) << std::hex << hints.Decorations;
    EXPECT_NE(hints.Decorations & kDecorTitle, 0u);
    EXPECT_EQ(hints.TransientFor, static_cast<qulonglong>(window.winId()));
    EXPECT_EQ(minimum, maximum) << "the frame cannot be dragged";
}

INSTANTIATE_TEST_SUITE_P(
    MainWindowOnX11, ModalFrameTest,
    ::testing::Values(
        ModalFrame{"frmEditor", [](frmMain& w) { w.findChild<QPushButton*>(QStringLiteral("cmdEditor"))->click(); }},
        ModalFrame{"frmHelp", [](frmMain& w) { w.findChild<QAction*>(QStringLiteral("mnuHelp"))->trigger(); }},
        ModalFrame{"frmAbout", [](frmMain& w) { w.findChild<QAction*>(QStringLiteral("mnuAbout"))->trigger(); }}),
    [](const auto& info) { return std::string(info.param.Window); });

}  // namespace
}  // namespace scrubwell::gui::window_tests
