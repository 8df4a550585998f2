/*
 * Builds process identities and job marks on Linux process data and flock. A process is its pid
 * plus the start time read from /proc, and a mark adds 16 random bytes written as lowercase hex.
 * Both travel as colon-separated text, which the parsers check field by field. The lock holder is
 * found by trying a shared non-blocking flock and, when that is refused, reading the first line of
 * the lock file. OwnerOfAutomaticOutput combines these checks, and ClearEndedAutomaticOutput
 * rewrites the settings only while it holds the lock exclusively.
 */
#include "printing/PrintJobMark.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <vector>

#include "platform/FileSystem.h"
#include "platform/Paths.h"

namespace scrivola {

namespace {

// Only a whole string of digits passes, with a leading minus allowed for signed types, so "12a", "
// 12" and "" fail, as does a value outside the type's range.
template <typename Number>
std::optional<Number> ParseNumber(std::string_view text) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Empty pieces are kept, so there is always one more piece than colons: "1:2" gives two, "1:2:"
// gives three, and "" gives one empty piece.
std::vector<std::string_view> SplitAtColons(std::string_view text) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t colon = text.find(':');
        parts.push_back(text.substr(0, colon));
        if (colon == std::string_view::npos) {
            return parts;
        }
        text.remove_prefix(colon + 1);
    }
}

// Field 22 of /proc/PID/stat, the start time; nothing for a process that
// does not run or has ended (a zombie).
std::optional<unsigned long long> StartTimeOf(pid_t pid) {
    const std::optional<std::string> stat =
        platform::ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
    // The command name (field 2) may hold blanks and parentheses.
    const std::size_t close = stat ? stat->rfind(')') : std::string::npos;
    if (close == std::string::npos) {
        return std::nullopt;
    }
    std::vector<std::string_view> fields;
    std::string_view rest = std::string_view(*stat).substr(close + 1);
    while (!rest.empty()) {
        const std::size_t start = rest.find_first_not_of(' ');
        if (start == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(start);
        const std::size_t end = std::min(rest.find(' '), rest.size());
        fields.push_back(rest.substr(0, end));
        rest.remove_prefix(end);
    }
    // fields[0] is field 3 (the state), so field 22 is fields[19].
    if (fields.size() < 20 || fields[0] == "Z" || fields[0] == "X") {
        // Fewer than 20 fields means the line was not understood, and state Z or X means the
        // process has ended although its entry remains.
        return std::nullopt;
    }
    return ParseNumber<unsigned long long>(fields[19]);
}

bool IsHexId(std::string_view text) {
    return text.size() == 32 &&
           text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

std::string RandomId() {
    unsigned char bytes[16] = {};
    std::size_t filled = 0;
    // getrandom may fill fewer bytes than asked, so each call goes on where the last one stopped.
    while (filled < sizeof bytes) {
        const ssize_t got = ::getrandom(bytes + filled, sizeof bytes - filled, 0);
        if (got > 0) {
            filled += static_cast<std::size_t>(got);
        }
    }
    std::string id;
    char digits[3];
    // Each byte becomes two digits with a leading zero, so byte 0x0a gives "0a" and 16 bytes give
    // 32 digits; the third char holds snprintf's terminating zero.
    for (const unsigned char byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", byte);
        id += digits;
    }
    return id;
}

// Only the exact mode that ConfigurePrinterForJob writes counts: AutomaticOutput 1, AutomaticValue
// 2 and a non-empty directory.
bool IsAutomaticOutput(const PrinterSettings& settings) {
    return settings.AutomaticOutput == 1 && settings.AutomaticValue == 2 &&
           !settings.AutomaticDirectory.empty();
}

}  // namespace

ProcessIdentity CurrentProcessIdentity() {
    const pid_t self = ::getpid();
    return ProcessIdentity{self, StartTimeOf(self).value_or(0)};
}

std::optional<ProcessIdentity> RunningProcess(pid_t pid) {
    if (pid <= 0) {
        return std::nullopt;
    }
    const std::optional<unsigned long long> start = StartTimeOf(pid);
    if (!start) {
        return std::nullopt;
    }
    return ProcessIdentity{pid, *start};
}

bool IsRunning(const ProcessIdentity& process) {
    // An empty optional never equals the identity. So a process that has ended, or a pid now used
    // by a process with another start time, is not running.
    return RunningProcess(process.pid) == process;
}

std::string FormatProcessIdentity(const ProcessIdentity& process) {
    return std::to_string(process.pid) + ":" + std::to_string(process.startTime);
}

std::optional<ProcessIdentity> ParseProcessIdentity(std::string_view text) {
    const std::vector<std::string_view> parts = SplitAtColons(text);
    if (parts.size() != 2) {
        return std::nullopt;
    }
    const std::optional<pid_t> pid = ParseNumber<pid_t>(parts[0]);
    const std::optional<unsigned long long> start = ParseNumber<unsigned long long>(parts[1]);
    if (!pid || *pid <= 0 || !start) {
        return std::nullopt;
    }
    return ProcessIdentity{*pid, *start};
}

JobMark NewJobMark() {
    return JobMark{RandomId(), CurrentProcessIdentity()};
}

std::string FormatJobMark(const JobMark& mark) {
    return mark.id + ":" + FormatProcessIdentity(mark.sender);
}

std::optional<JobMark> ParseJobMark(std::string_view text) {
    // The id runs up to the first colon, and the rest must parse as a process identity, so a valid
    // mark has exactly two colons.
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || !IsHexId(text.substr(0, colon))) {
        return std::nullopt;
    }
    const std::optional<ProcessIdentity> sender = ParseProcessIdentity(text.substr(colon + 1));
    if (!sender) {
        return std::nullopt;
    }
    return JobMark{std::string(text.substr(0, colon)), *sender};
}

std::optional<ProcessIdentity> PrinterLockHolder(const std::string& lockPath) {
    const int fd = ::open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        return std::nullopt;
    }
    std::optional<ProcessIdentity> holder;
    // A refused shared lock is taken to mean a holder, named by the file's first line, and text
    // that does not parse gives nothing. A granted one means nobody holds the lock exclusively.
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        char text[64] = {};
        const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
        std::string_view line(text, got > 0 ? static_cast<std::size_t>(got) : 0);
        line = line.substr(0, line.find('\n'));
        holder = ParseProcessIdentity(line);
    }
    ::close(fd);  // also lets go of our shared lock, when we got it
    return holder;
}

AutomaticOutputOwner OwnerOfAutomaticOutput(const PrinterSettings& settings,
                                            std::string_view jobMark, const std::string& lockPath) {
    if (!IsAutomaticOutput(settings)) {
        return AutomaticOutputOwner::None;
    }
    // A missing or unparsable mark cannot be tied to any job, so the output is treated as someone
    // else's and is never called stale.
    const std::optional<JobMark> configured = ParseJobMark(settings.AutomaticJob);
    if (!configured) {
        return AutomaticOutputOwner::AnotherJob;
    }
    // The sender may still run yet have let go of the lock, or another process may hold it; either
    // way the mark counts as Ended.
    const bool senderHoldsLock =
        IsRunning(configured->sender) && PrinterLockHolder(lockPath) == configured->sender;
    if (!senderHoldsLock) {
        return AutomaticOutputOwner::Ended;
    }
    // Only an absolute path: a relative one would depend on who prints.
    return settings.AutomaticJob == jobMark && settings.AutomaticDirectory.front() == '/'
               ? AutomaticOutputOwner::ThisJob
               : AutomaticOutputOwner::AnotherJob;
}

bool ClearEndedAutomaticOutput(const std::string& staleMark, const std::string& lockPath) {
    platform::CreateDirectories(platform::SplitPath(lockPath).directory);
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return false;
    }
    // While we hold the lock no conversion can configure the printer.
    bool cleared = false;
    // The lock is not waited for: while a conversion holds it, the call returns false at once.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        PrinterSettings settings;
        LoadPrinterSettings(settings);
        // The mark seen earlier is compared again under the lock, so a configuration that a newer
        // conversion wrote meanwhile stays as it is.
        if (settings.AutomaticJob == staleMark) {
            settings.AutomaticOutput = 0;
            settings.AutomaticDirectory.clear();
            settings.AutomaticJob.clear();
            SavePrinterSettings(settings);
            // The values are read back after saving, so true means the mark is really gone from
            // the stored values.
            LoadPrinterSettings(settings);
            cleared = settings.AutomaticJob.empty();
        }
    }
    ::close(fd);
    return cleared;
}

}  // namespace scrivola
