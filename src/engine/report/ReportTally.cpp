#include "ReportTally.h"

#include <exception>

namespace scrubwell {

void ReportTally::Begin(RunReport* report, const RectangleTable& rectangles, ReportDetail detail) {
    // A run begun and never finished: what it counted is dropped.
    thread_.Stop();
    filling_ = nullptr;
    report_ = report;
    detail_ = detail;
    if (!report_) return;
    tables_.Begin(*report_, rectangles, detail);
    if (countingThread_) filling_ = thread_.Start(tables_);
}

void ReportTally::Finish() {
    if (!report_) return;
    std::exception_ptr failure = thread_.Stop();
    filling_ = nullptr;
    tables_.HandTo(*report_);
    report_ = nullptr;
    if (failure) std::rethrow_exception(failure);
}

}  // namespace scrubwell
