// Under a real X server: opens the editor with a few rows, the about window
// and the help window, and saves what they draw as editor.png, about.png and
// help.png in the folder given on the command line. Fails when a window cannot be shown or saved.

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QTest>
#include <cstdio>

#include "FakePlatform.h"
#include "ProgramState.h"
#include "frmAbout.h"
#include "frmEditor.h"
#include "frmHelp.h"

namespace {

using namespace scrubwell;
using namespace scrubwell::gui;

// Builds three windows on a fake platform and one shared program state, then shows, grabs and
// saves them one after another. The sample list has to be filled in before the editor is
// constructed, so that the rows main() selects exist. A window that fails is reported on stderr
// and the next is still tried; the exit code combines the three results at the end.
void FillSampleList(ProgramState& state) {
    const FilterRectangle rectangles[] = {{"Britain bank", 1416, 1672, 1448, 1704},
                                          {"Moonglow docks", 4400, 1040, 4480, 1160},
                                          {"Dungeon entrance", -20, 0, 250, 310}};
    const FilterItem items[] = {{"Torch", "i_torch"}, {"Gold coins", "i_gold"}, {"Dead tree", "i_tree_dead"}};
    const FilterProperty properties[] = {
        {"Corpses", "TYPE=t_corpse"}, {"Red dye", "COLOR=0x0021"}, {"Test account", "ACCOUNT=test*"}};
    for (size_t i = 0; i < std::size(rectangles); ++i) state.Engine.Filters.MutableRectangleList()[i] = rectangles[i];
    for (size_t i = 0; i < std::size(items); ++i) state.Engine.Filters.MutableItemList()[i] = items[i];
    for (size_t i = 0; i < std::size(properties); ++i) state.Engine.Filters.MutablePropertyList()[i] = properties[i];
}

bool ShowAndSave(QWidget& window, const QString& path) {
    window.show();
    // Exposure arrives through the event loop, so this waits up to five seconds while processing
    // events.
    if (!QTest::qWaitForWindowExposed(&window, 5000)) {
        std::fprintf(stderr, "%s: window never shown\n", qPrintable(window.objectName()));
        return false;
    }
    // Events keep running for another 200 milliseconds, which lets outstanding layout and paint
    // work finish before the grab.
    QTest::qWait(200);
    // grab() renders the widget itself, so the window manager's frame is not in the picture.
    const QPixmap picture = window.grab();
    if (picture.isNull() || !picture.save(path)) {
        std::fprintf(stderr, "%s: could not save\n", qPrintable(path));
        return false;
    }
    std::printf("saved %s (%dx%d)\n", qPrintable(path), picture.width(), picture.height());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s screenshot-folder\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // mkpath(".") creates the folder with any missing parents and also succeeds when it already
    // exists.
    if (!folder.mkpath(QStringLiteral("."))) return 1;

    // Declared before the windows, so both outlive the windows that were given them.
    testing::FakePlatform platform;
    ProgramState state;
    FillSampleList(state);

    frmEditor editor(state, platform.Seams());
    editor.findChild<QListWidget*>(QStringLiteral("lstRectangle"))->setCurrentRow(1);
    editor.findChild<QListWidget*>(QStringLiteral("lstItem"))->setCurrentRow(0);
    editor.findChild<QListWidget*>(QStringLiteral("lstProperty"))->setCurrentRow(0);
    const bool editorSaved = ShowAndSave(editor, folder.filePath(QStringLiteral("editor.png")));
    editor.hide();

    frmAbout about(state, platform.Seams());
    const bool aboutSaved = ShowAndSave(about, folder.filePath(QStringLiteral("about.png")));
    about.hide();

    frmHelp help(platform.Seams());
    const bool helpSaved = ShowAndSave(help, folder.filePath(QStringLiteral("help.png")));
    // Exit code 1 means that a folder or picture failed, while 2 is kept for wrong usage.
    return editorSaved && aboutSaved && helpSaved ? 0 : 1;
}
