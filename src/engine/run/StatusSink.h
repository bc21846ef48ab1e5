#pragma once
// Where progress lines and failure reports go: the window's status log, the
// terminal of the batch front end, or a recorder in tests.

#include <string_view>

#include "Failure.h"

namespace scrubwell {

class StatusSink {
public:
    virtual ~StatusSink() = default;

    // One message; the window puts it at the top of its log.
    virtual void AppendStatus(std::string_view text) = 0;

    // The three-line report. The window appends the lines like any other
    // message; the batch front end sends them to standard error instead.
    virtual void ReportFailure(const Failure& failure, FailingPart part);
};

}  // namespace scrubwell
