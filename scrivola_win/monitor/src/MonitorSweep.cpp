#include "MonitorSweep.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/DebugLog.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "runner/FreeName.h"
#include "scrivola_win/DocumentCollector.h"
#include "settings/SettingsRecords.h"

namespace monitor {

namespace {

// A short pause between the conversions and clearing the originals, so the
// converter has let go of them.
constexpr auto kPauseBeforeClearing = std::chrono::milliseconds(20);
// Backup names tried when other processes keep taking the free ones.
constexpr int kBackupAttempts = 8;

void DebugNote(const std::string& text) {
    platform::OutputDebugText("Directory monitor: " + text + "\n");
}

enum class MoveResult { Moved, TargetExists, Failed };

// Renames without ever replacing an existing target, also when another
// process creates it meanwhile.
MoveResult MoveWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return MoveResult::Moved;
    }
    if (errno == EEXIST) {
        return MoveResult::TargetExists;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return MoveResult::Failed;
    }
    // File systems without the flag: a hard link fails the same way on an
    // existing name.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return MoveResult::Moved;
    }
    if (errno == EEXIST) {
        return MoveResult::TargetExists;
    }
    if (platform::PathExists(to)) {
        return MoveResult::TargetExists;
    }
    return ::rename(from.c_str(), to.c_str()) == 0 ? MoveResult::Moved : MoveResult::Failed;
}

struct HandledDocument {
    std::string path;
    FileStamp original;      // the document as it was handed over
    std::string output;      // the file its conversion was to write
    FileStamp outputStamp;   // that file as the conversion left it
    bool converted = false;  // the conversion wrote a complete output
    bool temporaryPage = false;
};

// The modification time as a point on the wall clock.
std::chrono::system_clock::time_point ModifiedAt(const FileStamp& stamp) {
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(stamp.modifiedSeconds) +
            std::chrono::nanoseconds(stamp.modifiedNanoseconds)));
}

// The output a document is converted into: the usual name, unless this pass
// already gave that name to another document; then the first free name by
// the converter's rule, so neither PDF replaces the other.
std::string ClaimOutput(const std::string& usual, const PassOutputs& passOutputs) {
    if (passOutputs.count(usual) == 0) {
        return usual;
    }
    return runner::MakeFreeName(usual, [&passOutputs](const std::string& name) {
        return passOutputs.count(name) != 0 || platform::PathExists(name);
    });
}

}  // namespace

bool IsTemporaryPagePath(std::string_view path) {
    return path.size() >= kTemporaryPagePrefix.size() &&
           platform::EqualsIgnoreCase(path.substr(0, kTemporaryPagePrefix.size()),
                                      kTemporaryPagePrefix);
}

std::string MonitorOutputPath(std::string_view outputDirectory, std::string_view documentPath) {
    return platform::WithTrailingSlash(outputDirectory) + platform::SplitPath(documentPath).name +
           ".pdf";
}

std::optional<std::string> RenameToBackup(const std::string& path) {
    const std::string backup = path + ".bak";
    std::string candidate = backup;
    for (int attempt = 0; attempt < kBackupAttempts; ++attempt) {
        switch (MoveWithoutReplacing(path, candidate)) {
            case MoveResult::Moved:
                return candidate;
            case MoveResult::Failed:
                return std::nullopt;
            case MoveResult::TargetExists:
                candidate = runner::MakeFreeName(
                    backup, [](const std::string& name) { return platform::PathExists(name); });
                break;
        }
    }
    return std::nullopt;
}

PairMemory::PairMemory(std::chrono::milliseconds quietPeriod, SweepClock clock)
    : m_quietPeriod(quietPeriod), m_clock(std::move(clock)) {}

SweepMoment PairMemory::Now() const {
    if (m_clock) {
        return m_clock();
    }
    return {std::chrono::steady_clock::now(), std::chrono::system_clock::now()};
}

std::vector<std::string> PairMemory::SettledDocuments(const std::vector<std::string>& listed) {
    const SweepMoment now = Now();
    std::unordered_map<std::string, Sighting> current;
    std::vector<std::string> settled;
    m_settling.clear();
    for (const std::string& path : listed) {
        const std::optional<FileStamp> stamp = RegularFileStamp(path);
        if (!stamp) {
            continue;
        }
        Sighting sighting{*stamp, now.steady};
        const auto previous = m_seen.find(path);
        if (previous != m_seen.end() && previous->second.stamp == *stamp) {
            sighting.since = previous->second.since;
        }
        current.emplace(path, sighting);
        // A modification time ahead of the clock says nothing about age; the
        // sweeps' own sightings decide then.
        const auto modified = ModifiedAt(*stamp);
        const bool oldEnough = modified > now.wall || now.wall - modified >= m_quietPeriod;
        const bool quiet =
            previous != m_seen.end() && now.steady - sighting.since >= m_quietPeriod && oldEnough;
        if (!quiet) {
            m_settling.insert(path);
        } else if (!IsBusyOrUnreadable(path)) {
            settled.push_back(path);
        }
    }
    m_seen = std::move(current);
    return settled;
}

bool PairMemory::FirstNotice(const std::string& key) {
    return m_noticed.insert(key).second;
}

SweepCounts SweepMonitorPair(const MonitorPair& pair, MonitorConverter& converter,
                             const std::atomic<bool>& stop, PairMemory& memory) {
    PassOutputs passOutputs;
    return SweepMonitorPair(pair, converter, stop, memory, passOutputs);
}

SweepCounts SweepMonitorPair(const MonitorPair& pair, MonitorConverter& converter,
                             const std::atomic<bool>& stop, PairMemory& memory,
                             PassOutputs& passOutputs) {
    SweepCounts counts;
    // An empty folder name would mean the current folder; it names nothing.
    if (pair.monitoredDirectory.empty()) {
        return counts;
    }
    scrivola_win::PendingList listed;
    scrivola_win::CollectDirectory(pair.monitoredDirectory, listed, false);
    const std::vector<std::string> settled = memory.SettledDocuments(listed);
    if (settled.empty()) {
        return counts;
    }
    // Converting into a folder that cannot take the files would only turn
    // every document into a backup; they wait until the folder is usable.
    const std::string folderNotice = "output:" + pair.outputDirectory;
    if (!IsWritableDirectory(pair.outputDirectory)) {
        if (memory.FirstNotice(folderNotice)) {
            DebugNote("output folder missing or not writable, documents wait: \"" +
                      pair.outputDirectory + "\"");
        }
        return counts;
    }
    memory.ForgetNotice(folderNotice);

    std::set<std::string> settlingOutputs;
    for (const std::string& path : listed) {
        if (memory.IsSettling(path)) {
            settlingOutputs.insert(MonitorOutputPath(pair.outputDirectory, path));
        }
    }

    std::vector<HandledDocument> handled;
    for (const std::string& path : settled) {
        if (stop.load()) {
            break;
        }
        const std::optional<FileStamp> original = RegularFileStamp(path);
        if (!original) {
            continue;
        }
        if (IsTemporaryPagePath(path)) {
            handled.push_back({path, *original, {}, {}, false, true});
            continue;
        }
        const std::string usual = MonitorOutputPath(pair.outputDirectory, path);
        if (settlingOutputs.count(usual) != 0) {
            continue;
        }
        const std::string output = ClaimOutput(usual, passOutputs);
        if (output.size() > platform::kMaxPath) {
            if (memory.FirstNotice(path)) {
                DebugNote("output path too long, document left alone: " + output);
            }
            continue;
        }
        passOutputs.insert(output);
        const std::optional<FileStamp> before = RegularFileStamp(output);
        const std::string written = converter.RunConversion(path, output);
        passOutputs.insert(written);
        const std::optional<FileStamp> after = RegularFileStamp(written);
        const bool converted = after.has_value() && (written != output || after != before) &&
                               LooksLikeCompletePdf(written);
        if (converted) {
            ++counts.converted;
        } else {
            ++counts.failed;
            DebugNote("conversion wrote no complete PDF, the original is kept: " + path);
        }
        handled.push_back(
            {path, *original, written, after.value_or(FileStamp{}), converted, false});
    }
    if (handled.empty()) {
        return counts;
    }

    const bool eraseOriginals = scrivola_win::LoadMonitorOption().eraseOriginalFile.IsOn();
    std::this_thread::sleep_for(kPauseBeforeClearing);
    for (const HandledDocument& document : handled) {
        // A writer that went on while the document was converted: the PDF
        // shows only part of it. It is converted again once it settles.
        if (RegularFileStamp(document.path) != document.original) {
            ++counts.changed;
            DebugNote("the original changed while it was converted, it waits: " + document.path);
            continue;
        }
        // An original is deleted only while the file it stands for is there
        // as its conversion left it.
        const bool outputStands =
            document.converted && RegularFileStamp(document.output) == document.outputStamp;
        if (eraseOriginals && (outputStands || document.temporaryPage)) {
            if (platform::DeleteFile(document.path)) {
                ++counts.deleted;
            }
            continue;
        }
        if (document.converted && !outputStands) {
            DebugNote("the PDF changed or went away after the conversion, the original is kept: " +
                      document.path);
        }
        if (RenameToBackup(document.path)) {
            ++counts.renamed;
        } else if (memory.FirstNotice(document.path)) {
            DebugNote("cannot rename the original, it is converted again next time: " +
                      document.path);
        }
    }
    return counts;
}

}  // namespace monitor
