#pragma once
// The seams between the program and its platform: modal things, the event
// pump, ending the program, per-window opacity and opening links. The real
// program uses QtPlatform; tests use FakePlatform and script every answer.

#include <QString>
#include <QUrl>

#include "FileDialog.h"
#include "MessageBox.h"

class QDialog;
class QWidget;

namespace scrubwell::gui {

class ModalSeam {
public:
    virtual ~ModalSeam() = default;
    // Shows a window modally and returns when it closes.
    virtual void ShowModal(QDialog& window) = 0;
};

class ProgramEndSeam {
public:
    virtual ~ProgramEndSeam() = default;
    // Ends the program at once (the files are already closed).
    virtual void EndProgram() = 0;
};

class EventPumpSeam {
public:
    virtual ~EventPumpSeam() = default;
    // Lets queued window events run.
    virtual void ProcessEvents() = 0;
    // Lets them run now: the caller waits, and has no objects to count
    // calls by.
    virtual void ProcessEventsNow() { ProcessEvents(); }
};

class OpacitySeam {
public:
    virtual ~OpacitySeam() = default;
    // Whether the window system honours per-window opacity.
    virtual bool PerWindowOpacityAvailable() = 0;
};

class UrlSeam {
public:
    virtual ~UrlSeam() = default;
    // Asks the system to open a link; false when nothing could open it (no
    // web browser or mail program set up).
    virtual bool OpenUrl(const QUrl& url) = 0;
};

// All seams together, handed to every window.
struct Platform {
    MessageBoxSeam& MessageBoxes;
    FileDialogSeam& FileDialogs;
    ModalSeam& Modals;
    ProgramEndSeam& ProgramEnd;
    EventPumpSeam& EventPump;
    OpacitySeam& Opacity;
    UrlSeam& Urls;
};

}  // namespace scrubwell::gui
