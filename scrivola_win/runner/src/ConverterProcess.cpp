/*
 * Starts a program as a child with posix_spawnp and passes its standard output and standard error
 * through two nonblocking pipes to the caller's handlers. It blocks until the child has ended and
 * been reaped. StopSwitch keeps the pids of running children under a mutex so another thread can
 * SIGTERM them. RunChildWithOutput attaches its child right after the start, and Reap detaches it
 * before waiting, so Stop's signal cannot reach a pid that was already reaped.
 */
#include "ConverterProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>

extern char** environ;

namespace runner {

namespace {

// How long one wait for output lasts before the child's end is looked at;
// only matters when a descendant keeps the pipes open after the child ends.
constexpr int kExitCheckMs = 100;

// Both ends carry close-on-exec, so the child holds only the copies dup2 places on its standard
// output and error. If pipe2 fails, both ends stay -1 and Valid is false. The read end is made
// nonblocking so Drain returns once the pipe is empty.
class Pipe {
  public:
    Pipe() {
        int ends[2];
        if (::pipe2(ends, O_CLOEXEC) == 0) {
            read = ends[0];
            write = ends[1];
            ::fcntl(read, F_SETFL, ::fcntl(read, F_GETFL) | O_NONBLOCK);
        }
    }
    ~Pipe() {
        CloseRead();
        CloseWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    bool Valid() const { return read >= 0 && write >= 0; }
    void CloseRead() {
        if (read >= 0) {
            ::close(read);
            read = -1;
        }
    }
    void CloseWrite() {
        if (write >= 0) {
            ::close(write);
            write = -1;
        }
    }
    int read = -1;
    int write = -1;
};

// Reads what the pipe holds now; false once it is at its end (or broken).
bool Drain(Pipe& pipe, const OutputHandler& onOutput) {
    // Each handler call gets at most kMaxOutputChunk bytes; with a null handler the bytes are read
    // and discarded.
    std::array<char, kMaxOutputChunk> buffer{};
    for (;;) {
        const ssize_t count = ::read(pipe.read, buffer.data(), buffer.size());
        if (count > 0) {
            if (onOutput) {
                onOutput(std::string_view(buffer.data(), static_cast<std::size_t>(count)));
            }
            continue;
        }
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return true;
        }
        // A read of zero (every write end closed) or any other error closes the read end, so the
        // next poll skips its -1 descriptor.
        pipe.CloseRead();
        return false;
    }
}

bool HasExited(pid_t child) {
    siginfo_t info{};
    // Looked at without reaping: the pid stays ours until Reap, so a Stop
    // meanwhile cannot reach another process.
    if (::waitid(P_PID, static_cast<id_t>(child), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
        // ECHILD means there is no such child left to wait for, which counts as ended; any other
        // error counts as still running.
        return errno == ECHILD;
    }
    // info was zeroed, and with WNOHANG it stays zero while the child has not exited.
    return info.si_pid == child;
}

void Reap(pid_t child, StopSwitch* stop) {
    if (stop != nullptr) {
        // Detached before the wait so Stop cannot signal this pid once it is reaped and free for
        // reuse.
        stop->Detach(child);
    }
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

void StopSwitch::Stop() {
    const std::lock_guard<std::mutex> lock(m_mutex);
    // Set under the same lock as Attach, so a child is either in the list when this runs or is
    // refused afterwards.
    m_stopped = true;
    for (const pid_t child : m_children) {
        ::kill(child, SIGTERM);
    }
}

bool StopSwitch::Stopped() const {
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_stopped;
}

bool StopSwitch::Attach(pid_t child) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_stopped) {
        return false;
    }
    m_children.push_back(child);
    return true;
}

void StopSwitch::Detach(pid_t child) {
    const std::lock_guard<std::mutex> lock(m_mutex);
    std::erase(m_children, child);
}

ChildRun RunChildWithOutput(const std::vector<std::string>& arguments,
                            const OutputHandler& onStandardOutput,
                            const OutputHandler& onStandardError, StopSwitch* stop) {
    // An empty list or an empty program name leaves nothing to start.
    if (arguments.empty() || arguments.front().empty()) {
        return ChildRun::kNotStarted;
    }
    if (stop != nullptr && stop->Stopped()) {
        return ChildRun::kRefused;
    }
    Pipe output;
    Pipe errors;
    if (!output.Valid() || !errors.Valid()) {
        return ChildRun::kNotStarted;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child reads end of file at once instead of sharing the caller's standard input.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, output.write, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errors.write, STDERR_FILENO);
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments) {
        // posix_spawnp does not change the strings; the cast only meets its char* const[]
        // parameter.
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t child = -1;
    const int spawned = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return ChildRun::kNotStarted;
    }
    // The parent's write ends must go, or the read ends would never reach end of file.
    output.CloseWrite();
    errors.CloseWrite();
    if (stop != nullptr && !stop->Attach(child)) {
        // Stopped between the look above and the start.
        ::kill(child, SIGTERM);
    }

    bool outputOpen = true;
    bool errorsOpen = true;
    while (outputOpen || errorsOpen) {
        std::array<pollfd, 2> fds{{{output.read, POLLIN, 0}, {errors.read, POLLIN, 0}}};
        // The timeout lets the loop look at the child even when no output arrives.
        const int ready = ::poll(fds.data(), fds.size(), kExitCheckMs);
        // Any poll failure other than an interruption leaves the loop; the child is still waited
        // for in Reap.
        if (ready < 0 && errno != EINTR) {
            break;
        }
        // Both pipes are drained after every wake, ready or not, since a nonblocking read just
        // returns when empty.
        if (outputOpen) {
            outputOpen = Drain(output, onStandardOutput);
        }
        if (errorsOpen) {
            errorsOpen = Drain(errors, onStandardError);
        }
        // The child's end is looked at only on a quiet timeout; while output keeps coming, the
        // loop runs until both pipes reach their end.
        if (ready == 0 && HasExited(child)) {
            // A descendant still holds the pipes: what the child wrote is in.
            if (outputOpen) {
                Drain(output, onStandardOutput);
            }
            if (errorsOpen) {
                Drain(errors, onStandardError);
            }
            break;
        }
    }
    // Every started run reaches this wait, so the child is always reaped, and the result is kEnded
    // whatever ended the loop.
    Reap(child, stop);
    return ChildRun::kEnded;
}

}  // namespace runner
