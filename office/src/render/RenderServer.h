#pragma once
// The render service: one process that listens and serves every client at
// once, and a pool of worker processes that render, each with a
// LibreOfficeKit of its own (LibreOfficeKit is single-threaded). A worker
// that hangs or dies costs the one document it was rendering; the pool
// replaces it.
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FileDescriptor.h"
#include "RenderProtocol.h"
#include "ServiceFolder.h"

namespace office::render {

// Turns one document into a PDF.
class DocumentRenderer {
  public:
    virtual ~DocumentRenderer() = default;
    virtual Reply Render(const std::string& document, const std::string& pdf) = 0;
};

// Sets the number of render processes.
inline constexpr char kWorkersVariable[] = "SCRIVOLA_RENDER_WORKERS";

// One per core, at most 8, unless SCRIVOLA_RENDER_WORKERS sets another
// number (at most 64).
unsigned WorkerCountFromEnvironment();

struct ServerLimits {
    std::chrono::milliseconds idle{10 * 60 * 1000};
    // A worker is ended after this many documents or once it holds this
    // much resident memory, and the pool starts a fresh one, so a long
    // session does not grow without end.
    unsigned maxDocuments = 200;
    std::size_t maxResidentBytes = std::size_t{1024} * 1024 * 1024;
    unsigned workers = 1;
    // For a request that names no time limit of its own.
    std::chrono::milliseconds renderTimeout{120 * 1000};
};

// Read from SCRIVOLA_RENDER_IDLE_SECONDS, SCRIVOLA_RENDER_MAX_DOCUMENTS,
// SCRIVOLA_RENDER_MAX_RSS_MB and SCRIVOLA_RENDER_WORKERS where they are set.
ServerLimits LimitsFromEnvironment();

// Resident memory of a process (this one by default).
std::size_t ResidentBytes(pid_t pid = 0);

// Makes a worker's renderer, in the worker process. `slot` numbers the
// workers from 0, so that each can keep a profile of its own.
using RendererFactory = std::function<std::unique_ptr<DocumentRenderer>(unsigned slot)>;

class RenderServer {
  public:
    RenderServer(ServicePaths paths, RendererFactory factory, ServerLimits limits);
    ~RenderServer();
    RenderServer(const RenderServer&) = delete;
    RenderServer& operator=(const RenderServer&) = delete;

    // Takes the socket over from a dead service; false (with a message) when
    // a live one answers there or the socket cannot be made.
    bool Listen(std::string& problem);

    // Serves until idle, stopped, or until its socket is removed or replaced;
    // then answers what is already queued, ends its workers and returns.
    void Run();

  private:
    struct Client;
    struct Worker;

    void StartWorker(unsigned slot);
    void Accept();
    void ReadClient(Client& client);
    void Handle(Client& client, const Request& request);
    void Dispatch();
    void ReadWorker(Worker& worker);
    void WorkerLost(Worker& worker, const std::string& reason);
    void ExpireDeadlines();
    void Answer(std::uint64_t clientId, const Reply& reply);
    Client* FindClient(std::uint64_t id);
    void EndWorkers();
    bool Busy() const;
    std::string Status() const;
    bool OwnsSocket() const;
    void Withdraw();

    ServicePaths m_paths;
    RendererFactory m_factory;
    ServerLimits m_limits;
    int m_listener = -1;
    dev_t m_socketDevice = 0;
    ino_t m_socketInode = 0;
    unsigned m_documents = 0;
    bool m_leaving = false;
    std::uint64_t m_nextClient = 1;
    // Workers that died before they were ready, in a row: LibreOfficeKit
    // that cannot start is not started again and again.
    unsigned m_failedStarts = 0;
    std::vector<std::unique_ptr<Client>> m_clients;
    std::vector<std::unique_ptr<Worker>> m_workers;
    std::deque<std::uint64_t> m_queue;  // clients whose documents wait for a worker
};

}  // namespace office::render
