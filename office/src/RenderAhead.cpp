/*
 * Renders documents ahead of the jobs that will open them, through the render service, with no
 * more requests in flight at once than the window allows. Plan resets the queue and records the
 * documents. Fill copies each eligible document into its own temporary folder, makes the copy
 * read-only and sends it without waiting. Take hands over the rendering of a named document, drops
 * those queued before it and refills the window. A file stamp is taken before copying and compared
 * after copying and again on Take, so a rendering is used only for the file as it then is.
 */
#include "office/RenderAhead.h"

#include <sys/stat.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <system_error>

#include "DocumentFile.h"
#include "RenderAheadQueue.h"
#include "formats/DocumentFormats.h"
#include "platform/DebugLog.h"
#include "platform/Paths.h"
#include "render/RenderServer.h"

namespace office {

namespace {

// What the office applications render; PDF files are re-printed as they are.
bool RenderedByTheService(const std::string& document) {
    // A document whose format is not recognised is not rendered ahead either.
    const std::optional<formats::DocumentFormat> format = formats::FormatOf(document);
    return format && format->family != formats::Family::Pdf &&
           format->family != formats::Family::WebPage;
}

}  // namespace

void RenderAhead(const std::vector<std::string>& documents) {
    RenderAheadQueue::Instance().Plan(documents);
}

RenderAheadQueue& RenderAheadQueue::Instance() {
    static RenderAheadQueue queue;
    // The handler is registered once, after the queue is constructed, so at exit it runs before
    // the queue is destroyed. A second Clear from the destructor finds nothing left to drop.
    static const bool cleanupRegistered =
        std::atexit([] { RenderAheadQueue::Instance().Clear(); }) == 0;
    (void)cleanupRegistered;
    return queue;
}

RenderAheadQueue::~RenderAheadQueue() {
    Clear();
}

void RenderAheadQueue::Plan(const std::vector<std::string>& documents) {
    // A new plan replaces the old one and removes its folders. Without soffice the queue stays
    // empty, so every Take finds nothing.
    Clear();
    const std::optional<std::string> soffice = FindSoffice();
    if (!soffice) {
        return;
    }
    m_soffice = *soffice;
    m_timeoutMs = RenderTimeoutMs();
    // The window caps requests in flight. For example, with a window of 2 and five documents, two
    // are sent now and each Take starts one more.
    m_window = render::WorkerCountFromEnvironment();
    m_planned.assign(documents.begin(), documents.end());
    Fill();
}

void RenderAheadQueue::Fill() {
    while (m_pending.size() < m_window && !m_planned.empty()) {
        Pending pending;
        pending.document = std::move(m_planned.front());
        m_planned.pop_front();
        const std::optional<platform::FileStamp> before = platform::StampOf(pending.document);
        // Skipped documents are not retried here: the job that opens them reports the problem
        // itself.
        if (!RenderedByTheService(pending.document) || !before || !before->isRegularFile ||
            DocumentOpenProblem(pending.document)) {
            continue;  // its job finds out why
        }
        std::optional<std::string> folder = platform::CreateTempDirectory("scrivola-ahead-");
        if (!folder) {
            continue;
        }
        // The service takes absolute paths only; TMPDIR may be relative.
        std::error_code error;
        // Both failure paths after the folder exists must remove it, or it would be left behind.
        const std::filesystem::path absolute = std::filesystem::absolute(*folder, error);
        if (error) {
            platform::RemoveTree(*folder);
            continue;
        }
        pending.folder = absolute.string();
        pending.stamp = *before;
        const std::string copy =
            platform::JoinPath(pending.folder, RenderInputName(pending.document));
        pending.pdf = platform::JoinPath(pending.folder, "document.pdf");
        try {
            CopyDocument(pending.document, copy);
        } catch (const std::exception&) {
            Drop(pending);
            continue;
        }
        // Changed while it was copied: its job renders it.
        if (platform::StampOf(pending.document) != before) {
            Drop(pending);
            continue;
        }
        ::chmod(copy.c_str(), 0400);
        platform::OutputDebugText("render service: rendering ahead " + pending.document + "\n");
        // StartRender either answers at once, for example with a fallback when the service cannot
        // be reached, or leaves a request whose answer Take reads later.
        auto started = render::StartRender(copy, pending.pdf, m_soffice, m_timeoutMs);
        if (auto* result = std::get_if<render::ServiceResult>(&started)) {
            pending.result = *result;
        } else {
            pending.request.emplace(std::move(std::get<render::PendingRender>(started)));
        }
        m_pending.push_back(std::move(pending));
    }
}

std::optional<RenderAheadQueue::Taken> RenderAheadQueue::Take(const std::string& document) {
    std::size_t at = 0;
    while (at < m_pending.size() && m_pending[at].document != document) {
        ++at;
    }
    if (at == m_pending.size()) {
        return std::nullopt;
    }
    // The run went past the ones before it.
    for (std::size_t i = 0; i < at; ++i) {
        Drop(m_pending.front());
        m_pending.pop_front();
    }
    Pending pending = std::move(m_pending.front());
    m_pending.pop_front();
    // This blocks until the service answers or the request's deadline passes.
    if (!pending.result) {
        pending.result = render::FinishRender(*pending.request);
        pending.request.reset();
    }
    // The next one starts on the worker this one leaves.
    Fill();
    // The stamp is from before the copy, so a change made at any time since is caught here, even
    // after rendering succeeded.
    if (platform::StampOf(document) != pending.stamp) {
        platform::OutputDebugText("render service: " + document +
                                  " changed after it was rendered ahead; rendering it again\n");
        Drop(pending);
        return std::nullopt;
    }
    Taken taken;
    taken.result = *pending.result;
    taken.rendered.source = document;
    taken.rendered.folder = pending.folder;
    taken.rendered.pdf = pending.pdf;
    return taken;
}

// Resetting the request closes its socket before the folder it renders into is removed.
void RenderAheadQueue::Drop(Pending& pending) {
    // A request still being rendered is answered into the folder removed
    // here; the service drops the answer nobody reads.
    pending.request.reset();
    if (!pending.folder.empty()) {
        platform::RemoveTree(pending.folder);
        pending.folder.clear();
    }
}

// Planned documents are cleared too, so a later Take or Fill finds nothing until the next Plan.
void RenderAheadQueue::Clear() {
    for (Pending& pending : m_pending) {
        Drop(pending);
    }
    m_pending.clear();
    m_planned.clear();
}

}  // namespace office
