/*
 * Client side of the per-user render service: it finds or starts the service over a Unix socket,
 * sends render requests, reads their framed replies and kills a service that overruns.
 * ConnectOrStart tries a plain connect first. Only when that fails does it take a file lock,
 * retry, and start the service detached, polling until the service binds its socket. StartRender
 * sends a request and returns a PendingRender, which FinishRender must then be called on to read
 * the reply by its deadline. Anything that prevents asking the service becomes UseFallback, while
 * a timeout or a lost service fails the job and ends that service.
 */
#include "RenderClient.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <variant>

#include "DetachedStart.h"
#include "LokLocation.h"
#include "ServiceFolder.h"
#include "UnixSocket.h"
#include "platform/DebugLog.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/ProgramPath.h"
#include "platform/Termination.h"

namespace office::render {

namespace {

using Clock = std::chrono::steady_clock;

// A service needs a moment to bind its socket; far less than this.
constexpr auto kStartWait = std::chrono::seconds(30);
// This is the pace of both the start wait and the wait for a killed service to vanish.
constexpr auto kPollInterval = std::chrono::milliseconds(20);
constexpr auto kDeathWait = std::chrono::seconds(5);
// This margin gives the service's own time-out reply time to arrive before the client gives up.
constexpr auto kServiceAnswerMargin = std::chrono::seconds(5);

// Returns when pid has ended or kDeathWait has passed, whichever comes first; it does not report
// which.
void WaitForEnd(pid_t pid) {
    const auto deadline = Clock::now() + kDeathWait;
    while (IsProcessRunning(pid) && Clock::now() < deadline) {
        std::this_thread::sleep_for(kPollInterval);
    }
}

// Holds the start lock: two clients that find no service start one.
class StartLock {
  public:
    // If the open fails, no lock is taken and the caller goes on unlocked. flock is retried only
    // when a signal interrupts it and no termination is requested; any other failure also goes on
    // unlocked.
    explicit StartLock(const std::string& path)
        : m_file(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)) {
        if (m_file.IsValid()) {
            while (::flock(m_file.Get(), LOCK_EX) != 0 && errno == EINTR &&
                   !platform::TerminationRequested()) {
            }
        }
    }

  private:
    FileDescriptor m_file;  // closing it releases the lock
};

std::string ServiceProgram() {
    return platform::RunningProgramDirectory() + "scrivola_render";
}

// A connection to the service, started when none answers; or why there is
// none.
std::variant<FileDescriptor, std::string> ConnectOrStart(const ServicePaths& paths,
                                                         const std::string& programFolder) {
    // A plain connect without the lock is enough when a service is already running.
    FileDescriptor socket = ConnectTo(paths.socket);
    if (socket.IsValid()) {
        return socket;
    }
    // The second connect under the lock finds a service that another client started while this one
    // waited.
    const StartLock lock(paths.lock);
    if (platform::TerminationRequested()) {
        return std::string("the program is ending");
    }
    socket = ConnectTo(paths.socket);
    if (socket.IsValid()) {
        return socket;
    }
    const std::string program = ServiceProgram();
    if (::access(program.c_str(), X_OK) != 0) {
        return program + " is missing";
    }
    platform::OutputDebugText("render service: starting " + program + "\n");
    // SAL_USE_VCLPLUGIN=svp selects LibreOffice's headless backend, and the program folder is
    // passed in its own variable. The call returns the service's pid, or a negative value on
    // failure.
    const pid_t started = StartDetached(
        {program, "--serve"},
        {"SAL_USE_VCLPLUGIN=svp", std::string(kProgramFolderVariable) + "=" + programFolder});
    if (started < 0) {
        return "the render service could not be started: " + std::string(std::strerror(errno));
    }
    const auto deadline = Clock::now() + kStartWait;
    // The wait ends early if the started process exits or termination is requested.
    while (Clock::now() < deadline && IsProcessRunning(started) &&
           !platform::TerminationRequested()) {
        socket = ConnectTo(paths.socket);
        if (socket.IsValid()) {
            return socket;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    // It ended (or never bound its socket): its reason went to /dev/null,
    // so the caller falls back.
    FileDescriptor late = ConnectTo(paths.socket);
    if (late.IsValid()) {
        return late;
    }
    return "the render service did not start";
}

// This only connects, never starts a service, and fills paths only when the service folder can be
// prepared.
std::optional<FileDescriptor> ConnectToRunning(ServicePaths& paths) {
    auto prepared = PrepareServiceFolder();
    if (!std::holds_alternative<ServicePaths>(prepared)) {
        return std::nullopt;
    }
    paths = std::get<ServicePaths>(prepared);
    FileDescriptor socket = ConnectTo(paths.socket);
    if (!socket.IsValid()) {
        return std::nullopt;
    }
    return socket;
}

}  // namespace

void EndService(pid_t pid) {
    // Non-positive pids would make kill target a process group or every process, and the client's
    // own pid would kill itself.
    if (pid <= 0 || pid == ::getpid()) {
        return;
    }
    // The whole group is killed only when pid leads it; a service started by StartDetached leads
    // its own group, so everything it started dies with it.
    if (::getpgid(pid) == pid) {
        ::kill(-pid, SIGKILL);
    } else {
        ::kill(pid, SIGKILL);
    }
    WaitForEnd(pid);
    // The service's temporary folder is removed only after the wait for the process to end.
    auto prepared = PrepareServiceFolder();
    if (auto* paths = std::get_if<ServicePaths>(&prepared)) {
        platform::RemoveTree(ServiceTempFolder(*paths, pid));
    }
}

std::variant<PendingRender, ServiceResult> StartRender(const std::string& document,
                                                       const std::string& pdf,
                                                       const std::string& soffice,
                                                       std::uint32_t timeoutMs) {
    const std::string programFolder = LokProgramFolder(soffice);
    // Every problem found before the request is sent becomes UseFallback, never Failed.
    if (std::optional<std::string> problem = LokFolderProblem(programFolder)) {
        return ServiceResult{ServiceOutcome::UseFallback, *problem};
    }
    auto prepared = PrepareServiceFolder();
    if (auto* problem = std::get_if<std::string>(&prepared)) {
        return ServiceResult{ServiceOutcome::UseFallback, *problem};
    }
    const ServicePaths& paths = std::get<ServicePaths>(prepared);
    auto connected = ConnectOrStart(paths, programFolder);
    if (auto* problem = std::get_if<std::string>(&connected)) {
        return ServiceResult{ServiceOutcome::UseFallback, *problem};
    }
    PendingRender pending;
    pending.socket = std::move(std::get<FileDescriptor>(connected));
    const std::optional<PeerIdentity> peer = PeerOf(pending.socket.Get());
    // The socket's peer credentials must show the same effective user; otherwise the document is
    // not sent to it.
    if (!peer || peer->uid != ::geteuid()) {
        return ServiceResult{ServiceOutcome::UseFallback,
                             "the render socket belongs to another user"};
    }
    // This peer pid is the process that EndService kills when the reply times out or is lost.
    pending.service = peer->pid;
    pending.document = document;
    pending.timeoutMs = timeoutMs;
    // The service stops a worker at the time limit and says so; only a
    // service that cannot even do that is given up at the client's own.
    pending.deadline = Clock::now() + std::chrono::milliseconds(timeoutMs) + kServiceAnswerMargin;
    const Request request{Verb::Render, document, pdf, timeoutMs};
    if (platform::TerminationRequested() ||
        !WriteAll(pending.socket.Get(), Frame(EncodeRequest(request)))) {
        // A failed send is recorded rather than returned, so FinishRender treats it as a lost
        // service and ends it.
        pending.sendFailed = true;
    }
    return pending;
}

ServiceResult FinishRender(PendingRender& pending) {
    std::string body;
    ReadResult read = ReadResult::Failed;
    if (!pending.sendFailed) {
        read = ReadFrame(pending.socket.Get(), body, pending.deadline);
    }
    // The socket is closed before any outcome is returned, whichever branch follows.
    pending.socket.Reset();
    if (platform::TerminationRequested()) {
        // Only this client is ending; the service serves others and drops
        // the reply nobody reads.
        return {ServiceOutcome::Failed, "the conversion was stopped before it was rendered"};
    }
    if (read == ReadResult::TimedOut) {
        EndService(pending.service);
        // The limit is shown in whole seconds, so 90500 ms reads as 90 s.
        return {ServiceOutcome::Failed, "the render service did not finish it within " +
                                            std::to_string(pending.timeoutMs / 1000) +
                                            " s; it was stopped"};
    }
    std::optional<Reply> reply;
    if (read == ReadResult::Complete) {
        reply = DecodeReply(body);
    }
    // Closed, Failed and TooLarge reads, as well as undecodable replies, all end up here.
    if (!reply) {
        // It crashed or was killed; whatever it left goes with it.
        EndService(pending.service);
        return {ServiceOutcome::Failed,
                "the render service ended while rendering it (crashed or killed)"};
    }
    switch (reply->code) {
        case ReplyCode::Done:
            return {ServiceOutcome::Rendered, reply->message};
        // CannotLoad and Unavailable let the caller render another way, while a Failed reply fails
        // the job.
        case ReplyCode::CannotLoad:
        case ReplyCode::Unavailable:
            return {ServiceOutcome::UseFallback, reply->message};
        case ReplyCode::Failed:
            break;
    }
    return {ServiceOutcome::Failed, reply->message};
}

ServiceResult RenderWithService(const std::string& document, const std::string& pdf,
                                const std::string& soffice, std::uint32_t timeoutMs) {
    // This is the blocking form, with StartRender and FinishRender called back to back.
    auto started = StartRender(document, pdf, soffice, timeoutMs);
    if (auto* result = std::get_if<ServiceResult>(&started)) {
        return *result;
    }
    return FinishRender(std::get<PendingRender>(started));
}

// Sends a bare verb to a service that is already running and waits up to 30 s for the reply, which
// it returns with the service's pid. Nothing is started or killed here, and any failed step yields
// nothing.
std::optional<ServiceAnswer> AskRunningService(Verb verb) {
    ServicePaths paths;
    std::optional<FileDescriptor> socket = ConnectToRunning(paths);
    if (!socket) {
        return std::nullopt;
    }
    const std::optional<PeerIdentity> peer = PeerOf(socket->Get());
    if (!peer || peer->uid != ::geteuid()) {
        return std::nullopt;
    }
    std::string body;
    if (!WriteAll(socket->Get(), Frame(EncodeRequest(Request{verb, {}, {}}))) ||
        ReadFrame(socket->Get(), body, Clock::now() + std::chrono::seconds(30)) !=
            ReadResult::Complete) {
        return std::nullopt;
    }
    std::optional<Reply> reply = DecodeReply(body);
    if (!reply) {
        return std::nullopt;
    }
    return ServiceAnswer{*reply, peer->pid};
}

}  // namespace office::render
