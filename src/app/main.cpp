#include <QApplication>
#include <QTimer>
#include <optional>

#include "BrokenPipeSignals.h"
#include "DisplayGuard.h"
#include "ProgramIcon.h"
#include "ProgramState.h"
#include "QtPlatform.h"
#include "TerminalAnswers.h"
#include "frmMain.h"

int main(int argc, char** argv) {
    if (scrubwell::app::AnswerOnTerminal(argc, argv)) return 0;
    scrubwell::IgnoreBrokenPipeSignals();
    std::optional<scrubwell::app::DisplayGuard> displayGuard(std::in_place);
    QApplication application(argc, argv);
    displayGuard.reset();
    // Every window takes the program's icon unless it sets one of its own.
    QApplication::setWindowIcon(scrubwell::gui::ProgramIcon());
    // Lets Wayland desktops match the windows to the installed desktop entry.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(scrubwell::gui::kDesktopFileName));
    scrubwell::gui::QtPlatform platform;
    scrubwell::gui::ProgramState state;
    scrubwell::gui::frmMain window(state, platform.Seams());
    window.show();
    // Beyond --help and --version the program takes no command line; the
    // package test alone passes this to see an installed copy start, show
    // its window with its icon, and end.
    if (QCoreApplication::arguments().contains(QStringLiteral("--quit-after-start"))) {
        QTimer::singleShot(0, &window, [&window] {
            QCoreApplication::exit(window.isVisible() && !window.windowIcon().pixmap(48, 48).isNull() ? 0 : 1);
        });
    }
    return QApplication::exec();
}
