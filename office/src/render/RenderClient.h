#pragma once
// The office servers' side of the render service: ask the user's service
// for a PDF, starting it when none answers, and stop it when it runs out of
// time.
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "FileDescriptor.h"

#include "RenderProtocol.h"

namespace office::render {

// Sets the render time-out in milliseconds (tests).
inline constexpr char kTimeoutVariable[] = "SCRIVOLA_RENDER_TIMEOUT_MS";

enum class ServiceOutcome {
    Rendered,
    Failed,       // the job fails; message says why
    UseFallback,  // the service cannot render this; message says why
};

struct ServiceResult {
    ServiceOutcome outcome = ServiceOutcome::Failed;
    std::string message;
};

// Renders `document` into `pdf` (both absolute). `soffice` locates
// LibreOffice's program folder.
ServiceResult RenderWithService(const std::string& document, const std::string& pdf,
                                const std::string& soffice, std::uint32_t timeoutMs);

// A request sent to the service, its answer still to be read.
struct PendingRender {
    FileDescriptor socket;
    pid_t service = -1;
    std::string document;
    std::uint32_t timeoutMs = 0;
    std::chrono::steady_clock::time_point deadline;
    bool sendFailed = false;
};

// Sends the request without waiting for the answer (started the service
// when none answered); or the outcome at once when the service cannot be
// asked.
std::variant<PendingRender, ServiceResult> StartRender(const std::string& document,
                                                       const std::string& pdf,
                                                       const std::string& soffice,
                                                       std::uint32_t timeoutMs);

// Waits for the answer to a request StartRender sent.
ServiceResult FinishRender(PendingRender& pending);

struct ServiceAnswer {
    Reply reply;
    pid_t pid = -1;
};

// Asks the running service, without starting one; nothing when none answers.
std::optional<ServiceAnswer> AskRunningService(Verb verb);

// Kills the process group of the service `pid` (only when that process is
// the leader of its group; the process alone otherwise), waits for it to end
// and removes its temporary folder.
void EndService(pid_t pid);

}  // namespace office::render
