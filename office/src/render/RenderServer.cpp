/*
 * Runs the render service: a single-threaded poll loop in the service process accepts same-user
 * clients on a Unix socket, reads one framed request from each, and queues Render requests for a
 * pool of forked worker processes, each fed over its own socketpair channel. Clients are referred
 * to by id everywhere (queue, worker assignment, answers), so a client that hangs up just makes
 * its answer disappear in FindClient. Each client gets exactly one reply, after which its socket
 * is closed and the loop erases it. Workers are replaced when they crash, time out, or reach their
 * document or memory limit. The service withdraws its socket and drains when idle, signalled,
 * stopped, or displaced.
 */
#include "RenderServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <variant>

#include "DocumentFile.h"
#include "UnixSocket.h"
#include "platform/FileSystem.h"

namespace office::render {

namespace {

using Clock = std::chrono::steady_clock;

// A client has this long to send its request once connected; it delays
// nobody else meanwhile.
constexpr auto kRequestWait = std::chrono::seconds(10);
// How often an idle service looks whether its socket is still there: when its
// folder has been removed nobody can reach it any more.
constexpr auto kSocketCheck = std::chrono::milliseconds(2000);
// Connections beyond this wait in the listening socket's queue.
constexpr std::size_t kMaxClients = 256;
// Workers that die before they are ready, in a row, before the pool gives up.
constexpr unsigned kMaxFailedStarts = 3;
// Caps both the default and the environment's worker count; WorkerCountFromEnvironment clamps to
// it.
constexpr unsigned kMaxWorkers = 64;
// How long EndWorkers lets each worker exit after its channel closes before it is killed.
constexpr auto kWorkerEndWait = std::chrono::seconds(5);
// A worker's first message: LibreOfficeKit is loaded (or failed to load, and
// every request is answered Unavailable).
constexpr char kReady[] = "ready";

// Only set by the signal handler and read by Run; sig_atomic_t keeps the write atomic with respect
// to the handler.
volatile sig_atomic_t g_stopRequested = 0;

void OnStopSignal(int) {
    g_stopRequested = 1;
}

// Reads a positive decimal from the environment; unset, empty, non-numeric, trailing text, out of
// range, or zero all give `fallback`, e.g. "12x" or "0" yield the fallback, "12" yields 12.
unsigned long NumberFrom(const char* name, unsigned long fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') {
        return fallback;
    }
    char* end = nullptr;
    errno = 0;
    const unsigned long value = std::strtoul(text, &end, 10);
    return (errno != 0 || *end != '\0' || value == 0) ? fallback : value;
}

// Whole seconds, rounded down: 1500 ms gives "1".
std::string Seconds(std::uint32_t milliseconds) {
    return std::to_string(milliseconds / 1000);
}

// The length of the frame at the start of `buffer`, once its prefix is there.
std::optional<std::size_t> FrameLength(const std::string& buffer) {
    // Incomplete prefix: the caller keeps reading.
    if (buffer.size() < 4) {
        return std::nullopt;
    }
    std::size_t length = 0;
    for (int i = 0; i < 4; ++i) {
        // Big-endian: bytes 00 00 01 00 give 256.
        length = (length << 8) | static_cast<unsigned char>(buffer[static_cast<std::size_t>(i)]);
    }
    return length;
}

// Reads what is there without waiting; false when the peer has gone.
bool ReadAvailable(int fd, std::string& buffer) {
    // The sockets read here are non-blocking or read with MSG_DONTWAIT, so this drains only what
    // is buffered.
    char chunk[4096];
    for (;;) {
        const ssize_t got = ::recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (got > 0) {
            buffer.append(chunk, static_cast<std::size_t>(got));
            // Stops early once more than one maximum frame is buffered, so a flooding peer cannot
            // grow the buffer without bound.
            if (buffer.size() > 4 + kMaxMessageBytes) {
                return true;  // the caller refuses it by its length
            }
            continue;
        }
        if (got == 0) {
            return false;
        }
        if (errno == EINTR) {
            continue;
        }
        // An empty socket means the peer is still there; any other error counts as gone.
        return errno == EAGAIN || errno == EWOULDBLOCK;
    }
}

// Polls every 10 ms for the child to exit; after `wait` it is killed and reaped with a blocking
// wait, so no zombie is left either way.
void ReapWithin(pid_t pid, std::chrono::milliseconds wait) {
    const auto deadline = Clock::now() + wait;
    while (::waitpid(pid, nullptr, WNOHANG) == 0) {
        if (Clock::now() >= deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// The worker process: loads its renderer, says it is ready, then renders
// one request after another until the service closes its end.
[[noreturn]] void WorkerMain(int channel, unsigned slot, const ServicePaths& paths,
                             const RendererFactory& factory) {
    // LibreOffice's own temporary files go where the next service, or the
    // service that ends this worker, finds and removes them.
    const std::string temp = ServiceTempFolder(paths, ::getpid());
    ::mkdir(temp.c_str(), 0700);
    ::setenv("TMPDIR", temp.c_str(), 1);
    // A failed load still yields a renderer here, which answers Unavailable per the protocol
    // comment above.
    std::unique_ptr<DocumentRenderer> renderer = factory(slot);
    // The ready frame is what ReadWorker waits for before it hands this worker any document.
    bool serving = WriteAll(channel, Frame(kReady));
    while (serving) {
        std::string body;
        // The year-long deadline means in effect wait for ever; the loop ends only when the
        // service closes the channel or the read fails.
        if (ReadFrame(channel, body, Clock::now() + std::chrono::hours(24 * 365)) !=
            ReadResult::Complete) {
            break;
        }
        auto decoded = DecodeRequest(body);
        // Undecodable requests still get a reply, so the service's one-reply-per-document
        // bookkeeping stays in step.
        Reply reply{ReplyCode::Failed, "malformed request"};
        if (auto* request = std::get_if<Request>(&decoded); request != nullptr) {
            reply = renderer->Render(request->document, request->pdf);
        }
        serving = WriteAll(channel, Frame(EncodeReply(reply)));
    }
    // _exit skips atexit handlers, so stdio buffers are flushed by hand first.
    platform::RemoveTree(temp);
    // LibreOfficeKit's teardown can crash in the exit handlers.
    std::fflush(nullptr);
    ::_exit(0);
}

}  // namespace

// One connection; `id` starts at 1 (m_nextClient), which lets 0 mean no client in Worker::client.
struct RenderServer::Client {
    std::uint64_t id = 0;
    FileDescriptor socket;
    std::string input;
    Clock::time_point deadline;  // for its request
    // Once set, further input is discarded and the socket is watched only for hangup.
    bool waiting = false;        // its request is taken; the answer is pending
    Request request;
};

// One pool slot; the record is reused across restarts, and `pid` -1 marks a slot with no live
// process.
struct RenderServer::Worker {
    unsigned slot = 0;
    pid_t pid = -1;
    FileDescriptor channel;
    bool ready = false;
    std::string input;
    std::uint64_t client = 0;  // whose document it renders; 0 when idle
    std::string document;
    std::uint32_t timeoutMs = 0;
    Clock::time_point deadline;
    // Documents finished by this process, checked against maxDocuments to recycle it.
    unsigned documents = 0;

    bool Alive() const { return pid > 0; }
    // Only a worker that has sent its ready frame and has no document may be given one.
    bool Idle() const { return Alive() && ready && client == 0; }
};

unsigned WorkerCountFromEnvironment() {
    // hardware_concurrency may report 0, hence the floor of 1; 16 cores give a default of 8, and a
    // variable of 100 is clamped to 64.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const unsigned long count = NumberFrom(kWorkersVariable, std::min(cores, 8u));
    return static_cast<unsigned>(std::min<unsigned long>(count, kMaxWorkers));
}

ServerLimits LimitsFromEnvironment() {
    ServerLimits limits;
    limits.idle = std::chrono::seconds(
        NumberFrom("SCRIVOLA_RENDER_IDLE_SECONDS",
                   static_cast<unsigned long>(
                       std::chrono::duration_cast<std::chrono::seconds>(limits.idle).count())));
    limits.maxDocuments =
        static_cast<unsigned>(NumberFrom("SCRIVOLA_RENDER_MAX_DOCUMENTS", limits.maxDocuments));
    // Set in MiB and stored in bytes: the default 1024 MiB stays 1073741824 bytes.
    limits.maxResidentBytes =
        NumberFrom("SCRIVOLA_RENDER_MAX_RSS_MB", limits.maxResidentBytes / (1024 * 1024)) * 1024 *
        1024;
    limits.workers = WorkerCountFromEnvironment();
    return limits;
}

std::size_t ResidentBytes(pid_t pid) {
    // Reads /proc statm; its second field is resident pages. If the file cannot be read, both
    // fields stay 0 and the result is 0.
    std::ifstream statm(pid > 0 ? "/proc/" + std::to_string(pid) + "/statm" : "/proc/self/statm");
    std::size_t size = 0;
    std::size_t resident = 0;
    statm >> size >> resident;
    return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

RenderServer::RenderServer(ServicePaths paths, RendererFactory factory, ServerLimits limits)
    : m_paths(std::move(paths)), m_factory(std::move(factory)), m_limits(limits) {}

RenderServer::~RenderServer() {
    EndWorkers();
    if (m_listener >= 0) {
        ::close(m_listener);
    }
}

// Must succeed before Run, which polls m_listener.
bool RenderServer::Listen(std::string& problem) {
    FileDescriptor listener = ListenAt(m_paths.socket);
    // EADDRINUSE with a socket that accepts a connection means a live service; one that refuses is
    // a stale file.
    if (!listener.IsValid() && errno == EADDRINUSE) {
        if (ConnectTo(m_paths.socket).IsValid()) {
            problem = "a render service already answers at " + m_paths.socket;
            return false;
        }
        // Left over by a service that died.
        ::unlink(m_paths.socket.c_str());
        listener = ListenAt(m_paths.socket);
    }
    if (!listener.IsValid()) {
        problem = "cannot listen at " + m_paths.socket + ": " + std::strerror(errno);
        return false;
    }
    // The socket's device and inode identify it later in OwnsSocket, so a replacement at the same
    // path is recognised.
    struct stat status {};
    if (::stat(m_paths.socket.c_str(), &status) == 0) {
        m_socketDevice = status.st_dev;
        m_socketInode = status.st_ino;
    }
    // Non-blocking so Accept can drain every pending connection and stop at EAGAIN.
    m_listener = listener.Release();
    ::fcntl(m_listener, F_SETFL, ::fcntl(m_listener, F_GETFL) | O_NONBLOCK);

    // The handler only sets a flag; a blocked poll returns with EINTR and the loop sees the flag
    // on its next pass.
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGHUP, &action, nullptr);
    ::signal(SIGPIPE, SIG_IGN);
    // With SIGPIPE ignored, writes to a departed client or worker fail with an error instead of
    // ending the service.
    return true;
}

// Reuses the record of this slot or appends one, then resets it; if socketpair or fork fails the
// slot stays not Alive, and WorkerLost or Handle see that.
void RenderServer::StartWorker(unsigned slot) {
    Worker* worker = nullptr;
    for (auto& candidate : m_workers) {
        if (candidate->slot == slot) {
            worker = candidate.get();
        }
    }
    if (worker == nullptr) {
        m_workers.push_back(std::make_unique<Worker>());
        worker = m_workers.back().get();
        worker->slot = slot;
    }
    *worker = Worker{};
    worker->slot = slot;
    int ends[2];
    // CLOEXEC on both ends; the child's end is duplicated to 3 below.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
        return;
    }
    const pid_t service = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // A worker never outlives its service, even one stuck in a document.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // Covers the service dying between fork and prctl, when the death signal would never come.
        if (::getppid() != service) {
            ::_exit(0);
        }
        for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
            ::signal(signal, SIG_DFL);
        }
        // Nothing of the service's but its own channel: a client's socket
        // held here would outlive the service.
        if (ends[1] != 3) {
            ::dup2(ends[1], 3);
        }
        ::close_range(4, ~0U, 0);
        // Never returns: WorkerMain ends with _exit.
        WorkerMain(3, slot, m_paths, m_factory);
    }
    ::close(ends[1]);
    // The service's copy of the child's end is closed first, so the channel reads end-of-file as
    // soon as the worker dies.
    if (pid < 0) {
        ::close(ends[0]);
        return;
    }
    // The channel is made non-blocking so ReadAvailable in the loop never stalls on a worker.
    worker->pid = pid;
    worker->channel.Reset(ends[0]);
    ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
}

// Each pass: decide whether to leave, poll the listener, clients and workers until the nearest
// deadline, handle what is ready, expire deadlines, drop closed clients, and hand queued documents
// to idle workers.
void RenderServer::Run() {
    // At least one worker even when the limit says 0.
    for (unsigned slot = 0; slot < std::max(1u, m_limits.workers); ++slot) {
        StartWorker(slot);
    }
    auto lastRequest = Clock::now();
    for (;;) {
        if (!m_leaving && (g_stopRequested || !OwnsSocket() ||
                           (!Busy() && Clock::now() >= lastRequest + m_limits.idle))) {
            // New clients start a fresh service from here on; those already
            // connected are answered first.
            m_leaving = true;
            Withdraw();
        }
        // A leaving service still finishes every connected and queued client before it ends.
        if (m_leaving && !Busy()) {
            // Connections that came before the socket was withdrawn.
            Accept();
            if (!Busy()) {
                break;
            }
        }

        std::vector<pollfd> entries;
        std::vector<Client*> polledClients;
        std::vector<Worker*> polledWorkers;
        // At the client cap the listener is left out of the poll so connections stay in the kernel
        // queue.
        if (m_clients.size() < kMaxClients) {
            entries.push_back({m_listener, POLLIN, 0});
        }
        // The wake time is the earliest of the socket check, the idle limit, unsent-request
        // deadlines and render deadlines.
        auto wake = Clock::now() + kSocketCheck;
        if (!m_leaving && !Busy()) {
            wake = std::min(wake, lastRequest + m_limits.idle);
        }
        for (const auto& client : m_clients) {
            // A waiting client is watched for hanging up.
            entries.push_back({client->socket.Get(), POLLIN, 0});
            polledClients.push_back(client.get());
            if (!client->waiting) {
                wake = std::min(wake, client->deadline);
            }
        }
        for (const auto& worker : m_workers) {
            if (worker->Alive()) {
                entries.push_back({worker->channel.Get(), POLLIN, 0});
                polledWorkers.push_back(worker.get());
                if (worker->client != 0) {
                    wake = std::min(wake, worker->deadline);
                }
            }
        }
        // Adds 1 ms because the cast truncates: a deadline 1.5 ms away becomes 1 ms and would wake
        // just before it; capped at 2000 ms to match kSocketCheck.
        const auto waitMs = std::max<long long>(
            0,
            std::chrono::duration_cast<std::chrono::milliseconds>(wake - Clock::now()).count() + 1);
        const int ready =
            ::poll(entries.data(), entries.size(), static_cast<int>(std::min(waitMs, 2000LL)));
        if (ready < 0 && errno != EINTR) {
            break;
        }
        if (ready > 0) {
            std::size_t at = 0;
            // Repeats the same check so that `at` indexes entries in the order they were built:
            // listener, then clients, then workers.
            if (m_clients.size() < kMaxClients) {
                if (entries[at].revents != 0) {
                    Accept();
                    lastRequest = Clock::now();
                }
                ++at;
            }
            for (Client* client : polledClients) {
                if (entries[at++].revents != 0) {
                    ReadClient(*client);
                }
            }
            for (Worker* worker : polledWorkers) {
                if (entries[at++].revents != 0) {
                    ReadWorker(*worker);
                }
            }
        }
        // Runs even after a timeout with no events, since poll returning 0 means a deadline has
        // passed.
        ExpireDeadlines();
        // Clients answered or gone.
        std::erase_if(m_clients, [](const auto& client) { return !client->socket.IsValid(); });
        // Runs last so workers freed or restarted in this pass, and requests taken in it, meet at
        // once.
        Dispatch();
        if (Busy()) {
            lastRequest = Clock::now();
        }
    }
    Withdraw();
    EndWorkers();
    ::close(m_listener);
    m_listener = -1;
}

void RenderServer::Accept() {
    // Stops at the cap or when accept fails, normally with EAGAIN once the queue is empty.
    while (m_clients.size() < kMaxClients) {
        FileDescriptor connection(
            ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!connection.IsValid()) {
            if (errno == EINTR) {
                continue;
            }
            return;
        }
        const std::optional<PeerIdentity> peer = PeerOf(connection.Get());
        // Only peers with this process's effective uid are served; others are dropped without a
        // reply.
        if (!peer || peer->uid != ::geteuid()) {
            continue;  // not ours to serve; no answer at all
        }
        auto client = std::make_unique<Client>();
        client->id = m_nextClient++;
        client->socket = std::move(connection);
        client->deadline = Clock::now() + kRequestWait;
        m_clients.push_back(std::move(client));
    }
}

void RenderServer::ReadClient(Client& client) {
    // Reads first even for a waiting client, which is how its hangup is seen.
    const bool open = ReadAvailable(client.socket.Get(), client.input);
    if (client.waiting) {
        client.input.clear();  // nothing more is asked on this connection
        if (!open) {
            // Nobody waits for this document any more. One being rendered
            // is finished all the same; its answer is dropped.
            std::erase(m_queue, client.id);
            client.socket.Reset();
        }
        return;
    }
    const std::optional<std::size_t> length = FrameLength(client.input);
    // Refused from the prefix alone, before the body arrives.
    if (length && *length > kMaxMessageBytes) {
        Answer(client.id, {ReplyCode::Failed, "request too large"});
        return;
    }
    // A partial frame waits for more, unless the peer has gone, when it is dropped without a
    // reply.
    if (!length || client.input.size() < 4 + *length) {
        if (!open) {
            client.socket.Reset();
        }
        return;
    }
    auto decoded = DecodeRequest(std::string_view(client.input).substr(4, *length));
    if (auto* problem = std::get_if<std::string>(&decoded)) {
        Answer(client.id, {ReplyCode::Failed, *problem});
        return;
    }
    Handle(client, std::get<Request>(decoded));
}

// Status and Stop are answered at once; Render is checked and then queued, answered later by
// ReadWorker or WorkerLost.
void RenderServer::Handle(Client& client, const Request& request) {
    switch (request.verb) {
        case Verb::Status:
            Answer(client.id, {ReplyCode::Done, Status()});
            return;
        case Verb::Stop:
            Answer(client.id, {ReplyCode::Done, "stopping"});
            if (!m_leaving) {
                m_leaving = true;
                // The socket is withdrawn but clients already connected are still served; Run ends
                // once none is busy.
                Withdraw();
            }
            return;
        case Verb::Render:
            break;
    }
    // Documents the service cannot open are refused before any worker is spent on them.
    if (std::optional<std::string> problem = DocumentOpenProblem(request.document)) {
        Answer(client.id, {ReplyCode::Failed, *problem});
        return;
    }
    const bool anyWorker = std::any_of(m_workers.begin(), m_workers.end(),
                                       [](const auto& worker) { return worker->Alive(); });
    // With no live worker the request would never be taken from the queue, so it is answered now.
    if (!anyWorker) {
        Answer(client.id, {ReplyCode::Unavailable, "LibreOfficeKit could not be started"});
        return;
    }
    client.waiting = true;
    client.request = request;
    client.input.clear();
    m_queue.push_back(client.id);
}

// Assigns queued clients in order to each idle worker; a worker leaves the inner loop as soon as
// it is busy or replaced.
void RenderServer::Dispatch() {
    for (const auto& worker : m_workers) {
        while (worker->Idle() && !m_queue.empty()) {
            const std::uint64_t id = m_queue.front();
            m_queue.pop_front();
            Client* client = FindClient(id);
            if (client == nullptr) {
                // The client hung up or was answered meanwhile.
                continue;
            }
            Request request = client->request;
            const std::uint32_t timeoutMs =
                request.timeoutMs != 0 ? request.timeoutMs
                                       : static_cast<std::uint32_t>(m_limits.renderTimeout.count());
            if (!WriteAll(worker->channel.Get(), Frame(EncodeRequest(request)))) {
                // Back at the front so the client keeps its place for the next worker;
                // worker->client is still 0, so WorkerLost sends no reply for it.
                m_queue.push_front(id);
                WorkerLost(*worker, {});
                continue;
            }
            worker->client = id;
            worker->document = request.document;
            worker->timeoutMs = timeoutMs;
            worker->deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        }
    }
}

// Consumes every complete frame buffered from the worker; the first is the ready frame, each later
// one answers the document assigned to it.
void RenderServer::ReadWorker(Worker& worker) {
    const bool open = ReadAvailable(worker.channel.Get(), worker.input);
    for (;;) {
        const std::optional<std::size_t> length = FrameLength(worker.input);
        if (!length || worker.input.size() < 4 + *length) {
            break;
        }
        const std::string body = worker.input.substr(4, *length);
        worker.input.erase(0, 4 + *length);
        if (!worker.ready) {
            worker.ready = body == kReady;
            // Any first frame resets the run of failed starts.
            m_failedStarts = 0;
            continue;
        }
        if (worker.client == 0) {
            // Frames with no document assigned are discarded.
            continue;
        }
        const std::optional<Reply> reply = DecodeReply(body);
        ++m_documents;
        // A reply whose client has gone is dropped by Answer.
        Answer(worker.client, reply ? *reply : Reply{ReplyCode::Failed, "malformed reply"});
        worker.client = 0;
        worker.document.clear();
        // Its share done: replaced before it is given another document.
        if (++worker.documents >= m_limits.maxDocuments ||
            ResidentBytes(worker.pid) > m_limits.maxResidentBytes) {
            WorkerLost(worker, {});
            // The record now belongs to the replacement, so any remaining input from the old
            // process is not parsed.
            return;
        }
    }
    if (!open) {
        // The reasons end up on the converter's failure line, which names the
        // document (the client's own name for it, not our private copy).
        WorkerLost(worker, "LibreOffice ended while rendering it (crashed or killed)");
    }
}

// Kills and reaps the worker, removes its temporary folder, fails its current document with
// `reason`, and restarts the slot unless the service is leaving with nothing queued or starts keep
// failing.
void RenderServer::WorkerLost(Worker& worker, const std::string& reason) {
    if (!worker.Alive()) {
        return;
    }
    ::kill(worker.pid, SIGKILL);
    ::waitpid(worker.pid, nullptr, 0);
    platform::RemoveTree(ServiceTempFolder(m_paths, worker.pid));
    if (worker.client != 0) {
        ++m_documents;
        Answer(worker.client, {ReplyCode::Failed, reason});
    }
    // A worker that never sent its ready frame counts toward kMaxFailedStarts; three in a row stop
    // restarts.
    if (!worker.ready) {
        ++m_failedStarts;
    }
    const unsigned slot = worker.slot;
    worker = Worker{};
    worker.slot = slot;
    // While leaving, a worker is still restarted if documents remain queued, so they are still
    // answered.
    if ((!m_leaving || !m_queue.empty()) && m_failedStarts < kMaxFailedStarts) {
        StartWorker(slot);
        return;
    }
    const bool anyWorker = std::any_of(m_workers.begin(), m_workers.end(),
                                       [](const auto& other) { return other->Alive(); });
    // With no worker left, queued clients would wait for ever; each gets Unavailable.
    if (!anyWorker) {
        while (!m_queue.empty()) {
            const std::uint64_t id = m_queue.front();
            m_queue.pop_front();
            Answer(id, {ReplyCode::Unavailable, "LibreOfficeKit could not be started"});
        }
    }
}

void RenderServer::ExpireDeadlines() {
    const auto now = Clock::now();
    for (const auto& client : m_clients) {
        // Clients that connected but never sent a full request within kRequestWait are closed.
        if (!client->waiting && client->socket.IsValid() && now >= client->deadline) {
            client->socket.Reset();  // never sent its request: no answer
        }
    }
    for (const auto& worker : m_workers) {
        // The timeout is the request's own or the default set in Dispatch, e.g. 120000 ms gives
        // "120 s" in the reason.
        if (worker->Alive() && worker->client != 0 && now >= worker->deadline) {
            // Only this worker goes; the others render on.
            WorkerLost(*worker, "LibreOffice did not finish it within " +
                                    Seconds(worker->timeoutMs) + " s; it was stopped");
        }
    }
}

// Every answer closes the connection: one reply per client, and the closed socket makes Run erase
// it.
void RenderServer::Answer(std::uint64_t clientId, const Reply& reply) {
    Client* client = FindClient(clientId);
    if (client == nullptr) {
        return;
    }
    // A reply fits the socket's buffer; a client that does not read it
    // loses it rather than holding up the others.
    const std::string frame = Frame(EncodeReply(reply));
    ::send(client->socket.Get(), frame.data(), frame.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    client->socket.Reset();
}

RenderServer::Client* RenderServer::FindClient(std::uint64_t id) {
    for (const auto& client : m_clients) {
        // A closed socket counts as gone, so nothing is answered twice.
        if (client->id == id && client->socket.IsValid()) {
            return client.get();
        }
    }
    return nullptr;
}

// Closing channels first lets all workers wind down together; each is then given kWorkerEndWait
// before SIGKILL.
void RenderServer::EndWorkers() {
    // Each worker ends when its channel closes.
    for (const auto& worker : m_workers) {
        worker->channel.Reset();
    }
    for (const auto& worker : m_workers) {
        if (worker->Alive()) {
            ReapWithin(worker->pid, kWorkerEndWait);
            platform::RemoveTree(ServiceTempFolder(m_paths, worker->pid));
            worker->pid = -1;
        }
    }
}

// A client that has connected but not yet sent its request also counts, which keeps the idle limit
// and leaving from cutting it off.
bool RenderServer::Busy() const {
    return !m_clients.empty() || !m_queue.empty() ||
           std::any_of(m_workers.begin(), m_workers.end(),
                       [](const auto& worker) { return worker->client != 0; });
}

std::string RenderServer::Status() const {
    // Sums the service's own resident memory with each live worker's.
    std::size_t resident = ResidentBytes();
    std::string workers;
    for (const auto& worker : m_workers) {
        if (worker->Alive()) {
            resident += ResidentBytes(worker->pid);
            workers += (workers.empty() ? "" : " ") + std::to_string(worker->pid) +
                       (worker->client != 0 ? " (rendering)" : "");
        }
    }
    return "pid " + std::to_string(::getpid()) + ", workers " + workers + ", " +
           std::to_string(m_documents) + " documents, resident " + std::to_string(resident / 1024) +
           " KiB, socket " + m_paths.socket;
}

// False when the path is gone, e.g. its folder removed, or now holds another service's socket.
bool RenderServer::OwnsSocket() const {
    struct stat status {};
    return ::stat(m_paths.socket.c_str(), &status) == 0 && status.st_dev == m_socketDevice &&
           status.st_ino == m_socketInode;
}

void RenderServer::Withdraw() {
    // Only our own socket: a fresh service may already have replaced it.
    if (OwnsSocket()) {
        ::unlink(m_paths.socket.c_str());
    }
}

}  // namespace office::render
