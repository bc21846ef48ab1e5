#pragma once
// "-" names standard input where a file is read and standard output where one
// is written. A file named "-" is still reached as "./-".

#include <string>
#include <string_view>

namespace scrubwell {

inline constexpr std::string_view kStandardStreamName = "-";

// True for "-" and for any name of the file that descriptor 1 is open on
// (/dev/stdout, /proc/self/fd/1, or the very file it was redirected to):
// writing there by name would start a second, independent file position.
bool NamesStandardOutput(const std::string& path);

// The same, for descriptor 0 and the file read as standard input.
bool NamesStandardInput(const std::string& path);

}  // namespace scrubwell
