/*
 * Turns documents into PDFs for one automated application and keeps each result on disk until it
 * is closed. Start finds soffice and reads the timeout once. Render checks the file, takes a
 * result rendered ahead when a good one is waiting, and otherwise copies the document into a new
 * numbered folder under a work directory made on first use, then renders the copy through the
 * render service or, failing that, through soffice --convert-to. Open adds each rendered document
 * to a list that ActiveDocument, Close, CloseAll and Quit work on. After Quit, every call that
 * checks the session throws.
 */
#include "OfficeSession.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "DocumentFile.h"
#include "RenderAheadQueue.h"
#include "office/ServerFailure.h"
#include "platform/Automation.h"
#include "platform/DebugLog.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Termination.h"
#include "render/RenderClient.h"

namespace office {

using platform::automation::AutomationError;

namespace {

// One line on the debug channel for each reason the service was passed by;
// a machine without LibreOfficeKit would otherwise repeat it per document.
void NoteFallback(const std::string& reason) {
    // Static, so it is shared by every session in the process, and only the latest reason is kept:
    // reasons A, B, A print three lines.
    static std::string lastReason;
    if (reason != lastReason) {
        platform::OutputDebugText("render service not used (" + reason +
                                  "); rendering with soffice --convert-to\n");
        lastReason = reason;
    }
}

// A run asked to end stops LibreOffice too: then the document is not at fault.
std::string UnlessStopped(std::string reason) {
    // Checked when the failure is reported, so a stop that arrives during rendering turns a
    // timeout or a missing PDF into this message.
    return platform::TerminationRequested() ? "the conversion was stopped before it was rendered"
                                            : std::move(reason);
}

void MakeFolder(const std::string& path) {
    std::error_code error;
    // A folder that already exists also makes create_directory return false, so this throws rather
    // than reuse a folder; each document folder is meant to be new.
    if (!std::filesystem::create_directory(path, error)) {
        throw AutomationError(platform::automation::DISP_E_EXCEPTION,
                              "cannot create " + path + ": " + error.message());
    }
}

}  // namespace

// LibreOffice names its output after the input's base name; a private copy
// named "document" keeps spaces, quotes and other characters out of the
// command line and makes the output name known. The extension tells
// LibreOffice which import filter to try first.
std::string RenderInputName(const std::string& source) {
    // The extension keeps its dot, so "Report.DOCX" gives ".docx".
    const std::string extension = platform::ToLowerAscii(platform::SplitPath(source).extension);
    // Between 2 and 9 characters with the dot, that is 1 to 8 letters or digits: ".docx" gives
    // "document.docx", while ".tar-gz" (a '-') or a longer extension gives plain "document".
    bool plain = extension.size() >= 2 && extension.size() <= 9;
    for (std::size_t i = 1; plain && i < extension.size(); ++i) {
        const char c = extension[i];
        plain = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    }
    return plain ? "document" + extension : "document";
}

std::uint32_t RenderTimeoutMs() {
    const char* text = std::getenv(render::kTimeoutVariable);
    if (text == nullptr || *text == '\0') {
        return kRenderTimeoutMs;
    }
    char* end = nullptr;
    // The variable can only shorten the timeout. "5000" gives 5000. "abc" stops at 'a', and "0" is
    // zero, so both give the default. "-5" wraps to a huge unsigned value, and an overflow gives
    // ULONG_MAX; both are above the ceiling and fall back too.
    const unsigned long value = std::strtoul(text, &end, 10);
    return (*end != '\0' || value == 0 || value > kRenderTimeoutMs)
               ? kRenderTimeoutMs
               : static_cast<std::uint32_t>(value);
}

std::shared_ptr<OfficeSession> OfficeSession::Start(const std::string& application) {
    std::optional<std::string> soffice = FindSoffice();
    if (!soffice) {
        // A missing LibreOffice is reported with the class-not-registered code rather than the
        // generic exception code, as if the application were not installed.
        throw ServerFailure(
            {"start " + application, "", "LibreOffice is not installed (no soffice program)"},
            platform::automation::REGDB_E_CLASSNOTREG);
    }
    return std::make_shared<OfficeSession>(application, std::move(*soffice), RenderTimeoutMs());
}

OfficeSession::OfficeSession(std::string application, std::string soffice,
                             std::uint32_t renderTimeoutMs)
    : m_application(std::move(application)),
      m_soffice(std::move(soffice)),
      m_renderTimeoutMs(renderTimeoutMs) {}

// Removes the work directory and every open document's folder even when the client never called
// Quit; a second Quit finds nothing left to do.
OfficeSession::~OfficeSession() {
    Quit();
}

// Made on the first render only, so a session that never renders leaves nothing in the temp
// folder.
const std::string& OfficeSession::EnsureWorkDirectory() {
    if (m_workDirectory.empty()) {
        std::optional<std::string> folder = platform::CreateTempDirectory("scrivola-office-");
        if (!folder) {
            throw AutomationError(
                platform::automation::DISP_E_EXCEPTION,
                "cannot create a temporary folder in " + platform::TempDirectory());
        }
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(*folder, error);
        // Made absolute so that paths handed to LibreOffice do not depend on the current folder;
        // if that fails, the path as created is kept.
        m_workDirectory = error ? *folder : absolute.string();
        // The fallback's own LibreOffice profile, used by RenderCopy.
        MakeFolder(platform::JoinPath(m_workDirectory, "profile"));
    }
    return m_workDirectory;
}

void OfficeSession::RenderCopy(const std::string& copy, const std::string& pdf,
                               const std::string& document) {
    // Read-only, so that LibreOffice opens it read-only.
    ::chmod(copy.c_str(), 0400);
    const render::ServiceResult service =
        render::RenderWithService(copy, pdf, m_soffice, m_renderTimeoutMs);
    // Three outcomes: Rendered returns, Failed throws at once because the service reached a
    // verdict on the document, and any other outcome falls back to soffice.
    if (service.outcome == render::ServiceOutcome::Rendered) {
        platform::OutputDebugText("render service: " + document + ": " + service.message + "\n");
        return;
    }
    if (service.outcome == render::ServiceOutcome::Failed) {
        platform::OutputDebugText("render service: " + document + ": " + service.message + "\n");
        throw ServerFailure({"render", document, service.message});
    }
    NoteFallback(service.message);
    RenderRequest request;
    request.soffice = m_soffice;
    request.profileDirectory = platform::JoinPath(m_workDirectory, "profile");
    request.document = copy;
    // soffice names its output after the copy's base name, which RenderInputName fixes as
    // "document", so the output lands at `pdf` ("document.pdf" in the same folder).
    request.outputDirectory = std::filesystem::path(pdf).parent_path().string();
    request.timeoutMs = m_renderTimeoutMs;
    const RenderRun run = RunSoffice(request);
    if (run.outcome == RenderOutcome::TimedOut) {
        throw ServerFailure({"render", document,
                             UnlessStopped("LibreOffice did not finish it within " +
                                           std::to_string(m_renderTimeoutMs / 1000) + " s")});
    }
    // Any other outcome returns normally; Render then decides success by whether a non-empty PDF
    // exists.
    if (run.outcome == RenderOutcome::NotStarted) {
        throw ServerFailure({"render", document, "LibreOffice could not be started"});
    }
}

RenderedDocument OfficeSession::Render(const std::string& document) {
    CheckRunning();
    // Checked before the render-ahead queue, so a file that has since become unreadable is refused
    // even if a rendering of it is waiting.
    if (std::optional<std::string> problem = DocumentOpenProblem(document)) {
        throw ServerFailure({"open", document, *problem});
    }
    if (std::optional<RenderAheadQueue::Taken> ahead =
            RenderAheadQueue::Instance().Take(document)) {
        const render::ServiceResult& service = ahead->result;
        if (service.outcome != render::ServiceOutcome::UseFallback) {
            platform::OutputDebugText("render service: " + document + ": " + service.message +
                                      "\n");
        }
        const std::optional<platform::FileStatus> status =
            platform::GetFileStatus(ahead->rendered.pdf);
        // A rendering ahead is used only if the service reported success and its PDF is a
        // non-empty regular file.
        if (service.outcome == render::ServiceOutcome::Rendered && status && !status->isDirectory &&
            status->size > 0) {
            return ahead->rendered;
        }
        // Any other result's folder is removed. Failed throws without trying again; any other
        // outcome goes on to render here.
        Discard(ahead->rendered);
        if (service.outcome == render::ServiceOutcome::Failed) {
            throw ServerFailure({"render", document, service.message});
        }
        // Not for the service: rendered here, by the fallback where need be.
    }
    const std::string& work = EnsureWorkDirectory();
    RenderedDocument rendered;
    rendered.source = document;
    // The counter only grows, so folders are document1, document2 and so on, and none is reused
    // within a session.
    rendered.folder = platform::JoinPath(work, "document" + std::to_string(++m_renderCount));
    MakeFolder(rendered.folder);
    try {
        const std::string inputName = RenderInputName(document);
        const std::string copy = platform::JoinPath(rendered.folder, inputName);
        CopyDocument(document, copy);

        rendered.pdf = platform::JoinPath(rendered.folder, "document.pdf");
        RenderCopy(copy, rendered.pdf, document);
        // Only the copy is deleted on success; on any throw the whole folder goes.
        platform::DeleteFile(copy);
        const std::optional<platform::FileStatus> status = platform::GetFileStatus(rendered.pdf);
        // soffice can exit without writing a PDF when no filter imports the document, so a missing
        // or empty PDF counts as a failure to open it.
        if (!status || status->isDirectory || status->size == 0) {
            throw ServerFailure(
                {"render", document, UnlessStopped("LibreOffice cannot open this document")});
        }
    } catch (const ServerFailure&) {
        platform::RemoveTree(rendered.folder);
        throw;
    } catch (const AutomationError& error) {
        // The private copy could not be made.
        platform::RemoveTree(rendered.folder);
        // Inside the try, only CopyDocument throws a plain AutomationError.
        throw ServerFailure({"copy", document, error.what()});
    } catch (...) {
        platform::RemoveTree(rendered.folder);
        throw;
    }
    return rendered;
}

void OfficeSession::Discard(const RenderedDocument& document) {
    if (!document.folder.empty()) {
        platform::RemoveTree(document.folder);
    }
}

OfficeSession::DocumentHandle OfficeSession::Open(const std::string& document) {
    // Render throws before anything is added, so a failed document is never in the list.
    auto rendered = std::make_shared<const RenderedDocument>(Render(document));
    m_openDocuments.push_back(rendered);
    return rendered;
}

void OfficeSession::Close(const DocumentHandle& document) {
    CheckRunning();
    // Handles are compared by pointer, so a handle already closed, or one from another session, is
    // reported as not open.
    const auto open = std::find(m_openDocuments.begin(), m_openDocuments.end(), document);
    if (open == m_openDocuments.end()) {
        throw AutomationError(platform::automation::DISP_E_EXCEPTION,
                              m_application + ": the document is not open");
    }
    Discard(**open);
    m_openDocuments.erase(open);
}

void OfficeSession::CloseAll() {
    CheckRunning();
    for (const DocumentHandle& document : m_openDocuments) {
        Discard(*document);
    }
    m_openDocuments.clear();
}

OfficeSession::DocumentHandle OfficeSession::ActiveDocument() const {
    CheckRunning();
    if (m_openDocuments.empty()) {
        throw AutomationError(platform::automation::DISP_E_EXCEPTION,
                              m_application + ": no document is open");
    }
    // The most recently opened document that is still open.
    return m_openDocuments.back();
}

void OfficeSession::Quit() {
    m_quit = true;
    for (const DocumentHandle& document : m_openDocuments) {
        Discard(*document);  // one rendered ahead has its folder elsewhere
    }
    m_openDocuments.clear();
    if (!m_workDirectory.empty()) {
        // Also removes every document folder made by this session, since they lie inside it.
        platform::RemoveTree(m_workDirectory);
        m_workDirectory.clear();
    }
}

void OfficeSession::CheckRunning() const {
    if (m_quit) {
        throw AutomationError(platform::automation::DISP_E_EXCEPTION, m_application + " has quit");
    }
}

}  // namespace office
