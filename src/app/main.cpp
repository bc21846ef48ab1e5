#include <QApplication>

#include "ProgramState.h"
#include "QtPlatform.h"
#include "frmMain.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    scrubwell::gui::QtPlatform platform;
    scrubwell::gui::ProgramState state;
    scrubwell::gui::frmMain window(state, platform.Seams());
    window.show();
    return QApplication::exec();
}
