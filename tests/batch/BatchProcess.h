#pragma once
// Runs the built scrubwell-batch as a child process and captures what it
// prints on each stream and how it ended, so the tests see exactly what a
// user at a terminal (or a calling script) sees.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace scrubwell::testing {

struct ProcessResult {
    std::string Stdout;
    std::string Stderr;
    int ExitCode = -1;  // -1 when the process did not exit on its own
    int TermSignal = 0;
    bool TimedOut = false;

    std::vector<std::string> StdoutLines() const;
    std::vector<std::string> StderrLines() const;
};

// Text split at line feeds; a last line without one still counts.
std::vector<std::string> SplitLines(const std::string& text);

struct SpawnOptions {
    std::string WorkingDirectory;   // empty: the test's own
    bool StderrOnTerminal = false;  // standard error on a raw pseudo-terminal
    std::string StdinPath;          // empty: /dev/null
    // Standard output into this file instead of a pipe to the test, as the
    // shell's '>' (emptied) or '>>' (appended) would redirect it.
    std::string StdoutPath;
    bool StdoutAppends = false;
    // The test stops reading standard output after this many bytes and
    // closes its end, as a reader that goes away ('| head -c N').
    size_t StdoutReadLimit = static_cast<size_t>(-1);
    // Shell commands run before the program replaces the shell, such as
    // "ulimit -f 2"; empty: the program is started directly.
    std::string ShellSetup;
};

class BatchProcess {
public:
    explicit BatchProcess(const std::vector<std::string>& arguments, const SpawnOptions& options = {});
    ~BatchProcess();
    BatchProcess(const BatchProcess&) = delete;
    BatchProcess& operator=(const BatchProcess&) = delete;

    bool Started() const { return pid_ > 0; }
    pid_t Pid() const { return pid_; }

    // True while the process sleeps in the kernel (here: waiting for input).
    bool IsSleeping() const;
    void SendSignal(int signal) const;

    // Reads both streams to their end and waits for the exit; a process that
    // is still running after 'limit' is killed and reported as timed out.
    ProcessResult Finish(std::chrono::seconds limit = std::chrono::seconds(60));

private:
    size_t stdoutReadLimit_;
    pid_t pid_ = -1;
    int stdoutFd_ = -1;
    int stderrFd_ = -1;
};

ProcessResult RunBatchProcess(const std::vector<std::string>& arguments, const SpawnOptions& options = {});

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
