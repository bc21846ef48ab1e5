#include "BatchHost.h"

#include <ctime>
#include <string>

#include "HaltSignal.h"

namespace scrubwell::batch {

namespace {

constexpr double kProgressInterval = 0.1;

}  // namespace

BatchHost::BatchHost(std::FILE* status, std::FILE* err, bool showProgress, bool quiet)
    : status_(status), err_(err), showProgress_(showProgress), quiet_(quiet) {}

void BatchHost::AppendStatus(std::string_view text) {
    // Returning before FinishProgress leaves an open progress line whole when nothing is to be
    // printed.
    if (quiet_) return;
    FinishProgress();
    std::fwrite(text.data(), 1, text.size(), status_);
    std::fputc('\n', status_);
    std::fflush(status_);
}

void BatchHost::WriteErrorLine(std::string_view text) {
    FinishProgress();
    std::fwrite(text.data(), 1, text.size(), err_);
    std::fputc('\n', err_);
    std::fflush(err_);
}

void BatchHost::ReportFailure(const Failure& failure, FailingPart part) {
    for (const auto& line : FailureReportLines(failure, part)) WriteErrorLine(line);
}

void BatchHost::ShowRefusal(Refusal refusal) { WriteErrorLine(RefusalMessageOf(refusal).Text); }

double BatchHost::ClockSeconds() {
    // A monotonic clock keeps the redraw interval right when the system time is set.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Once per object: what is nearly always so is tested here, inline, and
// the rest is called only when needed.
void BatchHost::PumpEvents() {
    if (HaltSignalRaised()) [[unlikely]] TakeHaltSignal();
    if (showProgress_) RefreshProgress();
}

void BatchHost::TakeHaltSignal() {
    if (haltHandled_ || run_ == nullptr) return;
    haltHandled_ = true;
    AppendStatus("Halt command issued.");
    run_->HaltRequested = true;
}

void BatchHost::RefreshProgress() {
    if (run_ == nullptr) return;
    double now = ClockSeconds();
    if (now < nextProgressAt_) return;
    nextProgressAt_ = now + kProgressInterval;
    ShowProgress();
}

// The same words as the window's label, blank before the count included: the
// first pass of a run whose contents follow their holder reads, the second
// processes. A line is written only when it says something new, and covers
// the whole of a longer one before it.
void BatchHost::ShowProgress() {
    bool running = run_->Running();
    bool reading = running && run_->InFirstPass();
    int64_t count = reading ? run_->ReadingCount : running ? run_->ProcessedCount : run_->EndedProcessedCount();
    std::string line = std::string(reading ? "Reading  " : "Processed  ") + std::to_string(count) + " objects.";
    if (progressShown_ && line == progressLine_) return;
    std::string shown = "\r" + line;
    if (line.size() < progressLine_.size()) shown.append(progressLine_.size() - line.size(), ' ');
    std::fwrite(shown.data(), 1, shown.size(), err_);
    std::fflush(err_);
    progressLine_ = std::move(line);
    progressShown_ = true;
}

// The line ends on the count as it is now, not as the last refresh saw it.
void BatchHost::FinishProgress() {
    if (!progressShown_) return;
    ShowProgress();
    progressShown_ = false;
    progressLine_.clear();
    std::fputc('\n', err_);
    std::fflush(err_);
}

}  // namespace scrubwell::batch
