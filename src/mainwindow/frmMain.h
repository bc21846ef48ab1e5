#pragma once
// The main window: the four filter groups, the world file choices, the
// status log, the buttons that start, halt and leave a run, and the menus.
// It does no filtering itself; the Run command reads its controls.

#include <QCoreApplication>
#include <QMainWindow>
#include <memory>
#include <optional>

#include "FileDialog.h"
#include "FilterRun.h"
#include "IdleChatter.h"
#include "Platform.h"
#include "PreviewReport.h"
#include "ProgramState.h"
#include "RunCommand.h"

class QAction;
class QCheckBox;
class QCloseEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QTimer;

namespace scrubwell::gui {

class StatusTextBox;
class WindowRunHost;
class frmPreview;

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    // programFolder holds the options file while files can be made there;
    // the program passes the folder of its executable.
    frmMain(ProgramState& state, const Platform& platform, const QString& programFolder, QWidget* parent = nullptr);
    frmMain(ProgramState& state, const Platform& platform)
        : frmMain(state, platform, QCoreApplication::applicationDirPath()) {}
    ~frmMain() override;

    FilterRun& Run() { return *run_; }
    // How the last Run command ended (Refused before the first one).
    RunOutcome LastRunOutcome() const { return lastRunOutcome_; }
    IdleChatter& Chatter() { return chatter_; }
    // What "&Run" would hand the engine now, from the controls and the state.
    RunRequest ReadRunRequest() const;
    // The preview window, once "Pre&view" or "View the &Last Report" opened it.
    frmPreview* Preview() const { return preview_; }

public slots:
    void cmdRun_Click();
    void mnuRun_Click();
    void mnuPreview_Click();
    void mnuLastReport_Click();
    void cmdHalt_Click();
    void cmdExit_Click();
    void mnuExit_Click();
    void cmdEditor_Click();
    void chkRectangles_Click();
    void chkItems_Click();
    void chkFacet_Click();
    void chkProperties_Click();
    void mnuLoadList_Click();
    void mnuLoad_Click();
    void mnuSave_Click();
    void mnuSaveRemoved_Click();
    void mnuHelp_Click();
    void mnuAbout_Click();
    void mnuTranslucent_Click();
    void mnuContentsFollow_Click(bool checked);
    void Timer1_Timer();

protected:
    // Closing through the frame ends the program as "E&xit" does; during a
    // run both ask first.
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    void BuildMenus();
    void SetTabOrder();
    void ConnectEvents();
    void Form_Load(const QString& programFolder);
    void ChooseInputFile();
    void ChooseWorldFileToSave(const QString& title, QString& choice, const QString& linePrefix);
    void OpenDialogOn(const QString& ownChoice, FileDialogKind kind);
    // Stores a chosen name in ownChoice; false for a cancel.
    bool KeepChoice(const QString& chosen, QString& ownChoice);
    void ShowLoadedFileNames();
    // False when the user chose to let a run go on.
    bool EndProgram();
    void EndNow();
    bool StopRunToExit();
    void ShowRunEnd(RunOutcome outcome);
    // Runs the Run command with the engine counting into a report, which
    // 'report' receives with the rectangles the run began with when it completes.
    RunOutcome ReportedRun(const RunRequest& request, PreviewReport& report);
    void KeepLastReport(PreviewReport report);
    void ShowPreview(PreviewReport report);

    ProgramState& state_;
    Platform platform_;
    CommonDialog cdlgMain;
    QString listFileName_;
    // The folder of the last file chosen, where a command without a choice
    // of its own opens.
    QString lastFolder_;
    IdleChatter chatter_;
    std::unique_ptr<WindowRunHost> host_;
    std::unique_ptr<FilterRun> run_;
    RunOutcome lastRunOutcome_ = RunOutcome::Refused;
    // What the engine counts into during a run; a completed run's is moved out.
    RunReport runReport_;
    std::optional<PreviewReport> lastReport_;
    frmPreview* preview_ = nullptr;
    bool ending_ = false;
    bool endAfterRun_ = false;  // Exit came during a run: the program ends when it returns
    // Shows TranslucencyOn once the command has been used, not before.
    bool translucencyChecked_ = false;

    QGroupBox* frmRectangle = nullptr;
    QCheckBox* chkRectangles = nullptr;
    QRadioButton* optRectangleIn = nullptr;
    QRadioButton* optRectangleNotIn = nullptr;
    QGroupBox* frmItems = nullptr;
    QCheckBox* chkItems = nullptr;
    QRadioButton* optItemIn = nullptr;
    QRadioButton* optItemNotIn = nullptr;
    QGroupBox* frmFacet = nullptr;
    QCheckBox* chkFacet = nullptr;
    QRadioButton* optFacetIn = nullptr;
    QRadioButton* optFacetNotIn = nullptr;
    QLabel* mnuFaucetText = nullptr;
    QLineEdit* txtFacet = nullptr;
    QGroupBox* frmProperties = nullptr;
    QCheckBox* chkProperties = nullptr;
    QRadioButton* optPropertyIn = nullptr;
    QRadioButton* optPropertyNotIn = nullptr;
    QLabel* lblInfo = nullptr;
    StatusTextBox* txtInfo = nullptr;
    QPushButton* cmdEditor = nullptr;
    QPushButton* cmdRun = nullptr;
    QPushButton* cmdHalt = nullptr;
    QPushButton* cmdExit = nullptr;
    QTimer* Timer1 = nullptr;

    QMenu* mnuFileRoot = nullptr;
    QAction* mnuLoadList = nullptr;
    QAction* mnuLoad = nullptr;
    QAction* mnuSave = nullptr;
    QAction* mnuSaveRemoved = nullptr;
    QAction* mnuRun = nullptr;
    QAction* mnuPreview = nullptr;
    QAction* mnuLastReport = nullptr;
    QAction* mnuExit = nullptr;
    QMenu* mnuMiscRoot = nullptr;
    QAction* mnuTranslucent = nullptr;
    QAction* mnuContentsFollow = nullptr;
    QMenu* mnuHelpRoot = nullptr;
    QAction* mnuHelp = nullptr;
    QAction* mnuAbout = nullptr;
};

}  // namespace scrubwell::gui
