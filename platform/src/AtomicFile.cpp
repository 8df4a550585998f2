/*
 * Replaces files so that a reader sees either the old contents or the new, never a mix: the new
 * bytes go to a temporary file in the target's folder, are flushed to disk, and the file is
 * renamed over the target. Before that, ResolveOutputPath walks the path one part at a time and
 * follows symbolic links itself, so it can refuse a link that another user put in a shared sticky
 * folder. Replace is the one path every writer takes: resolve the path, check the target, create
 * the TemporaryFile, set its owner and mode, run the caller's writer, Finish, RenameTo, then
 * optionally fsync the folder. The public writers differ only in their mode policy and folder
 * sync, and WritePrivateFileAtomically also makes the folder private first.
 */
#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <filesystem>

namespace platform {
namespace {

std::string SystemMessage(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
}

// ResolveOutputPath gives up after this many links, which ends loops such as a link that points to
// itself.
constexpr int kMaxLinksFollowed = 40;  // as the kernel

// Empty parts are dropped, so "//a///b/" gives {"a", "b"} and "" gives none. For "a/b": the first
// slash at 1 gives "a"; then find fails, so min takes 3 and gives "b"; start becomes 4 and the
// loop ends.
std::deque<std::string> PathParts(std::string_view path) {
    std::deque<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t slash = std::min(path.find('/', start), path.size());
        if (slash > start) {
            parts.emplace_back(path.substr(start, slash - start));
        }
        start = slash + 1;
    }
    return parts;
}

// The root is "", so "/a" gives "" and "" stays "", which keeps ".." at the root at the root.
std::string ParentOf(const std::string& resolved) {
    const std::size_t slash = resolved.rfind('/');
    return slash == std::string::npos ? std::string() : resolved.substr(0, slash);
}

// Why the link at `link`, in `folder`, is not followed; nothing when it may be.
std::optional<std::string> RefusalToFollow(const std::string& link, const struct stat& linkInfo,
                                           const std::string& folder) {
    struct stat folderInfo {};
    if (stat(folder.c_str(), &folderInfo) != 0) {
        return SystemMessage("cannot check the folder of the link " + link, errno);
    }
    // The folder's owner and mode come from stat of the folder, the link's owner from the caller's
    // lstat.
    if (MayFollowLink({linkInfo.st_uid, folderInfo.st_uid, folderInfo.st_mode}, geteuid())) {
        return std::nullopt;
    }
    return link + " is a symbolic link of another user (uid " + std::to_string(linkInfo.st_uid) +
           ") in the shared folder " + folder +
           "; it is not followed, and neither the link nor what it points to is changed";
}

// A bare name lies in "."; "/name" gives "/".
std::string FolderOf(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    return parent.empty() ? std::string(".") : parent.string();
}

mode_t CurrentUmask() {
    // umask can only be read by setting it; done once, before any threads
    // of ours write files.
    static const mode_t mask = [] {
        const mode_t old = umask(022);
        umask(old);
        return old;
    }();
    return mask;
}

// The folder's fsync makes the renamed entry itself durable; errors are ignored.
void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);  // best effort: the rename is already done
        close(fd);
    }
}

// Owns the temporary file until it has been renamed into place. Its name is
// short whatever the target's, so a target near the file system's limit on
// name length can still be replaced.
class TemporaryFile {
  public:
    // mkostemp fills in the X's and creates the file with mode 0600; O_CLOEXEC keeps started
    // children from inheriting it.
    explicit TemporaryFile(const std::string& folder) {
        std::string name = folder + "/.scrivola-XXXXXX";
        const int fd = mkostemp(name.data(), O_CLOEXEC);
        if (fd < 0) {
            m_error = SystemMessage("cannot create a temporary file in " + folder, errno);
            return;
        }
        m_path = name;
        // When fdopen fails, m_path is already set, so the destructor still unlinks the file.
        m_stream = fdopen(fd, "wb");
        if (m_stream == nullptr) {
            m_error = SystemMessage("cannot open " + m_path, errno);
            close(fd);
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    // Every early return in Replace ends here, so a failed replacement leaves no temporary file
    // behind.
    ~TemporaryFile() {
        if (m_stream != nullptr) {
            std::fclose(m_stream);
        }
        if (!m_path.empty() && !m_committed) {
            unlink(m_path.c_str());
        }
    }

    bool IsOpen() const { return m_stream != nullptr; }
    const std::string& Error() const { return m_error; }
    std::FILE* Stream() const { return m_stream; }
    // Only valid while the stream is open, i.e. before Finish.
    int Descriptor() const { return fileno(m_stream); }

    // Flushes and closes the file; false when any byte may not have reached the disk.
    bool Finish() {
        // fflush empties the stdio buffer, ferror catches an earlier failed write, and fsync puts
        // the bytes on disk before any rename can make the name point at them.
        if (std::fflush(m_stream) != 0 || std::ferror(m_stream) || fsync(Descriptor()) != 0) {
            m_error = SystemMessage("cannot write " + m_path, errno);
            return false;
        }
        // The stream is cleared first, so a failing fclose is not followed by a second one in the
        // destructor.
        std::FILE* stream = m_stream;
        m_stream = nullptr;
        if (std::fclose(stream) != 0) {
            m_error = SystemMessage("cannot write " + m_path, errno);
            return false;
        }
        return true;
    }

    bool RenameTo(const std::string& target) {
        // The temporary file lies in the target's folder, so this rename stays on one file system
        // and replaces the target in one step.
        if (std::rename(m_path.c_str(), target.c_str()) != 0) {
            m_error = SystemMessage("cannot replace " + target, errno);
            return false;
        }
        m_committed = true;
        return true;
    }

  private:
    std::string m_path;
    std::string m_error;
    std::FILE* m_stream = nullptr;
    bool m_committed = false;
};

// Returns false so that callers can write "return Fail(...)"; the message is kept only when
// `error` is given.
bool Fail(std::string* error, const std::string& message) {
    if (error != nullptr) {
        *error = message;
    }
    return false;
}

// The replacement with the mode policy: `forcedMode` for every file, else
// the old file's mode, else `newFileMode`, else the umask's.
bool Replace(std::string_view path, const std::function<bool(std::FILE*)>& write,
             std::string* error, int forcedMode, int newFileMode,
             FolderSync folderSync = FolderSync::Wait) {
    std::string refusal;
    const std::optional<std::string> resolved = ResolveOutputPath(std::string(path), &refusal);
    if (!resolved) {
        return Fail(error, refusal);
    }
    const std::string& target = *resolved;
    struct stat existing {};
    const bool exists = stat(target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) {
        return Fail(error, target + " is not a regular file");
    }

    const std::string folder = FolderOf(target);
    TemporaryFile temporary(folder);
    if (!temporary.IsOpen()) {
        return Fail(error, temporary.Error());
    }
    // Owner and group are copied only when they differ from ours; the result is ignored.
    if (exists && (existing.st_uid != geteuid() || existing.st_gid != getegid())) {
        // Only possible for a privileged user; keep the owner the file had.
        [[maybe_unused]] const int ignored =
            fchown(temporary.Descriptor(), existing.st_uid, existing.st_gid);
    }
    // For example, with no forced mode, an existing 0640 file stays 0640; a new file without
    // newFileMode under umask 022 gets 0666 & ~022 = 0644.
    const mode_t mode = forcedMode >= 0    ? static_cast<mode_t>(forcedMode)
                        : exists           ? (existing.st_mode & 07777)
                        : newFileMode >= 0 ? static_cast<mode_t>(newFileMode)
                                           : (0666 & ~CurrentUmask());
    // Needed even for 0600, because the mode must hold whatever mkostemp chose.
    if (fchmod(temporary.Descriptor(), mode) != 0) {
        return Fail(error, SystemMessage("cannot set permissions on a temporary file", errno));
    }

    // A writer that returns false aborts the replacement, and the target is left untouched.
    if (!write(temporary.Stream())) {
        return Fail(error, "cannot write the new contents of " + target);
    }
    if (!temporary.Finish() || !temporary.RenameTo(target)) {
        return Fail(error, temporary.Error());
    }
    if (folderSync == FolderSync::Wait) {
        SyncFolder(folder);
    }
    return true;
}

std::function<bool(std::FILE*)> WriterOf(std::string_view contents) {
    return [contents](std::FILE* stream) {
        return std::fwrite(contents.data(), 1, contents.size(), stream) == contents.size();
    };
}

}  // namespace

// Only a sticky folder that everybody may write (like /tmp) restricts links: there a link is
// followed only when it is owned by the user or by the folder's owner.
bool MayFollowLink(const LinkPlacement& placement, uid_t user) {
    const bool sharedSticky =
        (placement.folderMode & S_ISVTX) != 0 && (placement.folderMode & S_IWOTH) != 0;
    return !sharedSticky || placement.linkOwner == user ||
           placement.linkOwner == placement.folderOwner;
}

// A relative path is resolved from the current folder. Link targets are pushed to the front of
// `rest`, so they are resolved next, and an absolute target starts again at the root.
std::optional<std::string> ResolveOutputPath(const std::string& path, std::string* error) {
    std::deque<std::string> rest = PathParts(path);
    std::string resolved;  // absolute, without a trailing '/'; "" is the root
    if (path.empty() || path.front() != '/') {
        std::error_code cwdError;
        resolved = std::filesystem::current_path(cwdError).string();
        if (cwdError) {
            Fail(error, "cannot tell the current folder: " + cwdError.message());
            return std::nullopt;
        }
        if (resolved == "/") {
            resolved.clear();
        }
    }
    int linksFollowed = 0;
    while (!rest.empty()) {
        const std::string part = std::move(rest.front());
        rest.pop_front();
        if (part == ".") {
            continue;
        }
        if (part == "..") {
            // ".." works on the resolved text, since any link before it has already been expanded.
            resolved = ParentOf(resolved);
            continue;
        }
        const std::string candidate = resolved + "/" + part;
        struct stat info {};
        // A missing part is taken as written, because the final name may not exist yet.
        if (lstat(candidate.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            resolved = candidate;
            continue;
        }
        // Inside this function the root is "", but stat needs "/".
        const std::string folder = resolved.empty() ? std::string("/") : resolved;
        std::optional<std::string> refusal = RefusalToFollow(candidate, info, folder);
        // A refused link is not counted, so its refusal message is the one reported.
        if (!refusal && ++linksFollowed > kMaxLinksFollowed) {
            refusal = candidate + ": too many levels of symbolic links";
        }
        std::error_code readError;
        const std::string target =
            refusal ? std::string() : std::filesystem::read_symlink(candidate, readError).string();
        if (!refusal && readError) {
            refusal = "cannot read the symbolic link " + candidate + ": " + readError.message();
        }
        if (refusal) {
            Fail(error, *refusal);
            return std::nullopt;
        }
        std::deque<std::string> targetParts = PathParts(target);
        rest.insert(rest.begin(), targetParts.begin(), targetParts.end());
        if (!target.empty() && target.front() == '/') {
            resolved.clear();
        }
    }
    // Without links the path stays as the caller wrote it (and says so in
    // messages).
    if (linksFollowed == 0) {
        return path;
    }
    return resolved.empty() ? std::string("/") : resolved;
}

bool ReplaceFileAtomically(std::string_view path, const std::function<bool(std::FILE*)>& write,
                           std::string* error, int newFileMode) {
    return Replace(path, write, error, -1, newFileMode);
}

bool WriteFileAtomically(std::string_view path, std::string_view contents, std::string* error,
                         int newFileMode, FolderSync folderSync) {
    return Replace(path, WriterOf(contents), error, -1, newFileMode, folderSync);
}

// Resolving first refuses a bad link before any folder is changed. The folder made private is the
// requested one, not the one a link leads to, and 0600 is forced even on an existing file.
bool WritePrivateFileAtomically(std::string_view path, std::string_view contents,
                                std::string* error, FolderSync folderSync) {
    const std::string requested(path);
    std::string refusal;
    const std::optional<std::string> target = ResolveOutputPath(requested, &refusal);
    if (!target) {
        return Fail(error, refusal);
    }
    // Our own folder, where the name lives; a link may lead into a folder
    // that others share, and that one stays as it is.
    if (!MakePrivateFolder(FolderOf(requested))) {
        return Fail(error, "cannot make the folder of " + requested + " private");
    }
    return Replace(*target, WriterOf(contents), error, 0600, 0600, folderSync);
}

// A link is only checked to lead to a folder and is never changed. A missing folder gets its
// parents (with default modes) and then mode 0700; EEXIST is accepted because another process may
// create it first. An existing folder of ours loses its group and other bits, e.g. 0755 becomes
// 0700. Someone else's folder, or a shared sticky one, is left as it is and counts as success.
bool MakePrivateFolder(std::string_view path) {
    const std::string folder(path);
    struct stat info {};
    if (lstat(folder.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
        // The folder a link leads to is somebody's choice, maybe shared.
        return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }
    if (stat(folder.c_str(), &info) != 0) {
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(folder).parent_path(), ignored);
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
        return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }
    if (!S_ISDIR(info.st_mode)) {
        return false;
    }
    // A sticky folder that everybody may write (like /tmp) is shared by
    // design; taking it away from the others would break their work.
    const bool sharedSticky = (info.st_mode & S_ISVTX) != 0 && (info.st_mode & S_IWOTH) != 0;
    if (info.st_uid == geteuid() && (info.st_mode & 077) != 0 && !sharedSticky) {
        return chmod(folder.c_str(), info.st_mode & 0700) == 0;
    }
    return true;
}

}  // namespace platform
