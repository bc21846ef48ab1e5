// The main window under a real X server: started on the program's own seams
// (message boxes, file dialogs and modal windows scripted), it cleans a small
// world file and leaves a screenshot of itself in the build folder.

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenuBar>
#include <QPixmap>
#include <QTest>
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
    explicit WindowOnRealSeams(const files::TempDir& folder)
        : seams_(real_.Seams()),
          platform_{boxes_, dialogs_, modals_, seams_.ProgramEnd, seams_.EventPump, seams_.Opacity, seams_.Urls},
          window_(state_, platform_, QString::fromStdString(folder.Path().string())) {
        window_.show();
    }

    struct References {
        fakes::FakeMessageBoxes& Boxes;
        fakes::FakeFileDialogs& Dialogs;
        ProgramState& State;
        frmMain& Window;
    };
    References Parts() { return {boxes_, dialogs_, state_, window_}; }
    const Platform& RealSeams() const { return seams_; }

private:
    QtPlatform real_;
    Platform seams_;
    fakes::FakeMessageBoxes boxes_;
    fakes::FakeFileDialogs dialogs_;
    fakes::FakeModals modals_;
    Platform platform_;
    ProgramState state_;
    frmMain window_;
};

TEST(MainWindowOnX11, CleansAWorldFileAndLeavesAScreenshot) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    files::TempDir folder;
    const GeneratedWorld world = MakeWorld(2000, {"i_gold", "i_torch", "i_rock", "i_rock"});
    const std::string input = folder.File("britain.scp");
    const std::string output = folder.File("britain clean.scp");
    files::WriteBytes(input, world.Input());

    WindowOnRealSeams shown(folder);
    auto [boxes, dialogs, state, window] = shown.Parts();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(IsWindows2000OrLater(shown.RealSeams().Opacity)) << "X11 passes window opacity on";

    dialogs.Answers = {QString::fromStdString(input), QString::fromStdString(output)};
    window.findChild<QAction*>(QStringLiteral("mnuLoad"))->trigger();
    window.findChild<QAction*>(QStringLiteral("mnuSave"))->trigger();
    state.Engine.Filters.MutableItemList()[0] = FilterItem{"Gold", "i_gold"};
    QTest::mouseClick(window.findChild<QCheckBox*>(QStringLiteral("chkItems")), Qt::LeftButton);
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("cmdRun")), Qt::LeftButton);

    EXPECT_EQ(window.LastRunOutcome(), RunOutcome::Completed);
    EXPECT_TRUE(boxes.Asked.empty());
    EXPECT_EQ(files::ReadBytes(output), world.Output(2000, [&](size_t i) { return world.Codes[i] == "i_gold"; }, true));
    const QString log = window.findChild<StatusTextBox*>(QStringLiteral("txtInfo"))->Text();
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
    const GeneratedWorld world = MakeWorld(1000000, {"i_gold", "i_torch", "i_rock"});
    const std::string input = folder.File("big.scp");
    const std::string output = folder.File("big clean.scp");
    files::WriteBytes(input, world.Input());

    WindowOnRealSeams shown(folder);
    auto [boxes, dialogs, state, window] = shown.Parts();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    state.InputFileName = QString::fromStdString(input);
    state.OutputFileName = QString::fromStdString(output);
    state.Engine.Filters.MutableItemList()[0] = FilterItem{"Gold", "i_gold"};
    window.findChild<QCheckBox*>(QStringLiteral("chkItems"))->click();

    int32_t processedAtExit = -1;
    QTimer::singleShot(0, &window, [&] {
        // Queued while the run works; only the run's event pump can deliver it.
        QTimer::singleShot(30, &window, [&] {
            processedAtExit = window.Run().ProcessedCount;
            window.findChild<QPushButton*>(QStringLiteral("cmdExit"))->click();
        });
        window.findChild<QPushButton*>(QStringLiteral("cmdRun"))->click();
    });
    EXPECT_EQ(QApplication::exec(), 0);

    ASSERT_GT(processedAtExit, 0) << "the run ended before Exit came";
    ASSERT_LT(processedAtExit, 1000000);
    EXPECT_EQ(window.LastRunOutcome(), RunOutcome::Abandoned);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(files::ReadBytes(output),
              world.Output(static_cast<size_t>(processedAtExit), [&](size_t i) { return world.Codes[i] == "i_gold"; },
                           false));
}

}  // namespace
}  // namespace scrubwell::gui::window_tests
