/*
 * Looks through the command line for --help or --version and prints the matching text on standard
 * output, so that main can return before Qt is started; it also holds the sentence DisplayGuard
 * prints when Qt gives up.
 */
#include "TerminalAnswers.h"

#include <cstdio>
#include <cstring>

#ifndef SCRUBWELL_VERSION
#error "SCRUBWELL_VERSION comes from the project version in CMakeLists.txt"
#endif

namespace scrubwell::app {

namespace {

const char* const kUsage =
    "Usage: scrubwell [--help | --version]\n"
    "Opens the Scrubwell window, which cleans game-world save files (*.scp).\n"
    "Without a desktop, clean world files with scrubwell-batch (see scrubwell-batch --help),\n"
    "or start the window on a virtual display with xvfb-run scrubwell.\n";

const char* const kVersionLine = "scrubwell " SCRUBWELL_VERSION "\n";

bool Asked(int argc, char** argv, const char* option) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], option) == 0) return true;
    }
    return false;
}

}  // namespace

// The extern declaration in the header gives this const external linkage; without it
// DisplayGuard.cpp could not link to it.
const char* const kNoDisplaySentence =
    "scrubwell: no display could be opened, so the window cannot start; clean world files with "
    "scrubwell-batch instead, or start the window on a virtual display with xvfb-run scrubwell.\n";

bool AnswerOnTerminal(int argc, char** argv) {
    // Help wins when both are asked, whatever their order: "--version --help" prints the usage.
    const char* answer = Asked(argc, argv, "--help") ? kUsage : Asked(argc, argv, "--version") ? kVersionLine : nullptr;
    if (answer == nullptr) return false;
    std::fputs(answer, stdout);
    std::fflush(stdout);
    return true;
}

}  // namespace scrubwell::app
