/*
 * Tells whether a path leads to the program's own output or input, by the agreed stream name or by
 * device and inode, so another name of a redirected file matches too.
 */
#include "StandardStreams.h"

#include <sys/stat.h>
#include <unistd.h>

namespace scrubwell {

namespace {

bool NamesFileOfDescriptor(const std::string& path, int fd) {
    if (path == kStandardStreamName) return true;
    struct stat stream {};
    struct stat named {};
    // A closed stream or a path that cannot be looked up counts as no match.
    if (::fstat(fd, &stream) != 0 || ::stat(path.c_str(), &named) != 0) return false;
    return stream.st_dev == named.st_dev && stream.st_ino == named.st_ino;
}

}  // namespace

bool NamesStandardOutput(const std::string& path) { return NamesFileOfDescriptor(path, STDOUT_FILENO); }

bool NamesStandardInput(const std::string& path) { return NamesFileOfDescriptor(path, STDIN_FILENO); }

}  // namespace scrubwell
