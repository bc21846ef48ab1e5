#include <QApplication>

#include "BrokenPipeSignals.h"
#include "ProgramState.h"
#include "QtPlatform.h"
#include "frmMain.h"

int main(int argc, char** argv) {
    scrubwell::IgnoreBrokenPipeSignals();
    QApplication application(argc, argv);
    scrubwell::gui::QtPlatform platform;
    scrubwell::gui::ProgramState state;
    scrubwell::gui::frmMain window(state, platform.Seams());
    window.show();
    return QApplication::exec();
}
