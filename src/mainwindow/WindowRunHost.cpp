/*
 * Carries out what a running filter asks of its host, as direct calls on the main window's
 * controls and on the shared program state. The state is held by reference and the controls as
 * unchecked, unowned pointers, so they must exist before this object and outlast its use. Events
 * pumped in mid-run can deliver a click on "&Halt", whose handler sets the run's halt request.
 */
#include "WindowRunHost.h"

#include <QAction>
#include <QMenu>
#include <QWidget>
#include <chrono>

#include "StatusTextBox.h"

namespace scrubwell::gui {

WindowRunHost::WindowRunHost(ProgramState& state, const Platform& platform, const RunControls& controls)
    : state_(state), platform_(platform), controls_(controls) {}

void WindowRunHost::AppendStatus(std::string_view text) { state_.AppendStatus(text); }

void WindowRunHost::PumpEvents() { platform_.EventPump.ProcessEvents(); }

void WindowRunHost::SetEditorEnabled(bool enabled) {
    controls_.Editor->setEnabled(enabled);
    controls_.Run->setEnabled(enabled);
    controls_.RunMenu->setEnabled(enabled);
}

void WindowRunHost::SetHaltEnabled(bool enabled) {
    controls_.Halt->setEnabled(enabled);
    controls_.HelpMenu->setTitle(enabled ? kHelpMenuTitleDuringRun : kHelpMenuTitle);
}

void WindowRunHost::SetIdleFlag(bool idle) { state_.IdleFlag = idle ? kTrue : kFalse; }

// The steady clock has an arbitrary zero, so only differences mean anything: two readings 1500 ms
// apart differ by 1.5. Setting the system time does not disturb them.
double WindowRunHost::ClockSeconds() {
    using Seconds = std::chrono::duration<double>;
    return std::chrono::duration_cast<Seconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void WindowRunHost::ShowRefusal(Refusal refusal) {
    RefusalMessage message = RefusalMessageOf(refusal);
    MessageRequest request;
    request.Text = FromEngineText(message.Text);
    request.Title = FromEngineText(message.Title);
    request.Icon = MessageIcon::Information;
    request.Buttons = MessageButtons::Ok;
    platform_.MessageBoxes.Show(controls_.Window, request);
}

void WindowRunHost::FocusFacetText() { controls_.FacetText->setFocus(Qt::OtherFocusReason); }

void WindowRunHost::ClearStatus() { controls_.Status->SetText(QString()); }

}  // namespace scrubwell::gui
