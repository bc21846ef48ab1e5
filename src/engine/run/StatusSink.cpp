/*
 * Turns a failure report into status messages, one for each line.
 */
#include "StatusSink.h"

namespace scrubwell {

void StatusSink::ReportFailure(const Failure& failure, FailingPart part) {
    for (const auto& line : FailureReportLines(failure, part)) AppendStatus(line);
}

}  // namespace scrubwell
