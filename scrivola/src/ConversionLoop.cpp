#include "ConversionLoop.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include "OutputNames.h"
#include "contract/ConverterEvents.h"
#include "drivers/ConvertDocument.h"
#include "drivers/PrinterJobLock.h"
#include "platform/DebugLog.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Shell.h"
#include "platform/Termination.h"

namespace scrivola {
namespace {

constexpr char kPdfExtension[] = ".pdf";
constexpr int kProgressStart = 99;
constexpr int kProgressStep = 100;

// Temporary folders still in use. The missing-printer prompt ends the
// process in the middle of a job, so they are also removed at exit.
std::vector<std::string>& LiveTemporaryFolders() {
    static std::vector<std::string> folders;
    return folders;
}

void RemoveLiveTemporaryFolders() {
    for (const std::string& folder : LiveTemporaryFolders()) {
        platform::RemoveTree(folder);
    }
    LiveTemporaryFolders().clear();
}

// A private folder for one job's temporary working output, removed with
// everything the printer put into it, whatever happens to the job.
class TemporaryFolder {
  public:
    TemporaryFolder() = default;
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder() {
        if (m_path) {
            platform::RemoveTree(*m_path);
            auto& live = LiveTemporaryFolders();
            live.erase(std::remove(live.begin(), live.end(), *m_path), live.end());
        }
    }

    // A working output name in a fresh private folder; nothing on failure.
    std::optional<std::string> MakeWorkingOutput(const std::string& extension) {
        static const bool cleanupRegistered = [] {
            LiveTemporaryFolders();  // constructed before the handler, so it outlives it
            return std::atexit(&RemoveLiveTemporaryFolders) == 0;
        }();
        (void)cleanupRegistered;
        m_path = platform::CreateTempDirectory("scrivola-");
        if (!m_path) {
            return std::nullopt;
        }
        LiveTemporaryFolders().push_back(*m_path);
        auto name = MakeTempOutputName(extension, *m_path);
        if (name) {
            // The folder keeps the name ours; the empty placeholder must go,
            // or the wait for the printed file would take it for the result.
            platform::DeleteFile(*name);
        }
        return name;
    }

  private:
    std::optional<std::string> m_path;
};

void WriteLine(std::FILE* output, const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), output);
}

void WriteProgress(std::FILE* output, int value) {
    WriteLine(output, contract::FormatProgressLine(value));
    std::fflush(output);
}

void WriteResultLine(std::FILE* output, const std::string& input, const std::string& finalOutput,
                     int result) {
    WriteLine(output, contract::FormatResultLine({input, finalOutput, result}));
}

// Why the job must not run, or nothing when it can.
std::optional<std::string> RefusalOf(const ConversionJob& job, const ConversionSettings& settings,
                                     const std::string& extension) {
    if (!job.refusal.empty()) {
        return job.refusal;
    }
    if (platform::IsSameFile(job.input, job.output)) {
        return "the output is the document itself";
    }
    const bool extends = settings.collisionMode == CollisionMode::kInsert ||
                         settings.collisionMode == CollisionMode::kAppend;
    if (extends && platform::PathExists(job.output) &&
        !platform::EqualsIgnoreCase(extension, kPdfExtension)) {
        return "pages are inserted or appended into PDF files only; " + job.output +
               " stays as it is";
    }
    return std::nullopt;
}

// The empty file a list run reserved as its output: the first document
// that converts writes over it.
bool IsOwnReservation(const ConversionJob& job, const std::string& output) {
    if (!job.outputReserved) {
        return false;
    }
    const std::optional<platform::FileStatus> status = platform::GetFileStatus(output);
    return status && !status->isDirectory && status->size == 0;
}

// Ends a job: the result line, and for a failed one the failure line on the
// error stream (after it, so that the two streams read as one keep the
// result line as it always was) and on the debug channel. The job's result.
int FinishJob(const JobServices& services, const ConversionJob& job, const std::string& finalOutput,
              const std::optional<contract::ConversionFailure>& failure) {
    const int result = failure ? 0 : 1;
    WriteResultLine(services.output, job.input, finalOutput, result);
    if (failure) {
        std::fflush(services.output);
        platform::OutputDebugText("scrivola: " + failure->Describe() + "\n");
        WriteLine(services.errors,
                  contract::FormatFailureLine({job.input, finalOutput, failure->reason}));
        std::fflush(services.errors);
    }
    return result;
}

// The file the printer writes for the job, by the collision mode when the
// final output exists; or why there is none. May move the final output to
// a free name (reserved as `reservedName`).
std::optional<contract::ConversionFailure> ChooseWorkingOutput(
    const ConversionJob& job, const ConversionSettings& settings, const std::string& extension,
    TemporaryFolder& temporaryFolder, std::string& finalOutput, std::string& workingOutput,
    std::string& reservedName) {
    const auto failure = [&job](std::string reason) {
        return contract::ConversionFailure{"choose the output", job.input, std::move(reason)};
    };
    if (!platform::PathExists(finalOutput) || IsOwnReservation(job, finalOutput)) {
        workingOutput = finalOutput;
        return std::nullopt;
    }
    switch (settings.collisionMode) {
        case CollisionMode::kOverwrite:
            workingOutput = finalOutput;  // the printer replaces the file
            return std::nullopt;
        case CollisionMode::kRename: {
            std::string freeName = finalOutput;
            if (!ReserveFreeName(freeName)) {
                return failure("no free name was found beside " + finalOutput);
            }
            finalOutput = workingOutput = reservedName = freeName;
            return std::nullopt;
        }
        case CollisionMode::kInsert:
        case CollisionMode::kAppend:
            if (std::optional<std::string> name = temporaryFolder.MakeWorkingOutput(extension)) {
                workingOutput = *name;
                return std::nullopt;
            }
            return failure("no temporary file could be made in " + platform::TempDirectory());
    }
    // An unknown mode names no file: the job fails at once.
    return failure(finalOutput + " exists and -p " +
                   std::to_string(static_cast<std::int32_t>(settings.collisionMode)) +
                   " names no way to deal with it");
}

int RunJob(const ConversionJob& job, const ConversionSettings& settings,
           const JobServices& services) {
    std::string finalOutput = job.output;
    const std::string extension = platform::SplitPath(finalOutput).extension;
    std::string workingOutput;
    TemporaryFolder temporaryFolder;

    if (const std::optional<std::string> refusal = RefusalOf(job, settings, extension)) {
        return FinishJob(services, job, finalOutput,
                         contract::ConversionFailure{"check the job", job.input, *refusal});
    }
    // The whole job holds the printer lock, from choosing the working output
    // to merging into the final one, so two conversions never take the same
    // free name or merge into one file at the same time.
    const PrinterJobLock lock;
    if (!lock.Held()) {
        return FinishJob(services, job, finalOutput,
                         contract::ConversionFailure{
                             "prepare the printer", job.input,
                             "the printer lock " + PrinterJobLockPath() + " cannot be taken"});
    }
    std::string reservedName;
    std::optional<contract::ConversionFailure> failure = ChooseWorkingOutput(
        job, settings, extension, temporaryFolder, finalOutput, workingOutput, reservedName);
    if (!failure) {
        failure = services.convert(job.input, workingOutput);
    }
    if (failure && !reservedName.empty()) {
        platform::RemoveIfEmptyFile(reservedName);
    }

    if (!workingOutput.empty() && platform::EqualsIgnoreCase(extension, kPdfExtension)) {
        if (!failure && !SetDocumentInfo(workingOutput, settings, services.toolkit)) {
            failure = {"set the document information", job.input,
                       "the toolkit could not write the title, author, subject and keywords"};
        }
        if (!platform::EqualsIgnoreCase(workingOutput, finalOutput) &&
            platform::PathExists(workingOutput)) {
            if (!failure &&
                !MergeIntoOutput(workingOutput, finalOutput, settings, services.toolkit)) {
                failure = {"merge", job.input,
                           "its pages could not be merged into " + finalOutput +
                               ", which stays as it was"};
            }
            platform::DeleteFile(workingOutput);
        }
    }
    if (!failure && settings.viewAfterConversion) {
        services.openDocument(finalOutput);
    }
    return FinishJob(services, job, finalOutput, failure);
}

RenderAheadHook& RenderAheadTarget() {
    static RenderAheadHook hook = nullptr;
    return hook;
}

}  // namespace

void SetRenderAheadHook(RenderAheadHook hook) {
    RenderAheadTarget() = hook;
}

JobServices DefaultJobServices() {
    JobServices services;
    services.convert = [](const std::string& input, const std::string& workingOutput) {
        return ConvertDocument(input, workingOutput);
    };
    services.toolkit = DefaultToolkit();
    services.openDocument = &platform::ShellOpenDocument;
    if (RenderAheadHook hook = RenderAheadTarget()) {
        services.renderAhead = hook;
    }
    return services;
}

int RunJobs(const JobList& jobs, const ConversionSettings& settings, const JobServices& services,
            int* failedJobs) {
    const int count = static_cast<int>(jobs.size());
    int failures = 0;
    int result = 1;
    int progress = kProgressStart;
    if (count > 1 && services.renderAhead) {
        // Rendered ahead while the jobs before them print; each job still
        // prints, merges and reports in list order.
        std::vector<std::string> inputs;
        for (const ConversionJob& job : jobs) {
            if (job.refusal.empty()) {
                inputs.push_back(job.input);
            }
        }
        services.renderAhead(inputs);
    }
    for (const ConversionJob& job : jobs) {
        // Asked to end: the job in progress has finished, no new one starts.
        if (platform::TerminationRequested()) {
            break;
        }
        if (count > 1) {
            WriteProgress(services.output, progress / count);
        }
        result = RunJob(job, settings, services);
        if (result == 0) {
            ++failures;
        }
        progress += kProgressStep;
    }
    if (failedJobs) {
        *failedJobs = failures;
    }
    return result;
}

int RunJobs(const JobList& jobs, const ConversionSettings& settings) {
    return RunJobs(jobs, settings, DefaultJobServices());
}

}  // namespace scrivola
