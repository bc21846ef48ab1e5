// The editor, help and about windows open modally through the platform's
// modal seam and the command returns once they close.

#include <QDialog>

#include "MainWindowFixture.h"

namespace scrubwell::gui::window_tests {
namespace {

struct ModalWindow {
    const char* Label;
    std::function<void(MainWindowTest&)> Open;
    const char* Window;
    bool Owned;  // shown with the main window as its owner
};

class ModalWindowTest : public MainWindowTest, public ::testing::WithParamInterface<ModalWindow> {};

TEST_P(ModalWindowTest, CommandShowsItsWindowModally) {
    const ModalWindow& row = GetParam();
    Open();
    bool shownWithOwner = false;
    Qt::WindowFlags flags;
    QSize minimum, maximum, size;
    platform.Modals.Script = [&](QDialog& shown) {
        shownWithOwner = shown.parentWidget() == window.get();
        flags = shown.windowFlags();
        minimum = shown.minimumSize();
        maximum = shown.maximumSize();
        size = shown.size();
    };
    row.Open(*this);
    EXPECT_EQ(platform.Modals.Shown, std::vector<QString>({QString::fromLatin1(row.Window)}));
    EXPECT_EQ(shownWithOwner, row.Owned);
    // A fixed frame with a title and a close button, nothing to minimise or
    // maximise it with.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_TRUE(flags.testFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint));
    for (Qt::WindowType absent : {Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
                                  Qt::WindowContextHelpButtonHint, Qt::WindowFullscreenButtonHint}) {
        EXPECT_FALSE(flags.testFlag(absent)) << std::hex << absent;
    }
    EXPECT_EQ(minimum, maximum);
    EXPECT_EQ(size, minimum);
}

INSTANTIATE_TEST_SUITE_P(
    MainWindow, ModalWindowTest,
    ::testing::Values(
        ModalWindow{"Editor", [](MainWindowTest& t) { t.Find<QPushButton>("cmdEditor")->click(); }, "frmEditor", true},
        ModalWindow{"Help", [](MainWindowTest& t) { t.Menu("mnuHelp")->trigger(); }, "frmHelp", true},
        ModalWindow{"About", [](MainWindowTest& t) { t.Menu("mnuAbout")->trigger(); }, "frmAbout", true}),
    [](const auto& info) { return std::string(info.param.Label); });

}  // namespace
}  // namespace scrubwell::gui::window_tests
