#pragma once
// The real seams, on Qt.

#include <QElapsedTimer>

#include "Platform.h"

namespace scrubwell::gui {

class QtMessageBoxes : public MessageBoxSeam {
public:
    MessageAnswer Show(QWidget* parent, const MessageRequest& request) override;
};

class QtFileDialogs : public FileDialogSeam {
public:
    QString Show(QWidget* parent, const FileDialogRequest& request) override;
};

class QtModals : public ModalSeam {
public:
    void ShowModal(QDialog& window) override;
};

class QtProgramEnd : public ProgramEndSeam {
public:
    void EndProgram() override;
};

// Running queued events costs far more than the work per object, so events
// run only when about 15 ms have passed since they last did. Even reading the
// clock costs a fair share of a fast run's time per object (some 35 ns against
// some 125 ns), so it is read only on every kCallsPerClockCheck-th call.
class QtEventPump : public EventPumpSeam {
public:
    static constexpr int kCallsPerClockCheck = 32;

    QtEventPump();
    void ProcessEvents() override;
    void ProcessEventsNow() override;

private:
    QElapsedTimer sinceLastRun_;
    int callsSinceClockCheck_ = 0;
};

class QtOpacity : public OpacitySeam {
public:
    bool PerWindowOpacityAvailable() override;
};

class QtUrls : public UrlSeam {
public:
    bool OpenUrl(const QUrl& url) override;
};

// Owns one of each, for main().
class QtPlatform {
public:
    Platform Seams();

private:
    QtMessageBoxes messageBoxes_;
    QtFileDialogs fileDialogs_;
    QtModals modals_;
    QtProgramEnd programEnd_;
    QtEventPump eventPump_;
    QtOpacity opacity_;
    QtUrls urls_;
};

// "List Files (*.LST)|*.LST|All Files (*.*)|*.*" as Qt name filters.
QStringList NameFiltersFromFilterText(const QString& filterText);

}  // namespace scrubwell::gui
