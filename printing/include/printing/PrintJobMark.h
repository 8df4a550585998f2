#pragma once
// Tying the printer's automatic output to the job that asked for it. The
// printer's configuration is one per user, and any program may print while
// a conversion waits for its file. So the converter marks the configuration
// with a mark of its job (a random id and the sending process), hands the
// same mark to the spooler, which passes it to the printer with each job,
// and holds the printer lock while the job runs. The printer writes to the
// configured path only for a job with that mark, from a sender that still
// runs and holds the lock; every other job goes to a new file.
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "printing/PrinterSettings.h"

namespace scrivola {

// A process, told apart from a later one with the same id by its start time
// (clock ticks since boot).
struct ProcessIdentity {
    pid_t pid = 0;
    unsigned long long startTime = 0;
    bool operator==(const ProcessIdentity&) const = default;
};

ProcessIdentity CurrentProcessIdentity();
// Nothing when no such process runs (a zombie has ended).
std::optional<ProcessIdentity> RunningProcess(pid_t pid);
bool IsRunning(const ProcessIdentity& process);

// "pid:startTime", and back.
std::string FormatProcessIdentity(const ProcessIdentity& process);
std::optional<ProcessIdentity> ParseProcessIdentity(std::string_view text);

struct JobMark {
    std::string id;  // 32 hexadecimal digits, fresh for every job
    ProcessIdentity sender;
};

// A new mark for a job of this process.
JobMark NewJobMark();
// "id:pid:startTime", and back.
std::string FormatJobMark(const JobMark& mark);
std::optional<JobMark> ParseJobMark(std::string_view text);

// The process that holds the printer lock now; nothing when nobody does or
// the holder cannot be told.
std::optional<ProcessIdentity> PrinterLockHolder(const std::string& lockPath);

// Whose job the automatic output of `settings` is, seen from a job that
// carries `jobMark` ("" for a job without one).
enum class AutomaticOutputOwner {
    None,        // no automatic output to a path is configured
    ThisJob,     // this job's own: write to the path
    AnotherJob,  // a running conversion's, or one set without a mark
    Ended,       // left by a conversion that has ended: stale
};
AutomaticOutputOwner OwnerOfAutomaticOutput(const PrinterSettings& settings,
                                            std::string_view jobMark, const std::string& lockPath);

// Removes an automatic output left by a conversion that has ended (its mark
// is `staleMark`), unless a conversion holds the printer lock or the
// configuration has changed meanwhile. True when it was removed.
bool ClearEndedAutomaticOutput(const std::string& staleMark, const std::string& lockPath);

}  // namespace scrivola
