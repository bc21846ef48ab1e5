#pragma once
// Runs the built scrubwell-batch as a child process and captures what it
// prints on each stream and how it ended, so the tests see exactly what a
// user at a terminal (or a calling script) sees.

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <thread>
#else
#include <sys/types.h>
#endif

namespace scrubwell::testing {

struct ProcessResult {
    std::string Stdout;
    std::string Stderr;
    int ExitCode = -1;  // -1 when the process did not exit on its own
    int TermSignal = 0;  // POSIX: the signal that ended it
    bool TimedOut = false;
    // Windows: the child never ran (see LooksNeverRan).
    bool NeverRan = false;

    std::vector<std::string> StdoutLines() const;
    std::vector<std::string> StderrLines() const;
};

// Text split at line feeds; a last line without one still counts.
std::vector<std::string> SplitLines(const std::string& text);

struct SpawnOptions {
    std::string WorkingDirectory;   // empty: the test's own
    bool StderrOnTerminal = false;  // standard error on a raw pseudo-terminal (POSIX only)
    std::string StdinPath;          // empty: /dev/null
    // Standard output into this file instead of a pipe to the test, as the
    // shell's '>' (emptied) or '>>' (appended) would redirect it.
    std::string StdoutPath;
    bool StdoutAppends = false;
    // The test stops reading standard output after this many bytes and
    // closes its end, as a reader that goes away ('| head -c N').
    size_t StdoutReadLimit = static_cast<size_t>(-1);
    // POSIX only, as are the redirects above: shell commands run before the program replaces the shell, such as
    // "ulimit -f 2"; empty: the program is started directly.
    std::string ShellSetup;
};

class BatchProcess {
public:
    explicit BatchProcess(const std::vector<std::string>& arguments, const SpawnOptions& options = {});
    ~BatchProcess();
    BatchProcess(const BatchProcess&) = delete;
    BatchProcess& operator=(const BatchProcess&) = delete;

    bool Started() const;

#ifndef _WIN32
    // True while the process sleeps in the kernel (here: waiting for input).
    bool IsSleeping() const;
    // Sends it that signal (SIGTERM, SIGHUP, ...).
    void Signal(int number) const;
#endif
    // Ctrl-C: SIGINT on POSIX; on Windows the console's Ctrl-C event, which
    // reaches every process of the test's console (the test ignores it).
    void Interrupt() const;

    // Reads both streams to their end and waits for the exit; a process that
    // is still running after 'limit' is killed and reported as timed out.
    ProcessResult Finish(std::chrono::seconds limit = std::chrono::seconds(60));

private:
#ifdef _WIN32
    void* process_ = nullptr;  // the HANDLE
    std::string stdout_;
    std::string stderr_;
    std::thread stdoutReader_;
    std::thread stderrReader_;
#else
    size_t stdoutReadLimit_;
    pid_t pid_ = -1;
    int stdoutFd_ = -1;
    int stderrFd_ = -1;
#endif
};

// Starts the program, again when it never ran, three times at most.
ProcessResult RunBatchProcess(const std::vector<std::string>& arguments, const SpawnOptions& options = {});

// Wine on a busy machine now and then ends a child before its program
// starts: exit status -1, not a byte on either stream, no time-out and no
// signal, which the program itself never gives (its statuses are 0, 1, 2
// and 130).
bool LooksNeverRan(const ProcessResult& result);

// Calls 'run' again while its result says the child never ran, 'attempts'
// times in all; a child that ran is never run again, however it ended.
ProcessResult RunUntilItRan(const std::function<ProcessResult()>& run, int attempts = 3);

// Polls 'condition' every millisecond until it holds or 'limit' passes.
template <typename Condition>
bool WaitFor(Condition condition, std::chrono::milliseconds limit = std::chrono::milliseconds(10000));

}  // namespace scrubwell::testing

#include <thread>

template <typename Condition>
bool scrubwell::testing::WaitFor(Condition condition, std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
