#pragma once
// The conversion loop: for each job, progress, the working output by the
// collision mode, conversion, post-processing with the toolkit, viewing and
// the result line, after the failure line of a job that failed.
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ConversionSettings.h"
#include "JobList.h"
#include "Toolkit.h"
#include "contract/ConversionFailure.h"

namespace scrivola {

// What the loop works with; DefaultJobServices() gives the real ones.
struct JobServices {
    // Prints the document into the working output: nothing when it exists
    // after, else what failed and why.
    std::function<std::optional<contract::ConversionFailure>(const std::string& input,
                                                             const std::string& workingOutput)>
        convert;
    Toolkit toolkit;
    std::function<int(std::string_view target)> openDocument;
    // Progress and result lines; one failure line per failed job.
    std::FILE* output = stdout;
    std::FILE* errors = stderr;
    // Told, before the first job, which documents the run will print, in
    // order, so that they can be rendered ahead; may be empty.
    std::function<void(const std::vector<std::string>& inputs)> renderAhead;
};

// Where DefaultJobServices() announces the documents of a run (the office
// servers' render-ahead); nothing is announced until it is set.
using RenderAheadHook = void (*)(const std::vector<std::string>& inputs);
void SetRenderAheadHook(RenderAheadHook hook);

JobServices DefaultJobServices();

// Runs every job in list order and returns the last job's result (1 when
// there are no jobs). `failedJobs`, when given, receives the number of jobs
// with result 0.
int RunJobs(const JobList& jobs, const ConversionSettings& settings, const JobServices& services,
            int* failedJobs = nullptr);
int RunJobs(const JobList& jobs, const ConversionSettings& settings);

}  // namespace scrivola
