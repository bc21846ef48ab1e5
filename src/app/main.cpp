#include <QApplication>
#include <QTimer>

#include "BrokenPipeSignals.h"
#include "ProgramIcon.h"
#include "ProgramState.h"
#include "QtPlatform.h"
#include "frmMain.h"

int main(int argc, char** argv) {
    scrubwell::IgnoreBrokenPipeSignals();
    QApplication application(argc, argv);
    // Every window takes the program's icon unless it sets one of its own.
    QApplication::setWindowIcon(scrubwell::gui::ProgramIcon());
    // Lets Wayland desktops match the windows to the installed desktop entry.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(scrubwell::gui::kDesktopFileName));
    scrubwell::gui::QtPlatform platform;
    scrubwell::gui::ProgramState state;
    scrubwell::gui::frmMain window(state, platform.Seams());
    window.show();
    // The program takes no command line; the package test alone passes this
    // to see an installed copy start, show its window with its icon, and end.
    if (QCoreApplication::arguments().contains(QStringLiteral("--quit-after-start"))) {
        QTimer::singleShot(0, &window, [&window] {
            QCoreApplication::exit(window.isVisible() && !window.windowIcon().pixmap(48, 48).isNull() ? 0 : 1);
        });
    }
    return QApplication::exec();
}
