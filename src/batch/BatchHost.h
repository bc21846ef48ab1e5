#pragma once
// The terminal as the run's host: status lines on the stream it is given
// (standard output, or standard error when the world goes to standard
// output), failure reports and refusals on standard error, a progress line
// when asked for, and a halt signal (HaltSignals.h) as the halt button.

#include <cstdio>
#include <string>
#include <string_view>

#include "FilterRun.h"
#include "RunCommand.h"

namespace scrubwell::batch {

class BatchHost : public RunCommandHost {
public:
    // 'quiet' drops the status lines; refusals and failure reports still show.
    BatchHost(std::FILE* status, std::FILE* err, bool showProgress, bool quiet);

    void Attach(FilterRun* run) { run_ = run; }

    void AppendStatus(std::string_view text) override;
    void ReportFailure(const Failure& failure, FailingPart part) override;
    void ShowRefusal(Refusal refusal) override;
    void PumpEvents() override;
    void SetEditorEnabled(bool) override {}
    void SetHaltEnabled(bool) override {}
    void SetIdleFlag(bool) override {}
    double ClockSeconds() override;

    // Ends the progress line, on the latest count, so that later output
    // starts on a line of its own.
    void FinishProgress();

private:
    void WriteErrorLine(std::string_view text);
    // The steps of PumpEvents past its tests, kept out of it.
    [[gnu::noinline, gnu::cold]] void TakeHaltSignal();
    [[gnu::noinline]] void RefreshProgress();
    void ShowProgress();

    std::FILE* status_;
    std::FILE* err_;
    bool showProgress_;
    bool quiet_;
    bool progressShown_ = false;
    std::string progressLine_;  // as last shown, without its "\r"
    bool haltHandled_ = false;
    double nextProgressAt_ = 0;
    FilterRun* run_ = nullptr;
};

}  // namespace scrubwell::batch
