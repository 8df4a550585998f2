#include "OriginalDisposal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>

#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/Trash.h"
#include "platform/Wildcard.h"
#include "runner/FreeName.h"

namespace monitor {

namespace {

constexpr std::string_view kTakenSuffix = ".taken";

std::mutex g_hookMutex;
std::function<void(const std::string&)> g_beforeTakingAway;

using platform::MoveResult;
using platform::MoveWithoutReplacing;
using runner::MoveToFreeName;

std::string BackupName(const std::string& documentPath) {
    return documentPath + ".bak";
}

// The private name an original is taken away to: hidden, in its own folder
// (a rename never leaves the file system), and of no kind the monitor
// lists: ".NAME.XXXXXX.taken".
std::optional<std::string> TakeAway(const std::string& path) {
    const platform::PathParts parts = platform::SplitPath(path);
    const std::string folder = parts.directory.empty() ? std::string(".") : parts.directory;
    const std::optional<std::string> placeholder = platform::CreateUniqueFile(
        folder, "." + parts.name + parts.extension + ".", std::string(kTakenSuffix));
    if (!placeholder) {
        return std::nullopt;
    }
    // Over our own empty placeholder, which nobody else can have replaced.
    if (std::rename(path.c_str(), placeholder->c_str()) != 0) {
        platform::DeleteFile(*placeholder);
        return std::nullopt;
    }
    return placeholder;
}

// Back under its name; when a newer version stands there, under a free
// numbered name beside it, where it is converted in its turn.
std::string PutBack(const std::string& taken, const std::string& path) {
    if (MoveWithoutReplacing(taken, path) == MoveResult::kMoved) {
        return path;
    }
    return MoveToFreeName(taken, path).value_or(taken);
}

// The name of the original a taken file stands for: ".NAME.XXXXXX.taken"
// gives NAME.
std::optional<std::string> OriginalNameOf(const std::string& takenName) {
    if (takenName.size() < 1 + 1 + 7 + kTakenSuffix.size() || takenName.front() != '.' ||
        !takenName.ends_with(kTakenSuffix)) {
        return std::nullopt;
    }
    const std::string inner = takenName.substr(1, takenName.size() - 1 - kTakenSuffix.size());
    // NAME, a dot, six characters.
    if (inner.size() < 8 || inner[inner.size() - 7] != '.') {
        return std::nullopt;
    }
    return inner.substr(0, inner.size() - 7);
}

}  // namespace

void SetBeforeTakingAwayHook(std::function<void(const std::string& path)> hook) {
    const std::lock_guard lock(g_hookMutex);
    g_beforeTakingAway = std::move(hook);
}

std::optional<std::string> RenameToBackup(const std::string& path) {
    return MoveToFreeName(path, BackupName(path));
}

DisposalResult DisposeOfOriginal(const std::string& path, const FileStamp& converted, bool erase) {
    {
        const std::lock_guard lock(g_hookMutex);
        if (g_beforeTakingAway) {
            g_beforeTakingAway(path);
        }
    }
    const std::optional<std::string> taken = TakeAway(path);
    if (!taken) {
        return {Disposal::kLeft, path, "cannot be taken away from its name"};
    }
    // The file taken must be the one converted, and finished: a version
    // saved meanwhile, or a writer that still holds it, sends it back.
    if (OwnDocumentStamp(*taken) != converted) {
        return {Disposal::kPutBack, PutBack(*taken, path),
                "it is not the file that was converted (a newer version was saved)"};
    }
    if (IsOpenForWriting(*taken)) {
        return {Disposal::kPutBack, PutBack(*taken, path), "a program still writes it"};
    }
    std::string why;
    if (erase) {
        std::string trashError;
        if (const auto trashed = platform::MoveToTrashAs(*taken, path, &trashError)) {
            return {Disposal::kTrashed, trashed->file, {}};
        }
        why = "the trash cannot take it (" + trashError + "), kept as a backup";
    }
    if (const auto backup = MoveToFreeName(*taken, BackupName(path))) {
        return {Disposal::kBackedUp, *backup, why};
    }
    return {Disposal::kPutBack, PutBack(*taken, path), "cannot be renamed to a backup"};
}

int RestoreTakenOriginals(const std::string& monitoredDirectory) {
    int restored = 0;
    for (const std::string& name :
         platform::FindMatchingNames(monitoredDirectory, "*" + std::string(kTakenSuffix))) {
        const std::optional<std::string> original = OriginalNameOf(name);
        const std::string taken = platform::JoinPath(monitoredDirectory, name);
        if (!original || !OwnDocumentStamp(taken)) {
            continue;
        }
        // An empty placeholder nothing was moved onto is only removed.
        if (platform::RemoveIfEmptyFile(taken)) {
            continue;
        }
        if (PutBack(taken, platform::JoinPath(monitoredDirectory, *original)) != taken) {
            ++restored;
        }
    }
    return restored;
}

}  // namespace monitor
