#include "drivers/ConvertDocument.h"

#include <optional>

#include "drivers/PrinterJobLock.h"
#include "drivers/WaitForOutput.h"
#include "platform/DebugLog.h"
#include "platform/FileSystem.h"
#include "platform/Registry.h"
#include "platform/Termination.h"
#include "printing/DefaultPrinter.h"
#include "printing/PrinterSettings.h"

namespace scrivola {

namespace {

// The printer's settings could not be written: say where, once per job, on
// standard error and the debug channel (a damaged registry file is left as
// it is).
void ReportUnwritablePrinterSettings() {
    platform::ReportProblem("scrivola: cannot write the virtual printer's settings in " +
                            platform::Registry::CurrentUser().FilePath() +
                            " (damaged or not writable); the file is left as it is");
}

}  // namespace

DriverResult ConvertDocument(const std::string& input, const std::string& workingOutput,
                             platform::Clock& clock) {
    const auto failure = [&input](const char* step, std::string reason) {
        return contract::ConversionFailure{step, input, std::move(reason)};
    };
    if (!platform::GetFileStatus(input)) {
        return failure("open", "the document does not exist or cannot be reached");
    }
    PrinterJobLock lock;
    if (!lock.Held()) {
        return failure("prepare the printer",
                       "the printer lock " + PrinterJobLockPath() + " cannot be taken");
    }
    // A path the printer cannot be given would send the job elsewhere.
    PrinterJobValues previousPrinterValues;
    if (!ConfigurePrinterForJob(workingOutput, &previousPrinterValues)) {
        if (AbsoluteOutputPath(workingOutput).size() > kPrinterTextCapacity) {
            return failure("prepare the printer",
                           "the output path is longer than the printer takes (" +
                               std::to_string(kPrinterTextCapacity) + " bytes)");
        }
        ReportUnwritablePrinterSettings();
        return failure("prepare the printer", "the virtual printer's settings cannot be written");
    }
    std::string savedPrinter = SelectVirtualPrinter();
    // A file already at the path (an earlier output) is not this job's result.
    const std::optional<platform::FileStamp> before = platform::StampOf(workingOutput);
    // The servers print in the foreground: the print call returns when the
    // printer has ended.
    DriverResult result = PrintDocument(input);
    if (!result && !WaitForOutput(workingOutput, before, clock, PrinterState::Finished)) {
        // The wait also ends early when the run is asked to end.
        result = failure("wait for the printer",
                         platform::TerminationRequested()
                             ? std::string("the conversion was stopped before the printer wrote "
                                           "its file")
                             : "the printer wrote no file within " +
                                   std::to_string(kOutputTimeoutMs / 1000) + " s");
    }
    RestoreDefaultPrinter(savedPrinter);
    RestorePrinterAfterJob(previousPrinterValues);
    return result;
}

DriverResult ConvertDocument(const std::string& input, const std::string& workingOutput) {
    return ConvertDocument(input, workingOutput, platform::SystemClock());
}

}  // namespace scrivola
