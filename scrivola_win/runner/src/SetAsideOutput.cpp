/*
 * Hides an existing output file during a run and gives it back afterwards, keeping a record on
 * disk so a crash does not lose it. Take first writes a record of this process, the hidden path
 * and the real path, then renames the output to a hidden unique name beside it. Settle runs from
 * the destructor and from move assignment. If a new output now stands there, it deletes the hidden
 * copy; otherwise it renames the copy back. It drops the record once the hidden file is gone.
 * RestoreSetAsideOutputs, at a later start, works through records whose process no longer runs and
 * brings each hidden file back.
 */
#include "SetAsideOutput.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/AtomicFile.h"
#include "platform/DebugLog.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/Wildcard.h"
#include "runner/FreeName.h"

namespace runner {

namespace {

constexpr std::string_view kRecordSuffix = ".aside";

// The start time of a process in clock ticks since boot (field 22 of its
// stat line), so a process id used again by a later process is told apart.
std::string ProcessStartTime(long pid) {
    // Returns empty when the stat file cannot be read or holds no closing parenthesis.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The name in parentheses may hold blanks; the fields after it do not.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) {
        return {};
    }
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    // The first field after the parenthesis is field 3, so counting on from there reaches the
    // start time at field 22.
    for (int index = 3; index <= 22 && fields >> field; ++index) {
        if (index == 22) {
            return field;
        }
    }
    return {};
}

bool ProcessRuns(long pid, const std::string& startTime) {
    // kill with signal 0 only checks the pid; EPERM means a process exists that this one may not
    // signal.
    if (pid <= 0 || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM)) {
        return false;
    }
    const std::string now = ProcessStartTime(pid);
    // A start time that cannot be read now counts as still running, so the record is kept.
    return now.empty() || now == startTime;
}

// Whether a running process names the file on its command line: a
// converter left running by a killed front end still writes there.
bool NamedByARunningProcess(const std::string& path) {
    DIR* processes = ::opendir("/proc");
    if (processes == nullptr) {
        return false;
    }
    bool named = false;
    while (const dirent* process = ::readdir(processes)) {
        const std::string pid = process->d_name;
        // Only the numeric entries of /proc are processes.
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::ifstream file("/proc/" + pid + "/cmdline", std::ios::binary);
        // cmdline holds the arguments separated by NUL bytes. A plain substring match also fires
        // for any argument that merely contains the path, and an unreadable file gives no match.
        const std::string arguments((std::istreambuf_iterator<char>(file)), {});
        if (arguments.find(path) != std::string::npos) {
            named = true;
            break;
        }
    }
    ::closedir(processes);
    return named;
}

bool MoveWithoutReplacing(const std::string& from, const std::string& to) {
    // True only for a finished move; a taken target and any other failure both give false.
    return platform::MoveWithoutReplacing(from, to) == platform::MoveResult::kMoved;
}
std::optional<std::string> WriteRecord(const std::string& aside, const std::string& output) {
    const std::string folder = SetAsideRecordFolder();
    if (!platform::MakePrivateFolder(folder)) {
        return std::nullopt;
    }
    const std::optional<std::string> record =
        platform::CreateUniqueFile(folder, "output-", std::string(kRecordSuffix));
    if (!record) {
        return std::nullopt;
    }
    const long pid = static_cast<long>(::getpid());
    std::ofstream file(*record, std::ios::trunc);
    // Three lines: this process's pid and start time, then the hidden path, then the real output
    // path. RestoreFromRecord reads them in that order.
    file << pid << ' ' << ProcessStartTime(pid) << '\n' << aside << '\n' << output << '\n';
    file.close();
    // A record that could not be written in full is removed, and Take then does not hide the file.
    if (!file) {
        platform::DeleteFile(*record);
        return std::nullopt;
    }
    return record;
}

// One file back from a record: true when the record is done with.
bool RestoreFromRecord(const std::string& record, int& restored) {
    std::ifstream file(record);
    long pid = 0;
    std::string startTime;
    std::string aside;
    std::string output;
    std::string owner;
    std::getline(file, owner);
    std::getline(file, aside);
    std::getline(file, output);
    // A missing or unreadable owner line leaves pid 0, which ProcessRuns treats as not running.
    std::istringstream(owner) >> pid >> startTime;
    if (aside.empty() || output.empty()) {
        return true;  // nothing it could name
    }
    if (ProcessRuns(pid, startTime)) {
        return false;  // still converting
    }
    // The hidden file no longer exists, so there is nothing to give back and the record can go.
    if (!platform::PathExists(aside)) {
        return true;
    }
    // Back under its own name, unless a converter still running would write
    // over it there.
    if (!NamedByARunningProcess(output) && MoveWithoutReplacing(aside, output)) {
        ++restored;
        platform::OutputDebugText("Previous output restored: " + output + "\n");
        return true;
    }
    // A new output stands there: the earlier one stays visible beside it.
    const std::string previous = PreviousOutputName(output);
    const platform::PathParts parts = platform::SplitPath(previous);
    // Attempt -1 tries the plain previous name, such as "report (previous).pdf" for "report.pdf",
    // before its numbered variants.
    for (int attempt = -1; attempt < kMaxFreeNameTries; ++attempt) {
        const std::string candidate =
            attempt < 0 ? previous : platform::NumberedPath(parts, attempt);
        if (MoveWithoutReplacing(aside, candidate)) {
            ++restored;
            platform::OutputDebugText("Previous output kept as " + candidate + "\n");
            return true;
        }
        // Only a taken name moves on to the next variant; any other failure ends the search.
        if (errno != EEXIST) {
            break;
        }
    }
    platform::OutputDebugText("Previous output cannot be given back: " + aside + "\n");
    // The record is kept, so a later start tries again.
    return false;
}

}  // namespace

std::string SetAsideRecordFolder() {
    return platform::JoinPath(platform::ConfigDirectory(), "set-aside");
}

std::string PreviousOutputName(const std::string& outputPath) {
    const platform::PathParts parts = platform::SplitPath(outputPath);
    return parts.directory + parts.name + " (previous)" + parts.extension;
}

int RestoreSetAsideOutputs() {
    const std::string folder = SetAsideRecordFolder();
    int restored = 0;
    for (const std::string& name :
         platform::FindMatchingNames(folder, "*" + std::string(kRecordSuffix))) {
        const std::string record = platform::JoinPath(folder, name);
        if (RestoreFromRecord(record, restored)) {
            platform::DeleteFile(record);
        }
    }
    return restored;
}

std::optional<SetAsideOutput> SetAsideOutput::Take(const std::string& outputPath) {
    const std::optional<platform::FileStatus> status = platform::GetFileStatus(outputPath);
    // There is nothing to hide when the output does not exist or is a folder.
    if (!status || status->isDirectory) {
        return std::nullopt;
    }
    const platform::PathParts parts = platform::SplitPath(outputPath);
    // The hidden file stays in the output's own folder ("." for a bare name), so the rename never
    // crosses file systems.
    const std::string folder = parts.directory.empty() ? std::string(".") : parts.directory;
    const std::optional<std::string> aside =
        platform::CreateUniqueFile(folder, "." + parts.name + parts.extension + ".", ".old");
    if (!aside) {
        return std::nullopt;
    }
    // No record, no hiding: a file set aside must be found again.
    const std::optional<std::string> record = WriteRecord(*aside, outputPath);
    if (!record) {
        platform::DeleteFile(*aside);
        return std::nullopt;
    }
    // The output replaces the empty placeholder. If that fails, both placeholder and record are
    // removed and the output stays where it was.
    if (!platform::RenameReplace(outputPath, *aside)) {
        platform::DeleteFile(*aside);
        platform::DeleteFile(*record);
        return std::nullopt;
    }
    return SetAsideOutput(outputPath, *aside, *record);
}

SetAsideOutput::SetAsideOutput(SetAsideOutput&& other) noexcept
    : m_outputPath(std::move(other.m_outputPath)),
      m_asidePath(std::move(other.m_asidePath)),
      m_entryPath(std::move(other.m_entryPath)) {
    // With its paths emptied, the moved-from object's Settle does nothing.
    other.m_asidePath.clear();
    other.m_entryPath.clear();
}

SetAsideOutput& SetAsideOutput::operator=(SetAsideOutput&& other) noexcept {
    if (this != &other) {
        // What this object held is settled first, so its hidden file is not forgotten.
        Settle();
        m_outputPath = std::move(other.m_outputPath);
        m_asidePath = std::move(other.m_asidePath);
        m_entryPath = std::move(other.m_entryPath);
        other.m_asidePath.clear();
        other.m_entryPath.clear();
    }
    return *this;
}

SetAsideOutput::~SetAsideOutput() {
    Settle();
}

bool SetAsideOutput::Settle() {
    if (m_asidePath.empty()) {
        return false;
    }
    const std::string aside = std::move(m_asidePath);
    // The moved-from string is cleared so that a second Settle returns at once.
    m_asidePath.clear();
    bool returned = false;
    // If a new output exists, the old copy is no longer needed. Otherwise the copy goes back under
    // its name, and the result tells whether that worked.
    if (platform::PathExists(m_outputPath)) {
        platform::DeleteFile(aside);
    } else {
        returned = platform::RenameReplace(aside, m_outputPath);
    }
    // The record is dropped only once the hidden file is gone; if deleting or renaming failed, it
    // stays for RestoreSetAsideOutputs.
    if (!m_entryPath.empty() && !platform::PathExists(aside)) {
        platform::DeleteFile(m_entryPath);
    }
    m_entryPath.clear();
    return returned;
}

}  // namespace runner
