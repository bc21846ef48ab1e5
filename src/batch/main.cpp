#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "BatchCommand.h"
#include "BatchHost.h"

namespace {

void OnInterrupt(int) {
    scrubwell::batch::BatchHost::RequestHalt();
    // A second Ctrl-C ends the program the ordinary way.
    std::signal(SIGINT, SIG_DFL);
}

}  // namespace

int main(int argc, char** argv) {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    return scrubwell::batch::RunBatch(argc, argv, stdout, stderr, isatty(STDERR_FILENO) != 0);
}
