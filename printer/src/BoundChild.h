#pragma once
// A child program that must not outlive the printer: however the printer
// ends, even by SIGKILL, the kernel kills the child with it
// (PR_SET_PDEATHSIG), and a request to end the printer ends the child's
// process group. posix_spawn cannot ask for the first, hence fork and exec.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Process.h"

namespace folivo {

// Runs `arguments` (the program searched in PATH when it has no '/') with
// standard input from /dev/null and standard output and error collected,
// at most `timeLimitMs`, then kills it.
platform::LimitedRun RunBoundChild(const std::vector<std::string>& arguments,
                                   std::uint32_t timeLimitMs);

}  // namespace folivo
