/*
 * Starts the batch program with posix_spawn and collects its output through pipes or a
 * pseudo-terminal. The constructor opens the channels, spawns the child and closes the test's
 * copies of the write ends; Finish then polls the read ends until both are closed, reaps the child
 * and reports how it ended. A positive pid_ stands for a child not yet reaped, and a descriptor of
 * -1 for a closed one. Finish resets pid_, so a second call returns an empty result.
 */
#include "BatchProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <fstream>

extern char** environ;

namespace scrubwell::testing {

namespace {

// The reset to -1 makes a repeated call harmless and lets poll pass over the entry.
void CloseIfOpen(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Both ends close on exec, so no other child inherits them; the spawn's dup2
// gives the child its own copy without the flag.
bool OpenPipe(int& readEnd, int& writeEnd) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    readEnd = fds[0];
    writeEnd = fds[1];
    return true;
}

// A raw terminal, so the bytes written arrive unchanged (no CR added to LF).
bool OpenRawTerminal(int& master, int& slave) {
    termios raw{};
    cfmakeraw(&raw);
    if (::openpty(&master, &slave, nullptr, &raw, nullptr) != 0) return false;
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);
    return true;
}

// The program itself, or a shell that runs 'setup' and then becomes it.
std::vector<std::string> CommandLine(const std::vector<std::string>& arguments, const std::string& setup) {
    std::vector<std::string> line;
    // The shell takes the first word after the script as $0 and the rest as $@, so the program
    // path and arguments added below arrive unsplit. exec keeps the process id, so signals and the
    // exit status are the program's own. If the setup fails, the program is not run.
    if (!setup.empty()) line = {"/bin/sh", "-c", setup + " && exec \"$0\" \"$@\""};
    line.push_back(SCRUBWELL_BATCH_PATH);
    line.insert(line.end(), arguments.begin(), arguments.end());
    return line;
}

}  // namespace

BatchProcess::BatchProcess(const std::vector<std::string>& arguments, const SpawnOptions& options)
    : stdoutReadLimit_(options.StdoutReadLimit) {
    int stdoutWrite = -1;
    int stderrWrite = -1;
    bool stdoutToTest = options.StdoutPath.empty();
    // With standard output going to a file, stdoutFd_ stays -1 and Finish reads only standard
    // error. If a channel can't be opened, nothing is spawned and Started() returns false.
    bool opened = (!stdoutToTest || OpenPipe(stdoutFd_, stdoutWrite)) &&
                  (options.StderrOnTerminal ? OpenRawTerminal(stderrFd_, stderrWrite)
                                            : OpenPipe(stderrFd_, stderrWrite));
    if (opened) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        std::string stdinPath = options.StdinPath.empty() ? "/dev/null" : options.StdinPath;
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, stdinPath.c_str(), O_RDONLY, 0);
        if (stdoutToTest) {
            posix_spawn_file_actions_adddup2(&actions, stdoutWrite, STDOUT_FILENO);
        } else {
            int mode = O_WRONLY | O_CREAT | (options.StdoutAppends ? O_APPEND : O_TRUNC);
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, options.StdoutPath.c_str(), mode, 0644);
        }
        posix_spawn_file_actions_adddup2(&actions, stderrWrite, STDERR_FILENO);
        // File actions run in the order they were added, so relative stdin and stdout paths are
        // resolved before the child changes folder.
        if (!options.WorkingDirectory.empty()) {
            posix_spawn_file_actions_addchdir_np(&actions, options.WorkingDirectory.c_str());
        }
        // The child starts with every signal at its default and none blocked,
        // whatever the test runner around us has set.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t none;
        sigemptyset(&none);
        sigset_t defaults;
        sigemptyset(&defaults);
        // An ignored signal stays ignored across exec, so a runner that ignores SIGINT would
        // otherwise pass that on to the child.
        for (int number : {SIGINT, SIGPIPE, SIGTERM, SIGHUP}) sigaddset(&defaults, number);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        // Without these flags posix_spawn disregards the mask and the default set given above.
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

        std::vector<std::string> argumentCopies = CommandLine(arguments, options.ShellSetup);
        std::vector<char*> argv;
        // These pointers refer into argumentCopies, which must stay unchanged until the spawn
        // returns.
        for (std::string& argument : argumentCopies) argv.push_back(argument.data());
        argv.push_back(nullptr);
        pid_t pid = -1;
        if (posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ) == 0) pid_ = pid;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    // While the test held a write end open, reading would not reach the end of the stream, even
    // after the child's exit.
    CloseIfOpen(stdoutWrite);
    CloseIfOpen(stderrWrite);
}

BatchProcess::~BatchProcess() {
    // Ends and reaps a child that Finish did not wait for; after Finish, pid_ is -1 and no other
    // process can be hit.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    CloseIfOpen(stdoutFd_);
    CloseIfOpen(stderrFd_);
}

bool BatchProcess::IsSleeping() const {
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The state letter follows the command name, which is in parentheses.
    size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'S';
}

bool BatchProcess::Started() const { return pid_ > 0; }

void BatchProcess::Interrupt() const { Signal(SIGINT); }

void BatchProcess::Signal(int number) const {
    // The guard matters because kill with -1 would signal every process the test may signal.
    if (pid_ > 0) ::kill(pid_, number);
}

ProcessResult BatchProcess::Finish(std::chrono::seconds limit) {
    ProcessResult result;
    if (pid_ <= 0) return result;
    // One deadline covers the whole reading loop, so a child that keeps printing does not extend
    // it.
    auto deadline = std::chrono::steady_clock::now() + limit;
    std::string* sinks[2] = {&result.Stdout, &result.Stderr};
    int* fds[2] = {&stdoutFd_, &stderrFd_};
    while (stdoutFd_ >= 0 || stderrFd_ >= 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            result.TimedOut = true;
            ::kill(pid_, SIGKILL);
            break;
        }
        pollfd watched[2] = {{stdoutFd_, POLLIN, 0}, {stderrFd_, POLLIN, 0}};
        // After an interrupted poll both revents are still 0, so the loop below skips both streams
        // and the time left is worked out again.
        if (::poll(watched, 2, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
        for (int i = 0; i < 2; ++i) {
            if (*fds[i] < 0 || watched[i].revents == 0) continue;
            char chunk[65536];
            ssize_t got = ::read(*fds[i], chunk, sizeof chunk);
            if (got > 0) {
                sinks[i]->append(chunk, static_cast<size_t>(got));
                // The limit is checked after a chunk is appended, so Stdout may exceed it by part
                // of a chunk. Once the read end is closed, the child's further writes to the pipe
                // fail.
                if (i == 0 && result.Stdout.size() >= stdoutReadLimit_) CloseIfOpen(*fds[i]);
            } else if (got == 0 || errno != EINTR) {
                // A terminal whose other side is closed reports EIO: its end.
                CloseIfOpen(*fds[i]);
            }
        }
    }
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    // The two cases exclude each other: a child killed at the deadline has TermSignal 9 and keeps
    // ExitCode -1.
    if (WIFEXITED(status)) result.ExitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.TermSignal = WTERMSIG(status);
    return result;
}

}  // namespace scrubwell::testing
