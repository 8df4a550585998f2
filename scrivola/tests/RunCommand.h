#pragma once
// Runs one of the programs under test and takes what it wrote.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Process.h"

namespace scrivola {

struct RunResult {
    int exitStatus = -1;
    std::string output;  // standard output and standard error
};

inline RunResult RunCommand(const std::vector<std::string>& command) {
    platform::ProcessOptions options;
    options.captureOutput = true;
    auto child = platform::Process::StartArguments(command, options);
    if (!child) {
        ADD_FAILURE() << "cannot start " << command.front();
        return {};
    }
    RunResult result;
    result.output = child->ReadAll();
    result.exitStatus = child->Wait();
    return result;
}

}  // namespace scrivola
