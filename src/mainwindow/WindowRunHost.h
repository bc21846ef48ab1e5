#pragma once
// The main window as the host of the Run command and the filter run: status
// lines into txtInfo, refusals in message boxes, queued window events through
// the platform's event pump, and the buttons that switch while a run works.

#include <string_view>

#include "Platform.h"
#include "ProgramState.h"
#include "RunCommand.h"

class QAbstractButton;
class QAction;
class QMenu;
class QWidget;

namespace scrubwell::gui {

class StatusTextBox;

// "&Halt" and the Help menu share Alt+H; two owners of one key only take
// turns at the focus, so the key is the button's while a run works and the
// menu's while none does (also at start-up, when the button is enabled).
inline const QString kHelpMenuTitle = QStringLiteral("&Help");
inline const QString kHelpMenuTitleDuringRun = QStringLiteral("Help");

// The controls a run switches or touches.
struct RunControls {
    QWidget* Window = nullptr;
    QWidget* Editor = nullptr;   // cmdEditor
    QAbstractButton* Halt = nullptr;  // cmdHalt
    QWidget* Run = nullptr;      // cmdRun
    QAction* RunMenu = nullptr;  // mnuRun
    QMenu* HelpMenu = nullptr;   // mnuHelpRoot
    QWidget* FacetText = nullptr;
    StatusTextBox* Status = nullptr;
};

class WindowRunHost : public RunCommandHost {
public:
    WindowRunHost(ProgramState& state, const Platform& platform, const RunControls& controls);

    void AppendStatus(std::string_view text) override;
    void PumpEvents() override;
    void PumpEventsWhileWaiting() override;
    // "&Run" and its menu entry follow the editor button: a second run inside
    // the first has no meaning.
    void SetEditorEnabled(bool enabled) override;
    void SetHaltEnabled(bool enabled) override;
    void SetIdleFlag(bool idle) override;
    double ClockSeconds() override;
    void ShowRefusal(Refusal refusal) override;
    void FocusFacetText() override;
    void ClearStatus() override;
    // Only a file on a disk: the window's one thread would wait in the open
    // of a named pipe until something wrote to it, and in every read after.
    bool AcceptsInput(const std::string& inputFileName) override;
    bool AcceptsOutput(const std::string& outputFileName) override;

private:
    // Alt+H goes to "&Halt" only while it is enabled for a run going on.
    void GiveAltH();
    // False, after a box saying so, when the file is a pipe, a socket or a device.
    bool AcceptsFile(const std::string& fileName, const QString& refusal, const QString& pipeAdvice);

    ProgramState& state_;
    Platform platform_;
    RunControls controls_;
};

}  // namespace scrubwell::gui
