#include "WindowRunHost.h"

#include <QAbstractButton>
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QWidget>
#include <chrono>
#include <optional>

#include "StatusTextBox.h"
#include "SystemFile.h"

namespace scrubwell::gui {

WindowRunHost::WindowRunHost(ProgramState& state, const Platform& platform, const RunControls& controls)
    : state_(state), platform_(platform), controls_(controls) {
    GiveAltH();
}

void WindowRunHost::AppendStatus(std::string_view text) { state_.AppendStatus(text); }

void WindowRunHost::PumpEvents() { platform_.EventPump.ProcessEvents(); }

// A wait for the run's own threads comes every few milliseconds, not per
// object: the pump's call count would hold the events back far too long.
void WindowRunHost::PumpEventsWhileWaiting() { platform_.EventPump.ProcessEventsNow(); }

void WindowRunHost::SetEditorEnabled(bool enabled) {
    controls_.Editor->setEnabled(enabled);
    controls_.Run->setEnabled(enabled);
    controls_.RunMenu->setEnabled(enabled);
}

// "&Run" is disabled as a run starts and the focus would pass on to "E&xit",
// where one press of Space ends the program; it goes to "&Halt" instead,
// and back to "&Run" when the run ends.
void WindowRunHost::SetHaltEnabled(bool enabled) {
    const bool haltHadFocus = controls_.Window->focusWidget() == controls_.Halt;
    controls_.Halt->setEnabled(enabled);
    if (enabled) {
        controls_.Halt->setFocus(Qt::OtherFocusReason);
    } else if (haltHadFocus && controls_.Run->isEnabled()) {
        controls_.Run->setFocus(Qt::OtherFocusReason);
    }
    GiveAltH();
}

void WindowRunHost::SetIdleFlag(bool idle) {
    state_.IdleFlag = idle ? kTrue : kFalse;
    GiveAltH();
}

// The button keeps its caption and its underlined H; only its key is taken
// away while the menu owns it.
void WindowRunHost::GiveAltH() {
    const bool haltOwnsKey = controls_.Halt->isEnabled() && state_.IdleFlag == kFalse;
    controls_.Halt->setShortcut(haltOwnsKey ? QKeySequence::mnemonic(controls_.Halt->text()) : QKeySequence());
    controls_.HelpMenu->setTitle(haltOwnsKey ? kHelpMenuTitleDuringRun : kHelpMenuTitle);
}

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

namespace {

// What the input is instead of a file, or nothing when it may be opened (a
// missing file or a folder fails in the run's own open, as before).
std::optional<QString> NotAFileText(systemfile::FileKind kind) {
    using systemfile::FileKind;
    switch (kind) {
        case FileKind::Pipe: return QStringLiteral("a named pipe");
        case FileKind::Socket: return QStringLiteral("a socket");
        case FileKind::Device: return QStringLiteral("a device");
        case FileKind::Missing:
        case FileKind::Regular:
        case FileKind::Folder: break;
    }
    return std::nullopt;
}

}  // namespace

bool WindowRunHost::AcceptsInput(const std::string& inputFileName) {
    return AcceptsFile(inputFileName, QStringLiteral("The file to read, %1, is %2: the window reads only files on a disk."),
                       QStringLiteral(" Read a pipe with scrubwell-batch."));
}

// Opening a named pipe to write waits for a reader, as opening one to read
// waits for a writer.
bool WindowRunHost::AcceptsOutput(const std::string& outputFileName) {
    return AcceptsFile(outputFileName,
                       QStringLiteral("The file to save, %1, is %2: the window writes only files on a disk."),
                       QStringLiteral(" Write to a pipe with scrubwell-batch."));
}

bool WindowRunHost::AcceptsFile(const std::string& fileName, const QString& refusal, const QString& pipeAdvice) {
    const systemfile::FileKind kind = systemfile::KindOfPath(fileName);
    const std::optional<QString> what = NotAFileText(kind);
    if (!what) return true;
    MessageRequest request;
    request.Text = refusal.arg(FromEngineText(fileName), *what);
    if (kind == systemfile::FileKind::Pipe) request.Text += pipeAdvice;
    request.Title = QStringLiteral("Not a File");
    request.Icon = MessageIcon::Information;
    request.Buttons = MessageButtons::Ok;
    platform_.MessageBoxes.Show(controls_.Window, request);
    return false;
}

}  // namespace scrubwell::gui
