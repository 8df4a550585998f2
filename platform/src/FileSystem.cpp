/*
 * Thin wrappers over POSIX file calls that turn any failing call into false or an empty optional
 * instead of an error code. Status and stamp queries come in a link-following form (stat) and an
 * entry form (lstat). DeleteFile, RemoveIfEmptyFile and RemoveTree act on a symbolic link itself,
 * never on its target. New names are claimed with O_CREAT and O_EXCL, so a name already on disk is
 * never taken over: CreateUniqueFile draws random names from UniquePart, and ReserveNumberedPath
 * counts up through NumberedPath from Paths. Moves come in a replacing form (rename) and a
 * non-replacing form (renameat2, with a hard-link fallback).
 */
#include "platform/FileSystem.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "platform/Paths.h"

namespace platform {

namespace {

// Six characters that make a name hard to guess, with a counter so that two
// calls in one process never repeat.
std::string UniquePart() {
    static std::atomic<unsigned> counter{0};
    thread_local std::mt19937 generator{std::random_device{}()};
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    // Mixes a per-process call counter, scaled by a constant, into this thread's random draw.
    const unsigned mixed = generator() ^ (counter.fetch_add(1) * 2654435761u);
    std::string part;
    unsigned value = mixed;
    // Six base-36 digits taken from the low end: value 37 gives 'b' (37 % 36 = 1), then 'b' (37 /
    // 36 = 1), then four 'a', so "bbaaaa".
    for (int i = 0; i < 6; ++i) {
        part += kAlphabet[value % 36];
        value /= 36;
    }
    return part;
}

}  // namespace

// Follows links, so a link reports its target; any stat failure, a missing file included, gives
// nothing.
std::optional<FileStatus> GetFileStatus(std::string_view path) {
    struct stat info {};
    if (stat(std::string(path).c_str(), &info) != 0) {
        return std::nullopt;
    }
    FileStatus status;
    status.isDirectory = S_ISDIR(info.st_mode);
    status.size = static_cast<std::uint64_t>(info.st_size);
    status.modifiedSeconds = static_cast<std::int64_t>(info.st_mtime);
    return status;
}

bool PathExists(std::string_view path) {
    return GetFileStatus(path).has_value();
}

bool IsDirectory(std::string_view path) {
    const auto status = GetFileStatus(path);
    return status && status->isDirectory;
}

namespace {

FileStamp StampFromStatus(const struct stat& status) {
    FileStamp stamp;
    stamp.device = static_cast<std::uint64_t>(status.st_dev);
    stamp.inode = static_cast<std::uint64_t>(status.st_ino);
    stamp.size = static_cast<std::int64_t>(status.st_size);
    stamp.modifiedSeconds = static_cast<std::int64_t>(status.st_mtim.tv_sec);
    stamp.modifiedNanoseconds = static_cast<std::int64_t>(status.st_mtim.tv_nsec);
    stamp.isRegularFile = S_ISREG(status.st_mode);
    stamp.isDirectory = S_ISDIR(status.st_mode);
    return stamp;
}

}  // namespace

std::optional<FileStamp> StampOf(std::string_view path) {
    struct stat status {};
    if (stat(std::string(path).c_str(), &status) != 0) {
        return std::nullopt;
    }
    return StampFromStatus(status);
}

// lstat stamps a symbolic link itself, not its target, unlike StampOf.
std::optional<FileStamp> EntryStampOf(std::string_view path) {
    struct stat status {};
    if (lstat(std::string(path).c_str(), &status) != 0) {
        return std::nullopt;
    }
    return StampFromStatus(status);
}

// Compares device and inode after following links; false when either path cannot be stat'ed.
bool IsSameFile(std::string_view a, std::string_view b) {
    struct stat first {};
    struct stat second {};
    return stat(std::string(a).c_str(), &first) == 0 &&
           stat(std::string(b).c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

bool DeleteFile(std::string_view path) {
    const std::string target(path);
    struct stat info {};
    // lstat, so a symbolic link is removed itself and never its target; directories are refused,
    // since unlink does not remove them.
    if (lstat(target.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) {
        return false;
    }
    return unlink(target.c_str()) == 0;
}

bool RenameReplace(std::string_view from, std::string_view to) {
    return std::rename(std::string(from).c_str(), std::string(to).c_str()) == 0;
}

MoveResult MoveWithoutReplacing(std::string_view from, std::string_view to) {
    const std::string source(from);
    const std::string target(to);
    // RENAME_NOREPLACE makes the kernel refuse an existing target inside the rename itself, with
    // no gap between a check and the move.
    if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
        return MoveResult::kMoved;
    }
    if (errno == EEXIST) {
        return MoveResult::kTargetExists;
    }
    // EINVAL or ENOSYS means the flag or the call is not supported here; any other error is final.
    if (errno != EINVAL && errno != ENOSYS) {
        return MoveResult::kFailed;
    }
    // File systems without the flag: a hard link fails the same way on an
    // existing name.
    if (link(source.c_str(), target.c_str()) == 0) {
        // The file now has both names; dropping the old one completes the move.
        unlink(source.c_str());
        return MoveResult::kMoved;
    }
    return errno == EEXIST ? MoveResult::kTargetExists : MoveResult::kFailed;
}

// Reads in 64 KiB chunks until end of file, restarting on EINTR; a read error discards whatever
// was read so far.
std::optional<std::string> ReadWholeFile(std::string_view path) {
    const int fd = open(std::string(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    std::string contents;
    char buffer[65536];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            close(fd);
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        contents.append(buffer, static_cast<std::size_t>(got));
    }
    close(fd);
    return contents;
}

bool CreateDirectories(std::string_view path) {
    if (path.empty()) {
        return false;
    }
    std::string current;
    std::size_t position = 0;
    // Creates each prefix that ends before a slash, then the whole path: "a/b/c" makes "a", "a/b",
    // "a/b/c". A leading slash yields an empty prefix, which is skipped.
    while (position <= path.size()) {
        std::size_t slash = path.find('/', position);
        if (slash == std::string_view::npos) {
            slash = path.size();
        }
        current = std::string(path.substr(0, slash));
        // EEXIST is accepted at each step because a prefix may already exist; a plain file under
        // that name also gives EEXIST, which the final IsDirectory check catches.
        if (!current.empty() && mkdir(current.c_str(), 0777) != 0 && errno != EEXIST) {
            return false;
        }
        position = slash + 1;
    }
    return IsDirectory(path);
}

std::string TempDirectory() {
    const char* tmp = std::getenv("TMPDIR");
    std::string directory = (tmp != nullptr && *tmp != '\0') ? std::string(tmp) : "/tmp";
    // Trailing slashes are dropped, but a lone "/" stays.
    while (directory.size() > 1 && directory.back() == '/') {
        directory.pop_back();
    }
    return directory;
}

std::optional<std::string> CreateUniqueFile(std::string_view directory, std::string_view prefix,
                                            std::string_view suffix) {
    // O_EXCL fails on an existing name, so the returned path names a new, empty, closed file; up
    // to 1000 random names are tried, and any error other than EEXIST stops at once.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        const std::string candidate =
            JoinPath(directory, std::string(prefix) + UniquePart() + std::string(suffix));
        const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            close(fd);
            return candidate;
        }
        if (errno != EEXIST) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// Counters run from 0 to tries - 1: "/d/report.pdf" with tries 3 tries "/d/report000.pdf",
// "/d/report001.pdf", "/d/report002.pdf"; the first one created exclusively is returned, empty and
// closed.
std::optional<std::string> ReserveNumberedPath(std::string_view path, int tries) {
    const PathParts parts = SplitPath(path);
    for (int counter = 0; counter < tries; ++counter) {
        std::string candidate = NumberedPath(parts, counter);
        const int fd =
            open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) {
            close(fd);
            return candidate;
        }
        if (errno != EEXIST) {
            return std::nullopt;  // the folder takes no file: no later name will do
        }
    }
    return std::nullopt;
}

bool RemoveIfEmptyFile(std::string_view path) {
    const std::string name(path);
    struct stat info {};
    // Unlinks only a regular file of size zero, as seen through lstat.
    return lstat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0 &&
           unlink(name.c_str()) == 0;
}

// True when there is nothing to undo. Truncates only the same file (device and inode as in
// before), and only if it grew: size 100 before and 160 now cuts back to 100, then syncs.
bool CutBackGrownFile(std::string_view path, const FileStamp& before) {
    const int fd = open(std::string(path).c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return true;  // gone or replaced by something else: nothing of ours to undo
    }
    struct stat status {};
    bool done = true;
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
        static_cast<std::uint64_t>(status.st_dev) == before.device &&
        static_cast<std::uint64_t>(status.st_ino) == before.inode && status.st_size > before.size) {
        done = ftruncate(fd, static_cast<off_t>(before.size)) == 0 && fsync(fd) == 0;
    }
    close(fd);
    return done;
}

std::optional<std::string> CreateTempDirectory(std::string_view prefix) {
    std::string pattern = JoinPath(TempDirectory(), std::string(prefix) + "XXXXXX");
    // mkdtemp overwrites the XXXXXX in the buffer and creates the directory with mode 0700.
    if (mkdtemp(pattern.data()) == nullptr) {
        return std::nullopt;
    }
    return pattern;
}

bool RemoveTree(std::string_view path) {
    const std::string root(path);
    struct stat info {};
    if (lstat(root.c_str(), &info) != 0) {
        return false;
    }
    // Anything other than a directory, a link included, is unlinked itself.
    if (!S_ISDIR(info.st_mode)) {
        return unlink(root.c_str()) == 0;
    }
    // Depth first and without following links, so a link inside never
    // leads the removal out of the tree.
    const auto removeEntry = [](const char* entry, const struct stat*, int, struct FTW*) {
        return std::remove(entry) == 0 ? 0 : -1;
    };
    // FTW_DEPTH visits a directory's contents before the directory, so std::remove meets each
    // directory already empty; a failing remove returns -1, which stops the walk. 16 caps the
    // descriptors nftw holds open.
    return nftw(root.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS) == 0;
}

}  // namespace platform
