#include "frmMain.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include "OptionsFile.h"
#include "OptionsFileLocation.h"
#include "StatusTextBox.h"
#include "Translucency.h"
#include "WindowRunHost.h"
#include "frmAbout.h"
#include "frmEditor.h"
#include "frmHelp.h"

namespace scrubwell::gui {

frmMain::frmMain(ProgramState& state, const Platform& platform, const QString& programFolder, QWidget* parent)
    : QMainWindow(parent), state_(state), platform_(platform), cdlgMain(platform.FileDialogs) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Scrubwell"));
    BuildControls();
    BuildMenus();
    SetTabOrder();
    // A fixed single border: the window cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);

    RunControls controls;
    controls.Window = this;
    controls.Editor = cmdEditor;
    controls.Halt = cmdHalt;
    controls.Run = cmdRun;
    controls.RunMenu = mnuRun;
    controls.HelpMenu = mnuHelpRoot;
    controls.FacetText = txtFacet;
    controls.Status = txtInfo;
    host_ = std::make_unique<WindowRunHost>(state_, platform_, controls);
    run_ = std::make_unique<FilterRun>(state_.Engine, *host_);

    state_.StatusWriter = [this](const QString& text) { txtInfo->PutOnTop(text); };
    state_.InfoLineWriter = [this](const QString& text) { lblInfo->setText(text); };
    ConnectEvents();
    Form_Load(programFolder);
    Timer1->start();
}

frmMain::~frmMain() {
    // The state outlives the window; nothing may write into a window that is gone.
    state_.StatusWriter = nullptr;
    state_.InfoLineWriter = nullptr;
}

void frmMain::ConnectEvents() {
    connect(chkRectangles, &QCheckBox::toggled, this, &frmMain::chkRectangles_Click);
    connect(chkItems, &QCheckBox::toggled, this, &frmMain::chkItems_Click);
    connect(chkFacet, &QCheckBox::toggled, this, &frmMain::chkFacet_Click);
    connect(chkProperties, &QCheckBox::toggled, this, &frmMain::chkProperties_Click);
    connect(cmdEditor, &QPushButton::clicked, this, &frmMain::cmdEditor_Click);
    connect(cmdRun, &QPushButton::clicked, this, &frmMain::cmdRun_Click);
    connect(cmdHalt, &QPushButton::clicked, this, &frmMain::cmdHalt_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmMain::cmdExit_Click);
    connect(mnuLoadList, &QAction::triggered, this, &frmMain::mnuLoadList_Click);
    connect(mnuLoad, &QAction::triggered, this, &frmMain::mnuLoad_Click);
    connect(mnuSave, &QAction::triggered, this, &frmMain::mnuSave_Click);
    connect(mnuSaveRemoved, &QAction::triggered, this, &frmMain::mnuSaveRemoved_Click);
    connect(mnuRun, &QAction::triggered, this, &frmMain::mnuRun_Click);
    connect(mnuPreview, &QAction::triggered, this, &frmMain::mnuPreview_Click);
    connect(mnuLastReport, &QAction::triggered, this, &frmMain::mnuLastReport_Click);
    // A preview is a run: it waits while one works, as "&Run" does.
    connect(mnuRun, &QAction::enabledChanged, mnuPreview, &QAction::setEnabled);
    connect(mnuExit, &QAction::triggered, this, &frmMain::mnuExit_Click);
    connect(mnuTranslucent, &QAction::triggered, this, &frmMain::mnuTranslucent_Click);
    connect(mnuContentsFollow, &QAction::triggered, this, &frmMain::mnuContentsFollow_Click);
    connect(mnuHelp, &QAction::triggered, this, &frmMain::mnuHelp_Click);
    connect(mnuAbout, &QAction::triggered, this, &frmMain::mnuAbout_Click);
    connect(Timer1, &QTimer::timeout, this, &frmMain::Timer1_Timer);
}

void frmMain::Form_Load(const QString& programFolder) {
    state_.IdleFlag = kTrue;
    state_.OptionsFilePath = ChooseOptionsFilePath(programFolder);
    LoadOptions(state_);
    ShowLoadedFileNames();
    mnuContentsFollow->setChecked(state_.ContentsFollowOn != kFalse);
    ApplyTranslucency(*this, state_, platform_.Opacity);
}

RunRequest frmMain::ReadRunRequest() const {
    RunRequest request;
    request.InputFileName = ToEnginePath(state_.InputFileName);
    request.OutputFileName = ToEnginePath(state_.OutputFileName);
    request.FacetChecked = chkFacet->checkState() == Qt::Checked;
    request.FacetIn = optFacetIn->isChecked();
    request.FacetText = txtFacet->text().toLocal8Bit().toStdString();
    request.RectanglesChecked = chkRectangles->checkState() == Qt::Checked;
    request.RectanglesIn = optRectangleIn->isChecked();
    request.ItemsChecked = chkItems->checkState() == Qt::Checked;
    request.ItemsEqual = optItemIn->isChecked();
    request.PropertiesChecked = chkProperties->checkState() == Qt::Checked;
    request.PropertiesEqual = optPropertyIn->isChecked();
    request.ContentsFollow = state_.ContentsFollowOn != kFalse;
    request.RemovedFileName = ToEnginePath(state_.RemovedFileName);
    return request;
}

void frmMain::cmdRun_Click() {
    PreviewReport report;
    lastRunOutcome_ = ReportedRun(ReadRunRequest(), report);
    if (ending_) return;
    ShowRunEnd(lastRunOutcome_);
    if (lastRunOutcome_ == RunOutcome::Completed) KeepLastReport(std::move(report));
}

// The timer refreshes the count only now and then, and not at all once the
// run is over; the label is brought to the final count here. A halted output
// looks like a whole world but for its missing "[EOF]", so the log says so.
// The label counts every object the run went through, the output only the
// kept ones: the log names the label's count and how it splits, or the two
// would read as two answers to one question.
void frmMain::ShowRunEnd(RunOutcome outcome) {
    if (outcome == RunOutcome::Refused || outcome == RunOutcome::Abandoned) return;
    const auto processed = run_->EndedProcessedCount();
    state_.SetInfoLine(ProgressLine(processed));
    if (outcome != RunOutcome::Halted) return;
    const auto kept = run_->WrittenCount();
    state_.AppendStatus(
        QStringLiteral("The output stops at the halt, after %1 objects: %2 removed, %3 kept, and no [EOF].")
            .arg(processed)
            .arg(processed - kept)
            .arg(kept));
}

void frmMain::mnuRun_Click() { cmdRun_Click(); }

void frmMain::cmdHalt_Click() {
    state_.AppendStatus(QStringLiteral("Halt command issued."));
    run_->HaltRequested = true;
}

// Ending in the middle of a run leaves a cut output, so the user is asked;
// while the box is open the run waits where it let events in.
bool frmMain::StopRunToExit() {
    MessageRequest request;
    request.Text = QStringLiteral("A run is going on. Stop it and exit?");
    request.Title = QStringLiteral("Scrubwell");
    request.Icon = MessageIcon::Question;
    request.Buttons = MessageButtons::YesNo;
    return platform_.MessageBoxes.Show(this, request) == MessageAnswer::Yes;
}

bool frmMain::EndProgram() {
    if (ending_) return true;
    if (run_->Running() && !StopRunToExit()) return false;
    ending_ = true;
    // A run in progress is asked to stop where it is, and the program ends
    // once it has returned (ReportedRun): this runs inside the run's event
    // pump, and the files it would close are the ones the run is using.
    if (run_->Running()) {
        run_->Abandon();
        endAfterRun_ = true;
        return true;
    }
    EndNow();
    return true;
}

// The files keep what was written.
void frmMain::EndNow() {
    state_.Engine.Files.CloseAll();
    platform_.ProgramEnd.EndProgram();
}

void frmMain::cmdExit_Click() { EndProgram(); }

void frmMain::mnuExit_Click() { cmdExit_Click(); }

void frmMain::closeEvent(QCloseEvent* event) {
    if (EndProgram()) {
        event->accept();
    } else {
        event->ignore();
    }
}

void frmMain::cmdEditor_Click() {
    // Owned by the main window, so the window system keeps the two together
    // (a modal window on its own could be minimised apart from its owner).
    frmEditor editor(state_, platform_, this);
    platform_.Modals.ShowModal(editor);
}

void frmMain::mnuHelp_Click() {
    frmHelp help(platform_, this);
    platform_.Modals.ShowModal(help);
}

void frmMain::mnuAbout_Click() {
    frmAbout about(state_, platform_, this);
    platform_.Modals.ShowModal(about);
}

void frmMain::mnuTranslucent_Click() {
    if (!IsWindows2000OrLater(platform_.Opacity)) {
        // Triggering a checkable entry switches its mark; only the command may.
        mnuTranslucent->setChecked(translucencyChecked_);
        MessageRequest request;
        request.Text = QStringLiteral("Requires Windows 2000 or later.");
        request.Title = QStringLiteral("Incorrect Windows Version");
        request.Icon = MessageIcon::Error;
        request.Buttons = MessageButtons::Ok;
        platform_.MessageBoxes.Show(this, request);
        return;
    }
    state_.TranslucencyOn = state_.TranslucencyOn == kFalse ? kTrue : kFalse;
    translucencyChecked_ = state_.TranslucencyOn != kFalse;
    mnuTranslucent->setChecked(translucencyChecked_);
    SetLayeredStyle(*this, state_.TranslucencyOn);
    SetLayeredWindowAttributes(*this, kTranslucentAlpha);
    SaveOptions(state_);
}

// The choice is kept at once: a run started later, or the next start of the
// program, uses it.
void frmMain::mnuContentsFollow_Click(bool checked) {
    state_.ContentsFollowOn = checked ? kTrue : kFalse;
    SaveOptions(state_);
}

void frmMain::Timer1_Timer() {
    if (std::optional<QString> line = chatter_.Tick(state_.IdleFlag, run_->ReadingCount, run_->ProcessedCount)) {
        state_.SetInfoLine(*line);
    }
}

}  // namespace scrubwell::gui
