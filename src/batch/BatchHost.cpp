/*
 * Writes a run's messages to two C streams and turns a signal into a halt. RequestHalt only sets a
 * flag; the next PumpEvents that has a run attached passes it on as HaltRequested. The progress
 * line is redrawn in place and left without a newline, so the other writers call FinishProgress
 * first, which ends the line if one is open.
 */
#include "BatchHost.h"

#include <atomic>
#include <ctime>
#include <string>

namespace scrubwell::batch {

namespace {

// Set by a signal handler on POSIX and by the console's own thread on
// Windows: a lock-free atomic serves both.
std::atomic<bool> haltSignalled{false};

constexpr double kProgressInterval = 0.1;

}  // namespace

void BatchHost::RequestHalt() { haltSignalled = true; }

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

void BatchHost::PumpEvents() {
    // The signal flag is never cleared, so haltHandled_ keeps the halt and its status line to one
    // time.
    if (haltSignalled && !haltHandled_ && run_ != nullptr) {
        haltHandled_ = true;
        AppendStatus("Halt command issued.");
        run_->HaltRequested = true;
    }
    if (!showProgress_ || run_ == nullptr) return;
    double now = ClockSeconds();
    if (now < nextProgressAt_) return;
    nextProgressAt_ = now + kProgressInterval;
    // The same words as the window's progress line, blank before the count included.
    std::string line = "\rProcessed  " + std::to_string(run_->ProcessedCount) + " objects.";
    std::fwrite(line.data(), 1, line.size(), err_);
    std::fflush(err_);
    progressShown_ = true;
}

void BatchHost::FinishProgress() {
    if (!progressShown_) return;
    progressShown_ = false;
    std::fputc('\n', err_);
    std::fflush(err_);
}

}  // namespace scrubwell::batch
