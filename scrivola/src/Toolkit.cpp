/*
 * Builds and runs the toolkit command lines that write a PDF's title, author, subject and keywords
 * and that insert or append a working output's pages into an existing output. Commands whose first
 * argument is the program's own tools.cfg are parsed and run in this process; any other line
 * starts an external process with a time limit. SetDocumentInfo and MergeIntoOutput return 1 for
 * success and 0 for failure, while the two runners return 0 for success and a nonzero code
 * otherwise. Messages from the toolkit go to the debug channel.
 */
#include "Toolkit.h"

#include <exception>
#include <optional>
#include <vector>

#include "contract/ArgumentQuoting.h"
#include "contract/ToolkitRequest.h"
#include "pdftool/RunRequest.h"
#include "pdftool/ToolRequest.h"
#include "platform/DebugLog.h"
#include "platform/FileSystem.h"
#include "platform/Process.h"
#include "platform/ProgramPath.h"

namespace scrivola {
namespace {

// DefaultToolkit and RunToolkitCommand join this to the same program directory, so the default
// toolkit's commands are recognised as the own tool.
constexpr char kToolName[] = "tools.cfg";

// Always in double quotes, as the toolkit's command lines are written.
std::string Quoted(const std::string& value) {
    return contract::QuoteArgument(value);
}

}  // namespace

Toolkit DefaultToolkit() {
    return {platform::RunningProgramDirectory() + kToolName, &RunToolkitCommand};
}

std::string DocumentInfoCommand(const std::string& toolPath, const std::string& pdf,
                                const ConversionSettings& settings) {
    // The PDF is both input and output, so it is rewritten in place; all four fields are passed,
    // even empty ones.
    return Quoted(toolPath) + " -i " + Quoted(pdf) + " -o " + Quoted(pdf) + " -t " +
           Quoted(settings.title) + " -a " + Quoted(settings.author) + " -s " +
           Quoted(settings.subject) + " -k " + Quoted(settings.keywords);
}

std::string MergeCommand(const std::string& toolPath, const std::string& workingOutput,
                         const std::string& finalOutput, CollisionMode collisionMode) {
    // Insert puts the working output's pages before the first page and append puts them after the
    // last; any other mode leaves the pages value empty.
    std::string pages;
    if (collisionMode == CollisionMode::kInsert) {
        pages = contract::FormatPagesValue(contract::MergePosition::BeforeFirstPage, workingOutput);
    } else if (collisionMode == CollisionMode::kAppend) {
        pages = contract::FormatPagesValue(contract::MergePosition::AfterLastPage, workingOutput);
    }
    return Quoted(toolPath) + " -i " + Quoted(finalOutput) + " \"-*\" " + Quoted(pages);
}

int SetDocumentInfo(const std::string& pdf, const ConversionSettings& settings,
                    const Toolkit& toolkit) {
    // Nothing to write counts as success: no toolkit runs and the result is 1.
    if (pdf.empty() || (settings.title.empty() && settings.author.empty() &&
                        settings.subject.empty() && settings.keywords.empty())) {
        return 1;
    }
    // A toolkit status of 0 gives 1; any other status, such as -1 or -2 from RunToolCommand, gives
    // 0.
    return toolkit.runCommand(DocumentInfoCommand(toolkit.path, pdf, settings)) == 0 ? 1 : 0;
}

int SetDocumentInfo(const std::string& pdf, const ConversionSettings& settings) {
    return SetDocumentInfo(pdf, settings, DefaultToolkit());
}

int MergeIntoOutput(const std::string& workingOutput, const std::string& finalOutput,
                    const ConversionSettings& settings, const Toolkit& toolkit) {
    if (workingOutput.empty() || finalOutput.empty()) {
        return 0;
    }
    if (settings.collisionMode == CollisionMode::kOverwrite ||
        settings.collisionMode == CollisionMode::kRename) {
        return 1;  // the printer wrote the final output itself
    }
    // The toolkit appends the pages to the output in place and backs out on
    // its own when it fails; one ended from outside (time limit, killed) may
    // have left part of an append behind.
    const std::optional<platform::FileStamp> before = platform::StampOf(finalOutput);
    const int status = toolkit.runCommand(
        MergeCommand(toolkit.path, workingOutput, finalOutput, settings.collisionMode));
    if (status != 0 && before && !platform::CutBackGrownFile(finalOutput, *before)) {
        platform::ReportProblem("scrivola: " + finalOutput +
                                " keeps part of an unfinished merge at its end");
    }
    // Success needs both status 0 and the final output still being there afterwards.
    return status == 0 && platform::PathExists(finalOutput) ? 1 : 0;
}

int MergeIntoOutput(const std::string& workingOutput, const std::string& finalOutput,
                    const ConversionSettings& settings) {
    return MergeIntoOutput(workingOutput, finalOutput, settings, DefaultToolkit());
}

int RunToolCommand(const std::string& commandLine) {
    if (commandLine.empty()) {
        return -1;
    }
    platform::OutputDebugText(commandLine + "\n");
    std::string line = commandLine;
    bool wait = true;
    // A trailing '&' runs the command without waiting; a trailing '|' is only dropped and the
    // command is still waited for.
    if (line.back() == '&') {
        line.pop_back();
        wait = false;
    } else if (line.back() == '|') {
        line.pop_back();
    }
    platform::ProcessOptions options;
    if (!wait) {
        options.discardOutput = true;
        // Without waiting, 0 only means the process started, not that it succeeded.
        return platform::Process::Start(line, options) ? 0 : -1;
    }
    // The toolkit's messages go to the debug channel, not between our lines.
    options.captureOutput = true;
    const platform::LimitedRun run =
        platform::RunWithTimeLimit(platform::SplitCommandLine(line), kToolTimeLimitMs, options);
    if (!run.output.empty()) {
        platform::OutputDebugText(run.output);
    }
    // Result codes: -1 when the process never started, -2 when the time limit ended it, else its
    // own exit code.
    switch (run.outcome) {
        case platform::LimitedRun::Outcome::NotStarted:
            return -1;
        case platform::LimitedRun::Outcome::TimedOut:
            platform::OutputDebugText("the toolkit took too long and was ended\n");
            return -2;
        case platform::LimitedRun::Outcome::Finished:
            break;
    }
    return run.exitCode;
}

int RunToolkitCommand(const std::string& commandLine) {
    const std::vector<std::string> arguments = platform::SplitCommandLine(commandLine);
    // Lines ending in '&' or '|' are never run in process, even for the own tool.
    const bool ownTool =
        !arguments.empty() && commandLine.back() != '&' && commandLine.back() != '|' &&
        platform::IsSameFile(arguments.front(), platform::RunningProgramDirectory() + kToolName);
    if (!ownTool) {
        return RunToolCommand(commandLine);
    }
    platform::OutputDebugText(commandLine + "\n");
    const pdftool::ParsedCommandLine parsed =
        pdftool::ParseToolArguments({arguments.begin() + 1, arguments.end()});
    switch (parsed.kind) {
        // Help returns 0 with nothing run, a parse error returns 2 and an exception during the run
        // returns 1.
        case pdftool::ParsedCommandLine::Kind::Help:
            return 0;
        case pdftool::ParsedCommandLine::Kind::Error:
            platform::OutputDebugText("tools.cfg: " + parsed.error + "\n");
            return 2;
        case pdftool::ParsedCommandLine::Kind::Run:
            break;
    }
    try {
        pdftool::RunToolRequest(parsed.request);
    } catch (const std::exception& error) {
        platform::OutputDebugText(std::string("tools.cfg: ") + error.what() + "\n");
        return 1;
    }
    return 0;
}

}  // namespace scrivola
