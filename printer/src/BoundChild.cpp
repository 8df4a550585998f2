/*
 * Runs a program as a child tied to the printer process and gives back its combined output and
 * exit code within a time limit. The program's path is found before fork. The child makes itself a
 * process group leader, asks to die with its parent and execs; the parent puts the group under
 * platform termination tracking. A second close-on-exec pipe tells the parent whether exec worked:
 * it reaches end of file when exec succeeds, or carries errno when it fails. Output is collected
 * by polling until end of file, the deadline or a termination request, and then the child is
 * reaped.
 */
#include "BoundChild.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <optional>

#include "platform/Termination.h"

extern char** environ;

namespace folivo {

namespace {

// The program's path as exec takes it, or nothing when PATH has no such
// program (searched before fork: the child may only make async-safe calls).
std::optional<std::string> FindProgram(const std::string& program) {
    // A name with '/' is used as given and is not checked here; if exec fails, that shows up
    // later.
    if (program.find('/') != std::string::npos) {
        return program;
    }
    const char* path = std::getenv("PATH");
    std::string_view folders = path != nullptr ? path : "/usr/bin:/bin";
    while (!folders.empty()) {
        // find gives npos when there is no colon, and the clamp then takes the last folder whole.
        // For "a::b" the folders are "a", "" and "b", and the empty one means the current folder.
        const std::size_t colon = std::min(folders.find(':'), folders.size());
        const std::string folder(folders.substr(0, colon));
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        folders.remove_prefix(std::min(colon + 1, folders.size()));
    }
    return std::nullopt;
}

// This runs only in the forked child, and its error pipe carries errno back when exec fails.
[[noreturn]] void ExecChild(pid_t parent, const char* program, char* const* argv, int outputFd,
                            int errorFd) {
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) {
        ::_exit(127);  // the printer died before the request took hold
    }
    // The child inherits the printer's signal mask, and signals set to be ignored stay ignored
    // across exec, so both are reset to defaults here.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    for (const int signal : {SIGPIPE, SIGCHLD, SIGINT, SIGQUIT, SIGTERM, SIGHUP}) {
        ::signal(signal, SIG_DFL);
    }
    // If stdin was closed, open returns 0 and /dev/null is already in place.
    const int input = ::open("/dev/null", O_RDONLY);
    if (input >= 0 && input != STDIN_FILENO) {
        ::dup2(input, STDIN_FILENO);
        ::close(input);
    }
    ::dup2(outputFd, STDOUT_FILENO);
    ::dup2(outputFd, STDERR_FILENO);
    ::execve(program, argv, environ);
    // errno is saved first, because write may change it. The parent reads exactly sizeof(int)
    // bytes.
    const int error = errno;
    [[maybe_unused]] const ssize_t ignored = ::write(errorFd, &error, sizeof error);
    ::_exit(127);
}

// Exit 3 gives 3, and death by signal 9 gives 137; anything else gives -1.
int DecodeStatus(int status) {
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

// Blocks until end of file, that is until every writer has closed the pipe, or until an error
// other than EINTR.
void ReadInto(int fd, std::string& text) {
    char buffer[8192];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) {
            text.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            return;
        }
    }
}

// Reaps the child after it ended (or was killed); its exit code.
int Reap(pid_t pid) {
    // The group is forgotten before waitpid, so it is no longer tracked once the id can be given
    // to another process.
    platform::ForgetChildProcessGroup(pid);
    int status = 0;
    pid_t result;
    do {
        result = ::waitpid(pid, &status, 0);
    } while (result < 0 && errno == EINTR);
    return result == pid ? DecodeStatus(status) : -1;
}

}  // namespace

platform::LimitedRun RunBoundChild(const std::vector<std::string>& arguments,
                                   std::uint32_t timeLimitMs) {
    platform::LimitedRun run;
    // With no arguments, or no program found in PATH, the run comes back as it was constructed,
    // with nothing started.
    const std::optional<std::string> program =
        arguments.empty() ? std::nullopt : FindProgram(arguments.front());
    if (!program) {
        return run;
    }
    // execve takes non-const char*, so these copies must outlive the fork.
    std::vector<std::string> copies(arguments);
    std::vector<char*> argv;
    for (std::string& argument : copies) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);

    int output[2];
    int execError[2];
    // Close-on-exec keeps the pipe ends out of the program itself; dup2 copies onto 1 and 2 do not
    // carry the flag.
    if (::pipe2(output, O_CLOEXEC) != 0) {
        return run;
    }
    if (::pipe2(execError, O_CLOEXEC) != 0) {
        ::close(output[0]);
        ::close(output[1]);
        return run;
    }
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ExecChild(parent, program->c_str(), argv.data(), output[1], execError[1]);
    }
    ::close(output[1]);
    ::close(execError[1]);
    if (pid < 0) {
        ::close(output[0]);
        ::close(execError[0]);
        return run;
    }
    ::setpgid(pid, pid);  // also here, so the group exists before we signal it
    platform::TrackChildProcessGroup(pid);

    int execErrno = 0;
    // Blocks until exec either succeeds (0 bytes at end of file) or fails (errno arrives).
    const bool execFailed = ::read(execError[0], &execErrno, sizeof execErrno) > 0;
    ::close(execError[0]);
    if (execFailed) {
        ::close(output[0]);
        Reap(pid);
        return run;
    }

    // A limit of 0 times out at once, before any output is read.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeLimitMs);
    bool timedOut = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd entry{output[0], POLLIN, 0};
        const int ready =
            ::poll(&entry, 1, static_cast<int>(std::min<long long>(left.count(), 200)));
        if (ready > 0) {
            char buffer[8192];
            const ssize_t got = ::read(output[0], buffer, sizeof buffer);
            if (got == 0) {
                break;  // the child (and anything it started) closed the pipe
            }
            if (got > 0) {
                run.output.append(buffer, static_cast<std::size_t>(got));
            }
        }
        if (platform::TerminationRequested()) {
            break;  // the handler has ended the child's group
        }
    }
    if (timedOut) {
        ::kill(-pid, SIGKILL);
    } else {
        // After end of file or a termination request, whatever is still in the pipe is read,
        // blocking until every writer has closed it.
        ReadInto(output[0], run.output);
    }
    ::close(output[0]);
    run.exitCode = Reap(pid);
    // A loop ended by a termination request also counts as Finished, and its exit code shows how
    // the child ended.
    run.outcome = timedOut ? platform::LimitedRun::Outcome::TimedOut
                           : platform::LimitedRun::Outcome::Finished;
    return run;
}

}  // namespace folivo
