#pragma once
// A request to end the program from outside (SIGTERM, SIGINT, SIGHUP). The
// handler does only what is safe inside a signal handler: it records the
// signal and asks every child process group still running to end. The
// program notices the request at its next safe point, undoes what the job
// in progress changed (printer settings, temporary folders) and exits with
// 128 + the signal.
#include <sys/types.h>

namespace platform {

// Installs the handlers. Blocking calls are interrupted (no SA_RESTART), so
// a wait returns and can look at the request.
void InstallTerminationHandlers();

// The signal that asked the program to end, or 0.
int TerminationSignal();
inline bool TerminationRequested() {
    return TerminationSignal() != 0;
}

// Child process groups the handler ends. Process tracks each child it
// starts from its start until it has been reaped.
void TrackChildProcessGroup(pid_t group);
void ForgetChildProcessGroup(pid_t group);

}  // namespace platform
