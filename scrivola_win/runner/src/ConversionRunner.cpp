/*
 * Turns the document list into planned conversions, runs the console converter for each and
 * finishes every output it leaves (encryption, opening, failure lines). MakePdfCommand runs on the
 * UI thread: it reads the settings once, lets PlanMakePdf pick one of three planners (which may
 * ask a dialog and write list files) and hands the MakePdfPlan and the settings to a worker thread
 * running ConvertPlan. ConvertPlan drives RunOnLanes: Convert may run on several lanes, while
 * Finish and FailuresOf run on the worker in the list's order. At the end it queues EndRun to the
 * UI thread through m_uiContext; EndRun joins the worker, drops the stop switch and clears
 * m_running, which is what blocks a second run meanwhile. RunConversion takes the same Convert and
 * Finish path but blocks its caller.
 */
#include "runner/ConversionRunner.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <algorithm>
#include <cassert>

#include "ConverterProcess.h"
#include "FailureListDialog.h"
#include "ListFileFolder.h"
#include "PaperSizes.h"
#include "ProgressText.h"
#include "SetAsideOutput.h"
#include "contract/ConverterEvents.h"
#include "pdfcrypt/EncryptPDFFile.h"
#include "platform/DebugLog.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Shell.h"
#include "runner/ConversionLanes.h"
#include "runner/ConverterCommandLine.h"
#include "runner/FreeName.h"

namespace runner {

using scrivola_win::DestinationMode;
using scrivola_win::MakePdfMode;
using scrivola_win::SaveMode;

// One conversion of a Make PDF run: the converter's input (a document or a
// list file), its output, and the documents the input stands for.
struct PlannedConversion {
    // A document path, or the path of a list file written by ListFileFolder.
    std::string input;
    // The output asked for; Convert may swap it for a free name beside it.
    std::string output;
    // For a single document this holds just the input itself, which is how SideBySide tells a
    // document from a list file.
    std::vector<std::string> documents;
};

// Built on the UI thread, then moved into the worker's lambda, so the worker alone holds it until
// ConvertPlan returns.
struct MakePdfPlan {
    // The run's list files; they go when the worker is done with them.
    std::unique_ptr<ListFileFolder> listFiles;
    // In the list's order; ConvertPlan finishes and reports outputs in this order even when they
    // are produced out of order.
    std::vector<PlannedConversion> conversions;
    // Documents left out before anything was converted, and why.
    std::vector<RunFailure> skipped;
};

namespace {

// Framing lines around each chunk echoed to the debug channel, so the converter's chunks stand
// apart in the log.
const std::string kEchoOpening = std::string(45, '>') + "\n";
const std::string kEchoClosing = std::string(45, '<') + "\n";
constexpr std::string_view kPathTooLong = "the path is too long for the converter";
// For an engine that gives no reason (a replacement in tests).
constexpr std::string_view kGenericEncryptionProblem =
    "the encryption engine cannot process this PDF; the debug log says why";

// With no application object, the calling thread counts as the UI thread, so SetProgress calls the
// host directly.
bool OnUiThread() {
    const QCoreApplication* application = QCoreApplication::instance();
    return application == nullptr || QThread::currentThread() == application->thread();
}

void DebugNote(std::string_view text) {
    platform::OutputDebugText(std::string(text) + "\n");
}

// Documents converted one by one into PDFs of their own run side by side.
// Not when two could write one output (documents of one name merge or
// replace in turn, free names), and not for list files: the converter
// renders a list's documents ahead itself, and its progress lines are the
// bar's.
bool SideBySide(const MakePdfPlan& plan) {
    std::vector<std::string> outputs;
    for (const PlannedConversion& conversion : plan.conversions) {
        // A list-file conversion has the list file as input, so documents.front() differs from it,
        // and a single such conversion sends the whole plan down one lane.
        const bool oneDocument =
            conversion.documents.size() == 1 && conversion.documents.front() == conversion.input;
        if (!oneDocument) {
            return false;
        }
        outputs.push_back(conversion.output);
    }
    // One conversion gains nothing from lanes. OutputsApart rejects outputs of one name family,
    // e.g. "report.pdf" and "report1.pdf" in one folder, so such plans run one at a time.
    return outputs.size() > 1 && OutputsApart(outputs);
}

// Each document of a conversion that was never produced is reported with kStoppedReason.
void AddStopped(const PlannedConversion& conversion, std::vector<RunFailure>& failures) {
    for (const std::string& document : conversion.documents) {
        failures.push_back({document, std::string(kStoppedReason)});
    }
}

void Echo(std::string_view chunk) {
    platform::OutputDebugText(kEchoOpening);
    platform::OutputDebugText(chunk);
    platform::OutputDebugText(kEchoClosing);
}

// Turns a ShellOpen failure code into the line the user sees; any other code is shown by its
// number.
std::string ViewProblem(int shellResult) {
    switch (shellResult) {
        case platform::kShellFileNotFound:
            return "it could not be opened for viewing: the file was not found";
        case platform::kShellNoAssociation:
            return "it could not be opened for viewing: no program opens this kind of file";
        default:
            return "it could not be opened for viewing (error " + std::to_string(shellResult) + ")";
    }
}

// Drops every path FitsOnListLine rejects and records it in `skipped`. Returns false when no path
// is left, so the caller writes no list file for an empty list.
bool LeaveOutTooLong(std::vector<std::string>& documents, std::vector<RunFailure>& skipped) {
    std::erase_if(documents, [&skipped](const std::string& path) {
        if (FitsOnListLine(path)) {
            return false;
        }
        DebugNote("Make PDF: path does not fit a list line, skipped: " + path);
        skipped.push_back({path, "the path is too long for a list file"});
        return true;
    });
    return !documents.empty();
}

}  // namespace

// The defaults are the real dialogs, EncryptPDFFileWithReason and the failure list dialog.
// m_uiContext is made here, on the UI thread, so queued calls land on that thread.
ConversionRunner::ConversionRunner(RunnerHost& host)
    : m_host(host),
      m_chooser(std::make_shared<DialogOutputChooser>()),
      m_encrypt(&EncryptPDFFileWithReason),
      m_uiContext(std::make_unique<QObject>()) {
    // Captures this; called only from EndRun, on the UI thread.
    m_reportFailures = [this](const std::vector<RunFailure>& failures) {
        FailureListDialog::Show(failures, m_host.OwnerWidget());
    };
    // Outputs a killed front end left set aside come back before anything
    // new is converted.
    RestoreSetAsideOutputs();
}

// A joinable worker means a run is still going: the stop switch ends its converter and skips the
// rest, and join waits. The EndRun it queued is dropped once m_uiContext goes with the runner.
ConversionRunner::~ConversionRunner() {
    if (m_worker.joinable()) {
        m_stop->Stop();
        m_worker.join();
    }
}

void ConversionRunner::SetOutputChooser(std::shared_ptr<OutputChooser> chooser) {
    m_chooser = std::move(chooser);
}

void ConversionRunner::SetEncryptFunction(EncryptFunction encrypt) {
    m_encrypt = std::move(encrypt);
}

void ConversionRunner::SetFailureReporter(FailureReporter reporter) {
    m_reportFailures = std::move(reporter);
}

void ConversionRunner::MakePdfCommand() {
    // Off the UI thread this asserts in debug builds and otherwise does nothing.
    if (!OnUiThread()) {
        assert(!"Make PDF is the UI thread's");
        return;
    }
    if (m_running || m_host.RowCount() <= 0) {
        return;
    }
    // Set before the plan is made, so a Make PDF that arrives while the dialogs are open returns
    // at once.
    m_running = true;
    m_host.SetRunning(true);
    RunnerSettings settings = ReadRunnerSettings(m_host.ConverterPath());
    std::optional<MakePdfPlan> plan = PlanMakePdf(settings.saveMode);
    // No plan (dialog cancelled, no list-file folder, list file unwritten) or only skipped
    // documents: the run ends here, with no worker to join, and reports what was skipped.
    if (!plan || plan->conversions.empty()) {
        EndRun(plan ? std::move(plan->skipped) : std::vector<RunFailure>{});
        return;
    }
    // A fresh switch for each run, so Stop reaches only this run's conversions.
    m_stop = std::make_shared<StopSwitch>();
    // The worker gets its own plan and settings snapshot; later changes to the host's list or the
    // settings do not reach it.
    m_worker = std::thread([this, plan = std::make_shared<MakePdfPlan>(std::move(*plan)),
                            settings = std::move(settings)] { ConvertPlan(*plan, settings); });
}

void ConversionRunner::Stop() {
    if (!OnUiThread()) {
        assert(!"Stop is the UI thread's");
        return;
    }
    // Before a run or after EndRun m_stop is null, and Stop does nothing.
    if (m_stop) {
        m_stop->Stop();
    }
}

void ConversionRunner::ConvertPlan(MakePdfPlan& plan, const RunnerSettings& settings) {
    // Skipped documents come first in the failure list, ahead of the conversions' failures.
    std::vector<RunFailure> failures = std::move(plan.skipped);
    const std::size_t count = plan.conversions.size();
    // With one lane everything runs on this worker thread, one conversion after another.
    RunOnLanes<ConvertedOutput>(
        count, SideBySide(plan) ? ConversionLanes() : 1,
        [&](std::size_t index) -> std::optional<ConvertedOutput> {
            // Once stopped, every remaining index yields nothing, and consume reports its
            // documents as stopped.
            if (m_stop->Stopped()) {
                return std::nullopt;
            }
            const PlannedConversion& conversion = plan.conversions[index];
            return Convert(conversion.input, conversion.output, settings, m_stop.get());
        },
        [&](std::size_t index) {
            // Runs on the worker before it waits for the index, e.g. index 2 of 4 steps the bar
            // with StepPosition(2, 4).
            if (!m_stop->Stopped()) {
                StepProgress(static_cast<int>(index), static_cast<int>(count));
            }
        },
        // Encrypted, opened and reported in the list's order.
        [&](std::size_t index, std::optional<ConvertedOutput>& converted) {
            const PlannedConversion& conversion = plan.conversions[index];
            // Nothing here means the producer saw the stop switch before converting.
            if (!converted) {
                AddStopped(conversion, failures);
                return;
            }
            Finish(*converted, settings);
            // Taken after Finish, so encryption and viewing problems are in the outcome and get
            // reported too.
            for (RunFailure& failure : FailuresOf(converted->outcome, conversion.documents)) {
                failures.push_back(std::move(failure));
            }
        });
    // The list files go only after every conversion has been converted and finished.
    plan.listFiles.reset();  // the converter is done with them
    // EndRun joins this thread, so it must run on the UI thread; the queued call lets this thread
    // return first.
    QMetaObject::invokeMethod(
        m_uiContext.get(),
        [this, failures = std::move(failures)]() mutable { EndRun(std::move(failures)); },
        Qt::QueuedConnection);
}

void ConversionRunner::EndRun(std::vector<RunFailure> failures) {
    assert(OnUiThread());
    // Not joinable when the run ended in MakePdfCommand without a worker.
    if (m_worker.joinable()) {
        m_worker.join();
    }
    // Reset only after the join, so the worker never meets a null switch.
    m_stop.reset();
    m_running = false;
    m_host.SetProgressPosition(0);
    if (!failures.empty() && m_reportFailures) {
        m_reportFailures(failures);
    }
    // Last, so commands come back only after the failure reporter has returned.
    m_host.SetRunning(false);
}

std::vector<DocumentRow> ConversionRunner::SnapshotRows() const {
    // The rows are read once: a row deleted or moved later must not change
    // what this run converts.
    std::vector<DocumentRow> rows;
    const int count = m_host.RowCount();
    // A negative row count reserves nothing and the loop below adds no rows.
    rows.reserve(static_cast<std::size_t>(std::max(count, 0)));
    for (int row = 0; row < count; ++row) {
        rows.push_back({m_host.RowFilename(row), m_host.RowFilepath(row)});
    }
    return rows;
}

std::optional<MakePdfPlan> ConversionRunner::PlanMakePdf(
    const scrivola_win::SaveModeRecord& saveMode) {
    switch (saveMode.makeMode) {
        case MakePdfMode::kCombineAll:
            return PlanCombinedPdf(SnapshotRows(), saveMode.saveMode, saveMode.filenameOrPath);
        case MakePdfMode::kOnePerDocument:
            return PlanPdfPerDocument(SnapshotRows(), saveMode.saveMode, saveMode.filenameOrPath);
        case MakePdfMode::kOnePerFolder:
            return PlanPdfPerFolder(saveMode.saveMode, saveMode.filenameOrPath);
        // An unknown make mode (e.g. a hand-edited settings file) gives no plan, so the run ends
        // with nothing reported.
        default:
            DebugNote("Make PDF: unknown make mode " +
                      std::to_string(static_cast<int>(saveMode.makeMode)));
            return std::nullopt;
    }
}

bool ConversionRunner::AskForTarget(SaveMode saveMode, OutputKind kind, std::string& target) {
    // The other save modes keep the target from the settings.
    if (saveMode != SaveMode::kAskUser) {
        return true;
    }
    std::optional<std::string> chosen = kind == OutputKind::kFile
                                            ? m_chooser->SaveFile(m_host.OwnerWidget())
                                            : m_chooser->Folder(m_host.OwnerWidget());
    if (!chosen) {
        return false;  // cancelled: Make PDF ends quietly
    }
    target = std::move(*chosen);
    return true;
}

std::optional<MakePdfPlan> ConversionRunner::PlanCombinedPdf(const std::vector<DocumentRow>& rows,
                                                             SaveMode saveMode,
                                                             std::string target) {
    if (!AskForTarget(saveMode, OutputKind::kFile, target)) {
        return std::nullopt;
    }
    // Made before the rows are gathered, so a missing folder ends the run before the list file is
    // written.
    std::optional<ListFileFolder> folder = ListFileFolder::Create();
    if (!folder) {
        DebugNote("Make PDF: no folder for the list files");
        return std::nullopt;
    }
    MakePdfPlan plan;
    std::vector<std::string> documents;
    const int count = static_cast<int>(rows.size());
    for (int row = 0; row < count; ++row) {
        // On the UI thread this moves the bar directly, e.g. row 3 of 10.
        StepProgress(row, count);
        documents.push_back(rows[static_cast<std::size_t>(row)].FullPath());
    }
    // When every path was too long, the plan holds only skipped documents, and MakePdfCommand ends
    // the run and reports them.
    if (!LeaveOutTooLong(documents, plan.skipped)) {
        return plan;
    }
    const std::optional<std::string> listFile = folder->Write(CombinedListFileName(), documents);
    if (!listFile) {
        DebugNote("Make PDF: the list file cannot be written");
        return std::nullopt;
    }
    // The folder moves into the plan, so the list file outlives planning until the worker is done
    // with it.
    plan.listFiles = std::make_unique<ListFileFolder>(std::move(*folder));
    // One conversion: the list file in, the target out, every remaining row as its documents.
    plan.conversions.push_back({*listFile, target, std::move(documents)});
    return plan;
}

std::optional<MakePdfPlan> ConversionRunner::PlanPdfPerDocument(
    const std::vector<DocumentRow>& rows, SaveMode saveMode, std::string target) {
    if (!AskForTarget(saveMode, OutputKind::kFolder, target)) {
        return std::nullopt;
    }
    MakePdfPlan plan;
    for (const DocumentRow& row : rows) {
        std::string input = row.FullPath();
        // No list file and no length check here; Convert refuses a path longer than kMaxPath.
        std::string output = PerDocumentOutput(input, saveMode, target);
        plan.conversions.push_back({input, std::move(output), {input}});
    }
    return plan;
}

std::optional<MakePdfPlan> ConversionRunner::PlanPdfPerFolder(SaveMode saveMode,
                                                              std::string target) {
    // The list is sorted by its Filepath column before the rows are read, even when the dialog is
    // then cancelled.
    m_host.SortByColumn(kFilepathColumn, true);
    if (!AskForTarget(saveMode, OutputKind::kFolder, target)) {
        return std::nullopt;
    }
    std::optional<ListFileFolder> folder = ListFileFolder::Create();
    if (!folder) {
        DebugNote("Make PDF: no folder for the list files");
        return std::nullopt;
    }
    MakePdfPlan plan;
    for (FolderGroup& group : GroupRowsByFolder(SnapshotRows())) {
        // A group whose paths are all too long gets no list file and no conversion.
        if (!LeaveOutTooLong(group.documents, plan.skipped)) {
            continue;
        }
        const std::optional<std::string> listFile =
            folder->Write(FolderListFileName(group.firstRow), group.documents);
        if (!listFile) {
            DebugNote("Make PDF: a list file cannot be written");
            return std::nullopt;
        }
        plan.conversions.push_back({*listFile, PerFolderOutput(group.filepath, saveMode, target),
                                    std::move(group.documents)});
    }
    plan.listFiles = std::make_unique<ListFileFolder>(std::move(*folder));
    return plan;
}

ConversionOutcome ConversionRunner::RunConversion(const std::string& inputPath,
                                                  const std::string& outputPath) {
    // No stop switch: the converter always runs to its own end.
    return RunConversion(inputPath, outputPath, ReadRunnerSettings(m_host.ConverterPath()),
                         nullptr);
}

ConversionOutcome ConversionRunner::RunConversion(const std::string& inputPath,
                                                  const std::string& outputPath,
                                                  const RunnerSettings& settings,
                                                  StopSwitch* stop) {
    // Both steps run on the caller's thread, which is why this blocks.
    ConvertedOutput converted = Convert(inputPath, outputPath, settings, stop);
    Finish(converted, settings);
    return std::move(converted.outcome);
}

void ConversionRunner::Finish(ConvertedOutput& converted, const RunnerSettings& settings) {
    // False when Convert refused, was stopped before starting, or the converter left nothing
    // (previous file restored, reserved name emptied): nothing is encrypted or opened then.
    if (!converted.toFinish) {
        return;
    }
    ConversionOutcome& outcome = converted.outcome;
    // A stopped run opens nothing more; what its converter kept is still
    // protected as asked.
    FinishOutputFile(outcome.output, settings,
                     settings.view && outcome.run != ConverterRun::kStopped, outcome);
}

ConversionRunner::ConvertedOutput ConversionRunner::Convert(const std::string& inputPath,
                                                            const std::string& outputPath,
                                                            const RunnerSettings& settings,
                                                            StopSwitch* stop) {
    ConvertedOutput converted;
    ConversionOutcome& outcome = converted.outcome;
    outcome.output = outputPath;
    // Longer paths do not fit the converter's path fields; cutting them
    // would name a different file.
    if (inputPath.size() > platform::kMaxPath || outputPath.size() > platform::kMaxPath) {
        DebugNote("Conversion refused, path too long: " + inputPath + " -> " + outputPath);
        outcome.refusal = kPathTooLong;
        return converted;
    }
    // Checked before any existing output is set aside or any name reserved.
    if (stop != nullptr && stop->Stopped()) {
        outcome.run = ConverterRun::kStopped;
        return converted;
    }
    ConverterOptions options = settings.options;
    // Looked at before any existing output is touched, so an unknown mode leaves the old file as
    // it was.
    if (!CollisionModeFor(options.destinationMode)) {
        // No converter mode says what to do with an existing output.
        const std::string mode = std::to_string(static_cast<int>(options.destinationMode));
        DebugNote("Conversion refused, unknown destination mode " + mode + ": " + inputPath);
        outcome.refusal = "the settings hold an unknown destination mode (" + mode + ")";
        return converted;
    }
    std::string output = outputPath;
    bool reserved = false;
    std::optional<SetAsideOutput> previousOutput;
    // Only an existing output needs handling; otherwise the converter writes the name with the
    // mode as set.
    if (platform::PathExists(output)) {
        if (options.destinationMode == DestinationMode::kOverwrite) {
            // The converter must start from nothing (a list would otherwise
            // be added to the old file), but a failed conversion must not
            // cost the user the old file.
            previousOutput = SetAsideOutput::Take(output);
            if (!previousOutput) {
                platform::DeleteFile(output);
            }
        } else if (options.destinationMode == DestinationMode::kFreeName) {
            // The free name is taken at once, so the file encrypted and
            // opened afterwards is the one this conversion wrote; the empty
            // file that holds it is ours to write over.
            if (std::optional<std::string> name = ReserveFreeName(output)) {
                output = *name;
                reserved = true;
                // The reserved empty file is ours, so the converter is told to write over it
                // instead of choosing another free name itself.
                options.destinationMode = DestinationMode::kOverwrite;
            } else {
                // Reservation failed: the first name that does not exist now is used, and the
                // destination mode stays as set.
                output = MakeFreeName(output);
            }
        }
    }
    outcome.output = output;
    const std::optional<contract::ConversionRequest> request =
        MakeConversionRequest(output, inputPath, options);
    // Fails only for a destination mode without a collision mode, which was ruled out above.
    if (!request) {
        return converted;  // the mode was looked at above
    }
    contract::EventReader standardOutput;
    contract::EventReader standardError;
    // Standard output feeds the result reader and the bar, standard error the failure reader and
    // the echo; `stop` lets the child be ended.
    const ChildRun run = RunChildWithOutput(
        contract::ToArguments(settings.converterPath, *request),
        [this, &standardOutput](std::string_view chunk) {
            standardOutput.Feed(chunk);
            HandleConverterOutput(chunk);
        },
        [&standardError](std::string_view chunk) {
            standardError.Feed(chunk);
            Echo(chunk);
        },
        stop);
    if (run == ChildRun::kNotStarted) {
        DebugNote("The converter could not be started: " +
                  contract::ToCommandLine(settings.converterPath, *request));
        outcome.run = ConverterRun::kNotStarted;
    } else {
        // A child that started but ended under a set switch counts as stopped, even when it wrote
        // its output first.
        outcome.run =
            stop != nullptr && stop->Stopped() ? ConverterRun::kStopped : ConverterRun::kRan;
    }
    standardOutput.Finish();
    standardError.Finish();
    // Read only after both readers are finished, so they hold every line the converter wrote.
    outcome.results = standardOutput.Results();
    outcome.failures = standardError.Failures();
    // Matched by the input path: a list file's documents each have their own line, so a list-file
    // conversion has no `reported`.
    outcome.reported = contract::ResultFor(outcome.results, inputPath);
    // Settle is true when the conversion produced nothing and the set-aside file went back under
    // its name.
    if (previousOutput && previousOutput->Settle()) {
        DebugNote("Conversion produced nothing; the previous file is kept: " + output);
        return converted;
    }
    // A reserved file that is still empty means the converter wrote nothing there; it is removed
    // and nothing is finished.
    if (reserved && platform::RemoveIfEmptyFile(output)) {
        DebugNote("Conversion produced nothing: " + output);
        return converted;
    }
    converted.toFinish = true;
    return converted;
}

// Called on the thread that reads the converter, often not the UI thread; SetProgress queues the
// bar's change then.
void ConversionRunner::HandleConverterOutput(std::string_view chunk) {
    Echo(chunk);
    // An empty chunk is echoed but not searched for progress.
    if (chunk.empty()) {
        return;
    }
    if (const std::optional<int> position = ProgressPositionOf(chunk)) {
        SetProgress(*position);
    }
}

void ConversionRunner::FinishOutputFile(const std::string& outputPath,
                                        const RunnerSettings& settings, bool view,
                                        ConversionOutcome& outcome) {
    const scrivola_win::EncryptRecord& encryption = settings.encryption;
    std::string shown = outputPath;
    // Encrypts in place: the same path is passed as input and output.
    if (encryption.encrypt.IsOn()) {
        std::string reason;
        if (!platform::PathExists(outputPath)) {
            outcome.protection = Protection::kNoOutput;
        } else if (m_encrypt(outputPath.c_str(), outputPath.c_str(), encryption.level,
                             PermissionBits(encryption), EffectiveOwnerPassword(encryption).c_str(),
                             encryption.userPassword.c_str(), &reason) == 1) {
            outcome.protection = Protection::kEncrypted;
        } else {
            // Never fail open: the unprotected file must not stand where
            // the user expects a protected one.
            outcome.protection = Protection::kFailed;
            outcome.protectionProblem =
                reason.empty() ? std::string(kGenericEncryptionProblem) : reason;
            // When the move fails, unprotectedPath stays empty and the file stays under its name,
            // as the debug note says.
            if (std::optional<std::string> moved = MoveToUnprotectedName(outputPath)) {
                outcome.unprotectedPath = *moved;
                shown = *moved;
            }
            DebugNote("Encryption failed (" + outcome.protectionProblem + "): " + outputPath +
                      (outcome.unprotectedPath.empty() ? " stays UNPROTECTED"
                                                       : " renamed to " + outcome.unprotectedPath));
        }
    }
    // Taken at outputPath after encryption, so the stamp is that of the encrypted file; after a
    // move it looks at the emptied name.
    outcome.written = platform::EntryStampOf(outputPath);
    // A missing output is the conversion's failure, told as such; opening
    // it would only say the same again.
    if (view && platform::PathExists(shown)) {
        const int opened = platform::ShellOpen(shown);
        // ShellOpen results of 32 and below are taken as failure and become viewProblem.
        if (opened <= 32) {
            outcome.viewProblem = ViewProblem(opened);
            DebugNote("Opening failed: " + shown);
        }
    }
}

// Checks existence only at the moment of the call; unlike ReserveFreeName, nothing holds the name
// afterwards.
std::string ConversionRunner::MakeFreeName(std::string_view path) {
    return runner::MakeFreeName(
        path, [](const std::string& candidate) { return platform::PathExists(candidate); });
}

std::optional<std::string> ConversionRunner::ChooseOutputFolder(QWidget* owner) {
    return runner::ChooseOutputFolder(owner);
}

void ConversionRunner::StepProgress(int step, int steps) {
    // When StepPosition gives nothing, the bar stays where it is.
    if (const std::optional<int> position = StepPosition(step, steps)) {
        SetProgress(*position);
    }
}

float ConversionRunner::PaperWidthMm(int row) {
    return runner::PaperWidthMm(row);
}

float ConversionRunner::PaperHeightMm(int row) {
    return runner::PaperHeightMm(row);
}

void ConversionRunner::SetProgress(int percent) {
    if (OnUiThread()) {
        m_host.SetProgressPosition(percent);
        return;
    }
    // The host is captured by pointer; the queued call goes to m_uiContext and is dropped once the
    // runner is gone.
    RunnerHost* host = &m_host;
    QMetaObject::invokeMethod(
        m_uiContext.get(), [host, percent] { host->SetProgressPosition(percent); },
        Qt::QueuedConnection);
}

}  // namespace runner
