#include "Converter.h"

#include <cstdio>

#include "ConversionLoop.h"
#include "Usage.h"
#include "platform/Automation.h"
#include "platform/Termination.h"

namespace scrivola {
namespace {

constexpr int kExitAllConverted = 0;
constexpr int kExitSomeJobsFailed = 2;  // 1 is the usage text's

}  // namespace

JobList PrepareJobs(CommandLine& commandLine, SetAsideOutput* setAside) {
    JobList jobs;
    BuildJobList(commandLine.inputSpec, commandLine.outputSpec, commandLine.settings, jobs,
                 setAside);
    if (!jobs.empty()) {
        AssignOutputNames(jobs, commandLine.outputSpec);
    }
    return jobs;
}

int RunConverter(int argc, const char* const* argv) {
    platform::InstallTerminationHandlers();
    std::optional<CommandLine> commandLine = ParseCommandLine(argc, argv);
    if (!commandLine) {
        PrintUsageAndExit();
    }
    SetAsideOutput setAside;
    const JobList jobs = PrepareJobs(*commandLine, &setAside);
    if (jobs.empty()) {
        FinishSetAsideOutput(setAside);
        return 0;  // nothing matched: no output lines at all
    }
    platform::automation::Initialize();
    int failedJobs = 0;
    RunJobs(jobs, commandLine->settings, DefaultJobServices(), &failedJobs);
    platform::automation::Uninitialize();
    const int signal = platform::TerminationSignal();
    FinishSetAsideOutput(setAside, signal != 0 ? RunEnd::kInterrupted : RunEnd::kCompleted);
    std::fflush(stdout);
    if (signal != 0) {
        // What the job in progress changed is undone; the exit status tells
        // the caller which signal ended the run, as the shell would.
        return 128 + signal;
    }
    return failedJobs == 0 ? kExitAllConverted : kExitSomeJobsFailed;
}

}  // namespace scrivola
