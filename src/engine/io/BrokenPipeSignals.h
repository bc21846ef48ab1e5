#pragma once
// A write to a pipe whose reader has gone, or past the file-size limit, would
// end the program by a signal, silently and with the output half written.
// With the two signals ignored the write fails instead (EPIPE, EFBIG), and
// the failure is reported like any other.

namespace scrubwell {

// Call once at the start of main, before any file is written.
void IgnoreBrokenPipeSignals();

}  // namespace scrubwell
