#include "Converter.h"

#include <cstdio>
#include <optional>

#include "ConversionLoop.h"
#include "Usage.h"
#include "platform/Automation.h"
#include "platform/Termination.h"

namespace scrivola {
namespace {

constexpr int kExitAllConverted = 0;
constexpr int kExitSomeJobsFailed = 2;  // 1 is the usage text's

}  // namespace

JobList PrepareJobs(contract::ConversionRequest& request, SetAsideOutput* setAside) {
    JobList jobs;
    BuildJobList(request.input, request.output, request, jobs, setAside);
    if (!jobs.empty()) {
        AssignOutputNames(jobs, request.output);
    }
    return jobs;
}

int RunConverter(int argc, const char* const* argv) {
    platform::InstallTerminationHandlers();
    std::optional<contract::ConversionRequest> request = contract::ParseArguments(argc, argv);
    if (!request) {
        PrintUsageAndExit();
    }
    SetAsideOutput setAside;
    const JobList jobs = PrepareJobs(*request, &setAside);
    if (jobs.empty()) {
        FinishSetAsideOutput(setAside);
        return 0;  // nothing matched: no output lines at all
    }
    platform::automation::Initialize();
    int failedJobs = 0;
    RunJobs(jobs, *request, DefaultJobServices(), &failedJobs);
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
