/*
 * Runs the folivoprint command. A single argument selects installing or removing the virtual
 * printer through the spooler, reporting its status, or printing a job file. Printing first clears
 * the leftovers of ended printers. It then loads the settings and asks OwnerOfAutomaticOutput
 * whether the automatic output belongs to this job's mark. The job goes to WriteJobToPath or
 * WriteJobToNewFile, and a WorkRecord deletes this process's work record however PrintJob returns.
 * Exit statuses distinguish success, failure, bad arguments and a job that was kept although its
 * mark was not honoured.
 */
#include "PrinterCommand.h"

#include <cstdlib>
#include <ctime>
#include <iostream>
#include <vector>

#include "JobWriter.h"
#include "OutputPlan.h"
#include "WorkFiles.h"
#include "platform/Process.h"
#include "platform/ProgramPath.h"
#include "platform/Registry.h"
#include "platform/Shell.h"
#include "platform/Spooler.h"
#include "printing/DefaultPrinter.h"
#include "printing/PrintJobMark.h"
#include "printing/PrinterJobLock.h"
#include "printing/PrinterSettings.h"

namespace folivo {

namespace {

// Exit statuses besides 0 for success: a failed command, bad arguments, and, below, a job written
// somewhere its sender did not expect.
constexpr int kFailure = 1;
constexpr int kUsageError = 2;
// A converter's job that no longer matches the configuration (its sender
// ended or let the lock go): kept in a new file, but the sender must not
// take it for its output.
constexpr int kMarkNotHonoured = 3;

void PrintUsage(std::ostream& out) {
    out << "Usage: folivoprint --install [--system] | --uninstall [--system] | --status | JOBFILE\n"
           "  --install    install \""
        << scrivola::kVirtualPrinterName
        << "\" for this user\n"
           "  --uninstall  remove it\n"
           "  --system     with --install or --uninstall: for every user (as root)\n"
           "  --status     say whether it is installed and where it writes\n"
           "  JOBFILE      print a PDF job (the spooler runs this)\n";
}

int Install(bool systemWide) {
    // The spooler's backend command is this running program's own path, quoted for the command
    // line. The system-wide table's location appears in the error message.
    const std::string backend = platform::QuoteArgument(platform::RunningProgramPath());
    platform::Spooler spooler = platform::Spooler::CurrentUser();
    const bool installed =
        systemWide ? spooler.InstallSystemPrinter(scrivola::kVirtualPrinterName, backend)
                   : spooler.InstallPrinter(scrivola::kVirtualPrinterName, backend);
    if (!installed) {
        std::cerr << "folivoprint: cannot install \"" << scrivola::kVirtualPrinterName << "\"";
        if (systemWide) {
            std::cerr << " in " << platform::SystemPrinterTablePath().value_or("(no system table)");
        }
        std::cerr << "\n";
        return kFailure;
    }
    std::cout << "Installed \"" << scrivola::kVirtualPrinterName << "\" for "
              << (systemWide ? "every user" : "this user") << ".\n";
    return 0;
}

int UninstallSystemWide() {
    platform::Spooler spooler = platform::Spooler::CurrentUser();
    // Nothing installed system-wide counts as success, so removing twice is not an error.
    if (!spooler.IsInstalledSystemWide(scrivola::kVirtualPrinterName)) {
        std::cout << "\"" << scrivola::kVirtualPrinterName
                  << "\" is not installed for every user.\n";
        return 0;
    }
    if (!spooler.RemoveSystemPrinter(scrivola::kVirtualPrinterName)) {
        std::cerr << "folivoprint: cannot remove \"" << scrivola::kVirtualPrinterName << "\"\n";
        return kFailure;
    }
    std::cout << "Removed \"" << scrivola::kVirtualPrinterName << "\" for every user.\n";
    return 0;
}

int Uninstall(bool systemWide) {
    if (systemWide) {
        return UninstallSystemWide();
    }
    platform::Spooler spooler = platform::Spooler::CurrentUser();
    if (!spooler.IsInstalledForUser(scrivola::kVirtualPrinterName)) {
        // When only the system-wide printer exists, a per-user removal fails and points at
        // --system instead of saying nothing is installed.
        if (spooler.IsInstalledSystemWide(scrivola::kVirtualPrinterName)) {
            std::cerr << "folivoprint: \"" << scrivola::kVirtualPrinterName
                      << "\" is installed for every user; remove it with "
                         "folivoprint --uninstall --system\n";
            return kFailure;
        }
        std::cout << "\"" << scrivola::kVirtualPrinterName << "\" is not installed.\n";
        return 0;
    }
    if (!spooler.RemovePrinter(scrivola::kVirtualPrinterName)) {
        std::cerr << "folivoprint: cannot remove \"" << scrivola::kVirtualPrinterName << "\"\n";
        return kFailure;
    }
    std::cout << "Removed \"" << scrivola::kVirtualPrinterName << "\".\n";
    return 0;
}

// Reads the configuration without creating it: asking must change nothing.
scrivola::PrinterSettings CurrentSettings() {
    scrivola::PrinterSettings settings;
    // LoadPrinterSettings is called only when the key exists. Otherwise the defaults of a fresh
    // PrinterSettings are reported.
    if (platform::Registry::CurrentUser().KeyExists(scrivola::kPrinterSettingsKey)) {
        scrivola::LoadPrinterSettings(settings);
    }
    return settings;
}

std::string SenderOf(const scrivola::PrinterSettings& settings) {
    const std::optional<scrivola::JobMark> mark = scrivola::ParseJobMark(settings.AutomaticJob);
    // The sender's process id comes from the mark in AutomaticJob. A mark that does not parse
    // gives "unknown".
    return mark ? "process " + std::to_string(mark->sender.pid) : "unknown";
}

void SayWhereJobsGo(const scrivola::PrinterSettings& settings) {
    // With forThisJob false, PlanOutput always yields the default folder, so the last line is
    // printed in every case. The empty mark passed below means ThisJob is not expected.
    const std::string folder = PlanOutput(settings, false).path;
    switch (scrivola::OwnerOfAutomaticOutput(settings, "", scrivola::PrinterJobLockPath())) {
        case scrivola::AutomaticOutputOwner::None:
        case scrivola::AutomaticOutputOwner::ThisJob:  // asked without a mark: never
            break;
        case scrivola::AutomaticOutputOwner::AnotherJob:
            // An automatic output configured without a mark, which no job can match.
            if (settings.AutomaticJob.empty()) {
                std::cout << "The automatic output to " << settings.AutomaticDirectory
                          << " was set by no running conversion and is not used.\n";
            } else {
                std::cout << "The job of the running conversion (" << SenderOf(settings)
                          << ") is written to " << settings.AutomaticDirectory
                          << "; any other job goes to a new file.\n";
            }
            break;
        case scrivola::AutomaticOutputOwner::Ended:
            std::cout << "The automatic output to " << settings.AutomaticDirectory
                      << " was left by a conversion that has ended (" << SenderOf(settings)
                      << "); it is not used and is removed at the next job.\n";
            break;
    }
    std::cout << "Jobs are written to new files in " << folder << ".\n";
}

int Status() {
    const platform::Spooler spooler = platform::Spooler::CurrentUser();
    // The backend command doubles as the installed test. When IsInstalledForUser is false, the
    // printer is reported as installed for every user.
    const std::optional<std::string> backend =
        spooler.BackendCommand(scrivola::kVirtualPrinterName);
    if (!backend) {
        std::cout << "\"" << scrivola::kVirtualPrinterName << "\" is not installed.\n";
        return 0;
    }
    std::cout << "\"" << scrivola::kVirtualPrinterName << "\" is installed "
              << (spooler.IsInstalledForUser(scrivola::kVirtualPrinterName) ? "for this user"
                                                                            : "for every user")
              << " (backend " << *backend << ").\n";
    SayWhereJobsGo(CurrentSettings());
    return 0;
}

// The mark the sender gave this job ("" for a print of any other program).
std::string MarkOfThisJob() {
    const char* mark = std::getenv(platform::Spooler::kJobMarkVariable);
    // getenv gives null when the spooler passed no mark, and that becomes an empty mark.
    return mark != nullptr ? mark : "";
}

// Whose job the automatic output is; a stale one is removed on the way.
bool AutomaticOutputIsThisJobs(const scrivola::PrinterSettings& settings) {
    const std::string lockPath = scrivola::PrinterJobLockPath();
    // Only ThisJob sends the job to the exact path. Ended also tries to clear the stale setting,
    // and its message is printed only when ClearEndedAutomaticOutput reports a removal.
    switch (scrivola::OwnerOfAutomaticOutput(settings, MarkOfThisJob(), lockPath)) {
        case scrivola::AutomaticOutputOwner::ThisJob:
            return true;
        case scrivola::AutomaticOutputOwner::Ended:
            if (scrivola::ClearEndedAutomaticOutput(settings.AutomaticJob, lockPath)) {
                std::cerr << "folivoprint: removed the automatic output to "
                          << settings.AutomaticDirectory
                          << ", left by a conversion that has ended (" << SenderOf(settings)
                          << ")\n";
            }
            return false;
        case scrivola::AutomaticOutputOwner::AnotherJob:
            std::cerr << "folivoprint: the automatic output to " << settings.AutomaticDirectory
                      << " is not for this job; it goes to a new file\n";
            return false;
        case scrivola::AutomaticOutputOwner::None:
            break;
    }
    return false;
}

// This printer's unfinished files are gone when it returns; its note of
// where they were goes too.
struct WorkRecord {
    // Runs on every return from PrintJob, including early failures; the writer has already deleted
    // its temporary files by then. A printer killed before this runs leaves its record for
    // RemoveFilesOfEndedPrinters in the next printer.
    ~WorkRecord() { ForgetWorkFolders(); }
};

int PrintJob(const std::string& job) {
    // Runs before this job makes any files. This printer's own record is skipped there because its
    // process is still running.
    RemoveFilesOfEndedPrinters();
    const WorkRecord record;
    scrivola::PrinterSettings settings;
    scrivola::LoadPrinterSettings(settings);
    const bool forThisJob = AutomaticOutputIsThisJobs(settings);
    // A converter's job that is not honoured is kept, but its sender must
    // not wait for a file that will not come.
    const bool markNotHonoured = !forThisJob && !MarkOfThisJob().empty();
    const OutputPlan plan = PlanOutput(settings, forThisJob);
    WriteResult result;
    if (plan.exactPath) {
        result = WriteJobToPath(job, plan.path, plan.format, plan.resolutionDpi);
    } else {
        // Only the new-file branch logs the path, because that name is chosen while writing.
        result = WriteJobToNewFile(job, plan.path, static_cast<long long>(std::time(nullptr)));
        if (!result.error) {
            std::cerr << "folivoprint: wrote " << result.path << "\n";
        }
    }
    if (result.error) {
        std::cerr << "folivoprint: " << *result.error << "\n";
        return kFailure;
    }
    // Checked only after a successful write, so the job is saved and its path reported. Exit
    // status 3 then tells the sender not to take the file for its own, and AutoView is skipped.
    if (markNotHonoured) {
        std::cerr << "folivoprint: the job's mark does not match the printer's configuration "
                     "(its conversion ended or does not hold the printer lock); it was kept in "
                  << result.path << "\n";
        return kMarkNotHonoured;
    }
    // For page images, result.path is the first page's file.
    if (settings.AutoView == 1) {
        platform::ShellOpen(result.path);
    }
    return 0;
}

}  // namespace

int RunFolivoprint(const std::vector<std::string>& arguments) {
    // --system may stand before or after --install and --uninstall only.
    std::vector<std::string> rest = arguments;
    // Every "--system" is erased, wherever it stands. systemWide needs exactly one erased and a
    // single "--install" or "--uninstall" left. For example, "--status --system" leaves rest as
    // {"--status"}, but systemWide is false and sizes 1 and 2 differ, so it is a usage error. Two
    // "--system" flags erase 2 and are refused the same way.
    const bool systemWide = std::erase(rest, std::string("--system")) == 1 && rest.size() == 1 &&
                            (rest.front() == "--install" || rest.front() == "--uninstall");
    if (rest.size() != 1 || (!systemWide && rest.size() != arguments.size())) {
        PrintUsage(std::cerr);
        return kUsageError;
    }
    const std::string& argument = rest.front();
    if (argument == "--install") {
        return Install(systemWide);
    }
    if (argument == "--uninstall") {
        return Uninstall(systemWide);
    }
    if (argument == "--status") {
        return Status();
    }
    if (argument == "--help" || argument == "-h") {
        PrintUsage(std::cout);
        return 0;
    }
    // A lone "-" is passed on as a job file name. Any longer word starting with a dash is a usage
    // error.
    if (argument.size() > 1 && argument.front() == '-') {
        PrintUsage(std::cerr);
        return kUsageError;
    }
    return PrintJob(argument);
}

}  // namespace folivo
