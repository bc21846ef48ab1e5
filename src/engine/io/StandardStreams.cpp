#include "StandardStreams.h"

#include "SystemFile.h"

namespace scrubwell {

namespace {

bool NamesFileOf(const std::string& path, systemfile::StandardStream stream) {
    if (path == kStandardStreamName) return true;
    return systemfile::IdentityOfStandardStream(stream).SameFileAs(systemfile::IdentityOfPath(path));
}

}  // namespace

bool NamesStandardOutput(const std::string& path) { return NamesFileOf(path, systemfile::StandardStream::Output); }

bool NamesStandardInput(const std::string& path) { return NamesFileOf(path, systemfile::StandardStream::Input); }

}  // namespace scrubwell
