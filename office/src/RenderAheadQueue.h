#pragma once
// The documents planned by office::RenderAhead, and their renderings in
// progress or waiting to be opened.
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "OfficeSession.h"
#include "platform/FileSystem.h"
#include "render/RenderClient.h"

namespace office {

class RenderAheadQueue {
  public:
    static RenderAheadQueue& Instance();
    ~RenderAheadQueue();

    void Plan(const std::vector<std::string>& documents);

    struct Taken {
        render::ServiceResult result;
        RenderedDocument rendered;  // the private folder and the PDF in it
    };
    // The rendering of `document` made ahead, once the service has answered;
    // nothing when there is none or the document changed since it was
    // copied. Renderings planned before it are dropped.
    std::optional<Taken> Take(const std::string& document);

    // Drops everything (and removes the private folders).
    void Clear();

  private:
    struct Pending {
        std::string document;
        platform::FileStamp stamp;
        std::string folder;
        std::string pdf;
        std::optional<render::PendingRender> request;  // nothing: not sent
        std::optional<render::ServiceResult> result;   // known at once
    };

    void Fill();
    void Drop(Pending& pending);

    std::string m_soffice;
    std::uint32_t m_timeoutMs = kRenderTimeoutMs;
    unsigned m_window = 1;
    std::deque<std::string> m_planned;
    std::deque<Pending> m_pending;
};

// The private copy's name for a document: "document" and its extension.
std::string RenderInputName(const std::string& source);

// SCRIVOLA_RENDER_TIMEOUT_MS where it sets a shorter time, else the default.
std::uint32_t RenderTimeoutMs();

}  // namespace office
