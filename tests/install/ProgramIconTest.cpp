// The program's icon, set once for the application as main() does, reaches
// the main window and a modal window shown from it.

#include <QApplication>
#include <QDialog>

#include "MainWindowFixture.h"
#include "ProgramIcon.h"

namespace scrubwell::gui::window_tests {
namespace {

// QIcon::isNull() is false even for a file that cannot be read; a pixmap
// drawn from the icon shows there is a picture.
bool ShowsAPicture(const QIcon& icon) { return !icon.isNull() && !icon.pixmap(48, 48).isNull(); }

class ProgramIconTest : public MainWindowTest {
public:
    void SetUp() override { QApplication::setWindowIcon(ProgramIcon()); }
    void TearDown() override { QApplication::setWindowIcon(QIcon()); }
};

TEST_F(ProgramIconTest, IconIsDrawnFromTheResource) {
    const QIcon icon = ProgramIcon();
    ASSERT_TRUE(ShowsAPicture(icon)) << "the icon's resource file is not in the program";
    EXPECT_EQ(icon.pixmap(256, 256).size(), QSize(256, 256));
}

TEST_F(ProgramIconTest, MainWindowAndModalWindowsShowTheIcon) {
    Open();
    EXPECT_TRUE(ShowsAPicture(window->windowIcon()));
    std::vector<QString> modalsWithIcon;
    platform.Modals.Script = [&](QDialog& shown) {
        if (ShowsAPicture(shown.windowIcon())) modalsWithIcon.push_back(shown.objectName());
    };
    Menu("mnuAbout")->trigger();                  // owned by the main window
    Find<QPushButton>("cmdEditor")->click();      // a window of its own
    EXPECT_EQ(platform.Modals.Shown, std::vector<QString>({QStringLiteral("frmAbout"), QStringLiteral("frmEditor")}));
    EXPECT_EQ(modalsWithIcon, platform.Modals.Shown);
}

}  // namespace
}  // namespace scrubwell::gui::window_tests
