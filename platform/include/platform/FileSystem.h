#pragma once
// File attributes, deletion and temporary names (atomic replacement: AtomicFile.h).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

struct FileStatus {
    bool isDirectory = false;
    std::uint64_t size = 0;
    std::int64_t modifiedSeconds = 0;
};

// What tells one version of a file from the next: a file replaced by rename
// has a new inode, one rewritten in place a new modification time or size.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedSeconds = 0;
    std::int64_t modifiedNanoseconds = 0;
    bool isRegularFile = false;
    bool isDirectory = false;

    bool operator==(const FileStamp&) const = default;
};

// The stamp of whatever is at the path, or nothing when nothing is there.
std::optional<FileStamp> StampOf(std::string_view path);

// The same for the entry itself: a link is stamped as the link.
std::optional<FileStamp> EntryStampOf(std::string_view path);

// Attributes of a path, or nothing when they cannot be read (missing file).
std::optional<FileStatus> GetFileStatus(std::string_view path);
bool PathExists(std::string_view path);
bool IsDirectory(std::string_view path);

// True when both paths name one existing file (the same device and inode,
// so links and different spellings of a path count as the same).
bool IsSameFile(std::string_view a, std::string_view b);

// Removes a file (not a directory). False when nothing was removed.
bool DeleteFile(std::string_view path);

// Renames, replacing an existing target (atomic on one file system).
bool RenameReplace(std::string_view from, std::string_view to);

// Renames without ever replacing an existing target, also when another
// process creates it meanwhile. On kFailed, errno says why.
enum class MoveResult { kMoved, kTargetExists, kFailed };
MoveResult MoveWithoutReplacing(std::string_view from, std::string_view to);

std::optional<std::string> ReadWholeFile(std::string_view path);

// Creates every missing folder of the path (like mkdir -p).
bool CreateDirectories(std::string_view path);

// $TMPDIR when set and non-empty, else /tmp; no trailing '/'.
std::string TempDirectory();

// Creates a new empty file "<directory>/<prefix><unique><suffix>" with
// O_EXCL, so no other process can take the same name first. Returns its path.
std::optional<std::string> CreateUniqueFile(std::string_view directory, std::string_view prefix,
                                            std::string_view suffix);

// Reserves a free output name: creates an empty file at the first of
// NumberedPath(path, 0), NumberedPath(path, 1), ... (at most `tries`) where
// no file, folder or link is yet, exclusively (O_EXCL), with the mode of a
// user's new file (0666 less the umask). No other process can take the name
// before the output replaces the empty file. Its path, or nothing when the
// folder takes no file or every name is taken.
std::optional<std::string> ReserveNumberedPath(std::string_view path, int tries);

// Removes the file when it is still empty: a reserved name nothing was
// written into. True when it was removed.
bool RemoveIfEmptyFile(std::string_view path);

// Undoes an append cut short: when the path is still the file `before`
// describes (same device and inode) and has grown, cuts it back to its
// length then and flushes that to disk. False when a grown file could not
// be cut back.
bool CutBackGrownFile(std::string_view path, const FileStamp& before);

// Creates a new private folder (mode 0700) "<TempDirectory()>/<prefix>XXXXXX".
std::optional<std::string> CreateTempDirectory(std::string_view prefix);

// Removes a folder and everything in it; for the program's own temporary folders.
bool RemoveTree(std::string_view path);

}  // namespace platform
