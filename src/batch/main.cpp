#include <unistd.h>

#include <csignal>
#include <cstdio>

#include "BatchCommand.h"
#include "BatchHost.h"
#include "BrokenPipeSignals.h"

namespace {

void OnInterrupt(int) {
    scrubwell::batch::BatchHost::RequestHalt();
    // A second Ctrl-C ends the program the ordinary way.
    std::signal(SIGINT, SIG_DFL);
}

}  // namespace

int main(int argc, char** argv) {
    // A reader that went away or a file-size limit fails the write, which is
    // reported, instead of ending the program without a word.
    scrubwell::IgnoreBrokenPipeSignals();
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    return scrubwell::batch::RunBatch(argc, argv, stdout, stderr, isatty(STDERR_FILENO) != 0);
}
