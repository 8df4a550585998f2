/*
 * Records where this printer makes temporary files, and removes what printers that no longer run
 * left behind. Each record is a file named PID-START under WorkRecordFolder, holding one absolute
 * folder path per line. NoteWorkFolder appends to it before files are made, and ForgetWorkFolders
 * deletes it at the end. The same PID-START is part of WorkFilePrefix, so
 * RemoveFilesOfEndedPrinters can match an ended printer's record to the entries that printer
 * named.
 */
#include "WorkFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <vector>

#include "platform/DebugLog.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "printing/PrintJobMark.h"

namespace folivo {

namespace {

std::string OwnRecordName() {
    // Computed once and cached, so the prefix and the record name agree for the whole process. The
    // start time keeps a later process with a reused pid from getting the same name.
    static const std::string name = [] {
        const scrivola::ProcessIdentity self = scrivola::CurrentProcessIdentity();
        return std::to_string(self.pid) + "-" + std::to_string(self.startTime);
    }();
    return name;
}

std::vector<std::string> EntriesOf(const std::string& folder) {
    std::vector<std::string> names;
    DIR* directory = ::opendir(folder.c_str());
    // A folder that cannot be opened gives an empty list, so a missing records folder means
    // nothing to clean.
    if (directory == nullptr) {
        return names;
    }
    while (const dirent* entry = ::readdir(directory)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names.push_back(name);
        }
    }
    ::closedir(directory);
    return names;
}

// "PID-START" back to the process it names.
std::optional<scrivola::ProcessIdentity> ProcessOfRecord(const std::string& name) {
    // Splits at the first dash and rejoins with a colon for ParseProcessIdentity. A name without a
    // dash gives nullopt, and the caller skips it.
    const std::size_t dash = name.find('-');
    if (dash == std::string::npos) {
        return std::nullopt;
    }
    return scrivola::ParseProcessIdentity(name.substr(0, dash) + ":" + name.substr(dash + 1));
}

void RemoveLeftovers(const std::string& folder, const std::string& prefix) {
    for (const std::string& name : EntriesOf(folder)) {
        if (name.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        const std::string path = platform::JoinPath(folder, name);
        struct stat info {};
        // lstat, not stat, so a link with a matching name is skipped rather than followed. Entries
        // of another user, and anything but regular files and folders, are left alone.
        if (::lstat(path.c_str(), &info) != 0 || info.st_uid != ::geteuid() ||
            !(S_ISREG(info.st_mode) || S_ISDIR(info.st_mode))) {
            continue;
        }
        if (platform::RemoveTree(path)) {
            platform::OutputDebugText("folivoprint: removed " + path +
                                      ", left by a printer that ended\n");
        }
    }
}

}  // namespace

std::string WorkRecordFolder() {
    return platform::JoinPath(platform::ConfigDirectory(), "printer-work");
}

std::string WorkFilePrefix() {
    return ".folivo-" + OwnRecordName() + "-";
}

bool NoteWorkFolder(const std::string& folder) {
    const std::string records = WorkRecordFolder();
    platform::CreateDirectories(records);
    const std::string record = platform::JoinPath(records, OwnRecordName());
    const int fd =
        ::open(record.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return false;
    }
    // Absolute: the next printer may run anywhere.
    std::error_code ignored;
    // On error, absolute gives an empty path and so a blank line, which RemoveFilesOfEndedPrinters
    // skips.
    const std::string line = std::filesystem::absolute(folder, ignored).string() + "\n";
    const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    ::close(fd);
    return written;
}

void ForgetWorkFolders() {
    platform::DeleteFile(platform::JoinPath(WorkRecordFolder(), OwnRecordName()));
}

void RemoveFilesOfEndedPrinters() {
    const std::string records = WorkRecordFolder();
    for (const std::string& name : EntriesOf(records)) {
        const std::optional<scrivola::ProcessIdentity> printer = ProcessOfRecord(name);
        // Names that do not parse as PID-START are skipped and their records kept. So are records
        // of processes still running, this printer's included.
        if (!printer || scrivola::IsRunning(*printer)) {
            continue;
        }
        const std::string record = platform::JoinPath(records, name);
        // An unreadable record reads as empty, so nothing is removed, but the record is still
        // deleted.
        std::istringstream folders(platform::ReadWholeFile(record).value_or(""));
        for (std::string folder; std::getline(folders, folder);) {
            if (!folder.empty()) {
                // The prefix is rebuilt from the record name, so it equals that printer's
                // WorkFilePrefix.
                RemoveLeftovers(folder, ".folivo-" + name + "-");
            }
        }
        platform::DeleteFile(record);
    }
}

}  // namespace folivo
