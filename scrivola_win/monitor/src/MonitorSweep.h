#pragma once
// One look into a monitored folder: every document that has settled is
// converted into the output folder, then deleted or renamed to ".bak" so it
// is not converted again.
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ErasedOutputs.h"
#include "FileStamp.h"
#include "OriginalDisposal.h"
#include "monitor/MonitorConverter.h"
#include "monitor/MonitorPair.h"

namespace monitor {

// Page files of the converter's own raster output, kept in the root folder;
// they are cleared away like documents but never converted.
inline constexpr std::string_view kTemporaryPagePrefix = "/tiftmp_pg_";

bool IsTemporaryPagePath(std::string_view path);

// Output folder, '/', the document's name without its extension, ".pdf".
std::string MonitorOutputPath(std::string_view outputDirectory, std::string_view documentPath);

// How long a document must have stayed unchanged, both as seen by the
// sweeps and by its modification time, before it is converted. Clearly
// longer than the pause between passes, so a writer that stops for a moment
// between two chunks is not taken for one that has finished.
inline constexpr std::chrono::milliseconds kQuietPeriod{3000};

// The moment of a pass: the steady clock measures how long a file has been
// seen unchanged, the wall clock how old its modification time is.
struct SweepMoment {
    std::chrono::steady_clock::time_point steady;
    std::chrono::system_clock::time_point wall;
};
using SweepClock = std::function<SweepMoment()>;

// What one pair's sweeps remember from pass to pass.
class PairMemory {
  public:
    // `clock` replaces the real clocks (tests).
    explicit PairMemory(std::chrono::milliseconds quietPeriod = kQuietPeriod,
                        SweepClock clock = {});

    // The listed documents that are ready: regular files of this user (no
    // links), seen with the same stamp for the quiet period, last modified
    // at least that long ago, not locked by a writer and open for writing
    // nowhere. Everything listed is remembered for the next pass; a file
    // whose stamp changed starts its quiet period again, and one still open
    // for writing counts as settling.
    std::vector<std::string> SettledDocuments(const std::vector<std::string>& listed);
    // Listed in the last call but not quiet for long enough yet: a writer
    // may still be at work on it.
    bool IsSettling(const std::string& path) const { return m_settling.count(path) != 0; }

    // True the first time a problem with this key is met, so the debug
    // channel is not flooded once a second.
    bool FirstNotice(const std::string& key);
    void ForgetNotice(const std::string& key) { m_noticed.erase(key); }

  private:
    struct Sighting {
        FileStamp stamp;
        std::chrono::steady_clock::time_point since;  // first seen with this stamp
    };

    SweepMoment Now() const;

    std::chrono::milliseconds m_quietPeriod;
    SweepClock m_clock;
    std::unordered_map<std::string, Sighting> m_seen;
    std::set<std::string> m_settling;
    std::set<std::string> m_noticed;
};

// How many documents one sweep treated, for tests and the debug channel.
struct SweepCounts {
    int converted = 0;    // conversions the converter reported done, their PDF as written
    int failed = 0;       // conversions that wrote nothing usable
    int deleted = 0;      // originals erased: moved to the trash
    int renamed = 0;      // originals renamed to ".bak"
    int changed = 0;      // originals that changed meanwhile, left for a later pass
    int unprotected = 0;  // PDFs left unencrypted although encryption was asked for
};

// The outputs one pass has written or handed out, over all its pairs: a
// second document that maps to one of them gets a free name instead of
// replacing the first one's PDF.
using PassOutputs = std::set<std::string>;

// One sweep of one pair, on the monitor thread. `stop` is looked at before
// each conversion; documents already handed over are deleted or renamed
// even when it is set meanwhile, so they are not converted twice.
//
// Documents that map to one output are converted in the same pass, so each
// gets its own: while one of them is still settling, the others wait.
//
// An original is erased (moved to the trash) only when the converter
// reported result=1 for it and its PDF is still the very file the
// conversion left (same device, inode, size and time), protected when
// protection was asked for. One whose conversion failed, whose PDF changed
// since, or whose PDF could not be encrypted becomes a backup. An original
// that changed while it was converted, or was replaced by a newer version,
// is left under its name for a later pass.
//
// A document whose usual PDF is one an earlier pass erased the original of
// (`erased`) gets the next free name instead of replacing that PDF.
SweepCounts SweepMonitorPair(const MonitorPair& pair, MonitorConverter& converter,
                             const std::atomic<bool>& stop, PairMemory& memory,
                             PassOutputs& passOutputs, ErasedOutputs& erased);
SweepCounts SweepMonitorPair(const MonitorPair& pair, MonitorConverter& converter,
                             const std::atomic<bool>& stop, PairMemory& memory,
                             PassOutputs& passOutputs);
SweepCounts SweepMonitorPair(const MonitorPair& pair, MonitorConverter& converter,
                             const std::atomic<bool>& stop, PairMemory& memory);

}  // namespace monitor
