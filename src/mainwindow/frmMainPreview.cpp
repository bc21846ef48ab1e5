// "Pre&view" and "View the &Last Report": the run's report shown in the
// preview window, one window for both, kept by the main window.

#include <QFileInfo>

#include "OptionsFile.h"
#include "WindowRunHost.h"
#include "frmMain.h"
#include "frmPreview.h"

namespace scrubwell::gui {

RunOutcome frmMain::ReportedRun(const RunRequest& request, PreviewReport& report) {
    // The run tests the list as it stands when it starts; a list loaded
    // during the run is not the one the report counted.
    std::vector<FilterRectangle> rectangles = UsedRectangles(state_.Engine.Filters.RectangleList());
    run_->SetReport(&runReport_);
    const RunOutcome outcome = ExecuteRunCommand(request, *run_, state_.Engine.Filters, *host_);
    run_->SetReport(nullptr);
    // Exit came during the run, which has closed its files since.
    if (endAfterRun_) EndNow();
    if (outcome == RunOutcome::Completed) {
        report.Report = std::move(runReport_);
        report.Rectangles = std::move(rectangles);
    }
    runReport_ = RunReport{};
    return outcome;
}

void frmMain::mnuPreview_Click() {
    RunRequest request = ReadRunRequest();
    request.DryRun = true;
    PreviewReport report;
    lastRunOutcome_ = ReportedRun(request, report);
    if (ending_) return;
    if (lastRunOutcome_ != RunOutcome::Completed && lastRunOutcome_ != RunOutcome::Halted) return;
    state_.SetInfoLine(ProgressLine(run_->EndedProcessedCount()));
    state_.AppendStatus(QStringLiteral("Preview: nothing written."));
    // A halted preview counted only part of the world; its picture would
    // show the rest as if nothing there were touched.
    if (lastRunOutcome_ != RunOutcome::Completed) return;
    report.Caption = QStringLiteral("Preview of %1").arg(QFileInfo(state_.InputFileName).fileName());
    ShowPreview(std::move(report));
}

void frmMain::KeepLastReport(PreviewReport report) {
    report.Caption = QStringLiteral("Report of the run on %1").arg(QFileInfo(state_.InputFileName).fileName());
    lastReport_ = std::move(report);
    mnuLastReport->setEnabled(true);
}

void frmMain::mnuLastReport_Click() {
    if (lastReport_) ShowPreview(*lastReport_);
}

void frmMain::ShowPreview(PreviewReport report) {
    if (preview_ == nullptr) {
        preview_ = new frmPreview(state_, platform_, this);
        preview_->SizeKept = [this](QSize size) {
            if (size == state_.PreviewSize) return;
            state_.PreviewSize = size;
            SaveOptions(state_);
        };
    }
    preview_->ShowReport(std::move(report));
}

}  // namespace scrubwell::gui
