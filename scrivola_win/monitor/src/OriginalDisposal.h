#pragma once
// What becomes of an original once it has been converted: it goes to the
// trash (erase originals on) or to a ".bak" name, but only the very file
// that was converted. It is first taken away from its name, so an editor
// that saves a newer version under that name meanwhile is not touched; the
// file taken is then checked against the one converted and put back when
// it is another.
#include <functional>
#include <optional>
#include <string>

#include "FileStamp.h"

namespace monitor {

enum class Disposal {
    kTrashed,   // in the trash, restorable to its place
    kBackedUp,  // renamed to a ".bak" name beside its place
    kPutBack,   // not the file converted, or still being written: left for a later pass
    kLeft,      // could not be taken away: still under its name
};

struct DisposalResult {
    Disposal disposal = Disposal::kLeft;
    std::string where;  // the trash file, the backup, or the name it is under
    std::string why;    // for the debug channel
};

// Takes the original at `path` away from its name and, when it is still
// the file converted (`converted`: device, inode, size and modification
// time) and nobody holds it open for writing, trashes it (`erase`) or
// renames it to a backup. A trash that cannot take it makes it a backup.
DisposalResult DisposeOfOriginal(const std::string& path, const FileStamp& converted, bool erase);

// Renames the file to its own name with ".bak" appended. An earlier backup
// of that name is kept: the new one then takes the first free name by the
// converter's rule ("a.doc000.bak", ...). The backup's path, or nothing when
// the file could not be renamed.
std::optional<std::string> RenameToBackup(const std::string& path);

// Originals a monitor was taking away when it was killed go back under
// their names (or a free numbered name beside them), so they are neither
// hidden nor lost. The number put back.
int RestoreTakenOriginals(const std::string& monitoredDirectory);

// Runs right before an original is taken away from its name (tests: an
// editor that saves at the last moment). Empty to remove it.
void SetBeforeTakingAwayHook(std::function<void(const std::string& path)> hook);

}  // namespace monitor
