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
#include "runner/ConversionLanes.h"
#include "runner/FreeName.h"
#include "scrivola_win/DocumentCollector.h"
#include "settings/SettingsRecords.h"

namespace monitor {

namespace {

// A short pause between the conversions and clearing the originals, so the
// converter has let go of them.
constexpr auto kPauseBeforeClearing = std::chrono::milliseconds(20);

void DebugNote(const std::string& text) {
    platform::OutputDebugText("Directory monitor: " + text + "\n");
}

struct HandledDocument {
    std::string path;
    FileStamp original;      // the document as it was handed over
    std::string output;      // the file its conversion was to write
    FileStamp outputStamp;   // that file as the conversion left it
    bool converted = false;  // reported done by the converter, its PDF as written
    bool temporaryPage = false;
};

// Whether the conversion made this document's PDF: the converter said so
// for this very document and output, and the file at the output is the one
// it left (not merely a PDF by that name), protected if that was asked for.
bool ConversionMadeThePdf(const runner::ConversionOutcome& outcome) {
    return outcome.ReportedSuccess() && outcome.reported->output == outcome.output &&
           outcome.protection != runner::Protection::kFailed && outcome.written &&
           platform::EntryStampOf(outcome.output) == outcome.written &&
           LooksLikeCompletePdf(outcome.output);
}

// The modification time as a point on the wall clock.
std::chrono::system_clock::time_point ModifiedAt(const FileStamp& stamp) {
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(stamp.modifiedSeconds) +
            std::chrono::nanoseconds(stamp.modifiedNanoseconds)));
}

// The output a document is converted into: the usual name, unless this pass
// already gave that name to another document, or the PDF there is all that
// is left of a document erased in an earlier pass; then the first free name
// by the converter's rule, so neither PDF replaces the other.
std::string ClaimOutput(const std::string& usual, const PassOutputs& passOutputs,
                        const ErasedOutputs& erased) {
    if (passOutputs.count(usual) == 0 && !erased.Holds(usual)) {
        return usual;
    }
    return runner::MakeFreeName(usual, [&passOutputs](const std::string& name) {
        return passOutputs.count(name) != 0 || platform::PathExists(name);
    });
}

// What one conversion came to: counted, noted on the debug channel when it
// made no PDF of its own, and remembered for clearing the originals.
void RecordConversion(const std::string& path, const FileStamp& original,
                      const runner::ConversionOutcome& outcome, PassOutputs& passOutputs,
                      SweepCounts& counts, std::vector<HandledDocument>& handled) {
    passOutputs.insert(outcome.output);
    const bool converted = ConversionMadeThePdf(outcome);
    if (outcome.protection == runner::Protection::kFailed) {
        ++counts.unprotected;
        DebugNote("encryption failed, the PDF is NOT protected" +
                  (outcome.unprotectedPath.empty()
                       ? " and stays as " + outcome.output
                       : " and was renamed to " + outcome.unprotectedPath) +
                  "; the original is kept: " + path);
    }
    if (converted) {
        ++counts.converted;
    } else {
        ++counts.failed;
        if (outcome.protection != runner::Protection::kFailed) {
            DebugNote("the converter reported no PDF of its own for it (" +
                      (outcome.reported ? "result=" + std::to_string(outcome.reported->result)
                                        : std::string("no result line")) +
                      "), the original is kept: " + path);
        }
    }
    handled.push_back(
        {path, original, outcome.output, outcome.written.value_or(FileStamp{}), converted, false});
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
        // Links and other users' files stay as they are: following a link
        // planted in a shared folder would convert, and then remove, what
        // it points to.
        const std::optional<FileStamp> stamp = OwnDocumentStamp(path);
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
        if (!quiet || IsOpenForWriting(path)) {
            // A writer that pauses with the file open has not finished.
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
    ErasedOutputs erased;
    return SweepMonitorPair(pair, converter, stop, memory, passOutputs, erased);
}

SweepCounts SweepMonitorPair(const MonitorPair& pair, MonitorConverter& converter,
                             const std::atomic<bool>& stop, PairMemory& memory,
                             PassOutputs& passOutputs, ErasedOutputs& erased) {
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

    // Outputs are claimed in the listing's order, so namesakes get the same
    // names whatever order their conversions end in; the conversions may
    // then run side by side.
    struct Claim {
        std::string path;
        FileStamp original;
        std::string output;
    };
    std::vector<HandledDocument> handled;
    std::vector<Claim> claims;
    for (const std::string& path : settled) {
        if (stop.load()) {
            break;
        }
        const std::optional<FileStamp> original = OwnDocumentStamp(path);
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
        const std::string output = ClaimOutput(usual, passOutputs, erased);
        if (output.size() > platform::kMaxPath) {
            if (memory.FirstNotice(path)) {
                DebugNote("output path too long, document left alone: " + output);
            }
            continue;
        }
        passOutputs.insert(output);
        claims.push_back({path, *original, output});
    }
    std::vector<std::string> outputs;
    for (const Claim& claim : claims) {
        outputs.push_back(claim.output);
    }
    runner::RunOnLanes<runner::ConversionOutcome>(
        claims.size(), runner::OutputsApart(outputs) ? converter.Lanes() : 1,
        [&](std::size_t index) -> std::optional<runner::ConversionOutcome> {
            if (stop.load()) {
                return std::nullopt;  // left for a later pass, untouched
            }
            return converter.RunConversion(claims[index].path, claims[index].output);
        },
        [](std::size_t) {},
        [&](std::size_t index, std::optional<runner::ConversionOutcome>& outcome) {
            if (outcome) {
                RecordConversion(claims[index].path, claims[index].original, *outcome, passOutputs,
                                 counts, handled);
            }
        });
    if (handled.empty()) {
        return counts;
    }

    const bool eraseOriginals = scrivola_win::LoadMonitorOption().eraseOriginalFile.IsOn();
    std::this_thread::sleep_for(kPauseBeforeClearing);
    for (const HandledDocument& document : handled) {
        // An original is erased only while the file it stands for is there
        // as its conversion left it.
        const bool outputStands =
            document.converted && platform::EntryStampOf(document.output) == document.outputStamp;
        if (document.converted && !outputStands) {
            DebugNote("the PDF changed or went away after the conversion, the original is kept: " +
                      document.path);
        }
        const bool erase = eraseOriginals && (outputStands || document.temporaryPage);
        const DisposalResult result = DisposeOfOriginal(document.path, document.original, erase);
        switch (result.disposal) {
            case Disposal::kTrashed:
                ++counts.deleted;
                if (!document.temporaryPage) {
                    erased.Add(document.output);
                }
                break;
            case Disposal::kBackedUp:
                ++counts.renamed;
                if (!result.why.empty()) {
                    DebugNote(result.why + ": " + result.where);
                }
                break;
            case Disposal::kPutBack:
                // A writer that went on, or a newer version saved under the
                // name: converted again once it settles.
                ++counts.changed;
                DebugNote("the original waits for a later pass, " + result.why + ": " +
                          result.where);
                break;
            case Disposal::kLeft:
                if (memory.FirstNotice(document.path)) {
                    DebugNote("the original " + result.why +
                              ", it is converted again next time: " + document.path);
                }
                break;
        }
    }
    return counts;
}

}  // namespace monitor
