// Not the application's shared file helper: the engine stays standard-library only.
#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>

namespace pdfcrypt {
namespace {

constexpr int kNameAttempts = 64;

std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A fresh hidden name beside the target, created exclusively so no other process can own it.
// The name is short and does not repeat the target's, which may already be as long as a name
// can be.
int CreateTemporary(const std::string& target, std::string& temporary) {
    std::random_device device;
    std::mt19937_64 random((static_cast<std::uint64_t>(device()) << 32) ^ device() ^
                           static_cast<std::uint64_t>(::getpid()));
    const std::string folder = FolderOf(target);
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string suffix(8, 'x');
        for (char& c : suffix) {
            c = kAlphabet[random() % (sizeof(kAlphabet) - 1)];
        }
        temporary = folder + "/.pdfcrypt-" + suffix + ".tmp";
        // 0666 lets the umask decide, as for any new file.
        const int fd =
            ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0 || errno != EEXIST) {
            return fd;
        }
    }
    return -1;
}

// Links are followed one at a time, as the kernel's protected_symlinks rule would: a link that
// another user put into a world-writable sticky folder (such as /tmp) is refused, because
// following it would let that user choose which of our files gets replaced.
std::optional<std::string> ResolveTarget(const std::string& target, std::string& failure) {
    constexpr int kMaxLinks = 40;
    std::string path = target;
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        struct stat link {};
        if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
            return path;
        }
        struct stat folder {};
        const std::string folderPath = FolderOf(path);
        if (::stat(folderPath.c_str(), &folder) != 0) {
            failure = "cannot examine the folder of the link " + path;
            return std::nullopt;
        }
        if (link.st_uid != ::geteuid() && (folder.st_mode & S_ISVTX) != 0 &&
            (folder.st_mode & S_IWOTH) != 0) {
            failure = path + " is a symbolic link of another user in a shared folder; not followed";
            return std::nullopt;
        }
        std::string next(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.c_str(), next.data(), next.size());
        if (length < 0 || static_cast<std::size_t>(length) >= next.size()) {
            failure = "cannot read the symbolic link " + path;
            return std::nullopt;
        }
        next.resize(static_cast<std::size_t>(length));
        path = next.starts_with('/') ? next : folderPath + "/" + next;
    }
    failure = "too many symbolic links at " + target;
    return std::nullopt;
}

void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

std::string ReadFileAt(int fd, std::int64_t offset, std::size_t length) {
    std::string bytes(length, '\0');
    std::size_t done = 0;
    while (done < length && offset >= 0) {
        const ssize_t got = ::pread(fd, bytes.data() + done, length - done,
                                    static_cast<off_t>(offset + static_cast<std::int64_t>(done)));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    bytes.resize(done);
    return bytes;
}

bool ReplaceFileAtomically(const std::string& requestedTarget,
                           const std::function<bool(OutputSink&)>& produce,
                           const std::function<bool(int fd)>& verify, std::string* failure) {
    std::string why;
    const auto resolved = ResolveTarget(requestedTarget, why);
    if (!resolved) {
        if (failure != nullptr) {
            *failure = why;
        }
        return false;
    }
    const std::string& target = *resolved;
    const auto fail = [failure](std::string why) {
        if (failure != nullptr) {
            *failure = std::move(why);
        }
        return false;
    };
    // A file its owner made read-only is not replaced behind their back.
    if (::access(target.c_str(), F_OK) == 0 && ::access(target.c_str(), W_OK) != 0) {
        return fail(target + " is read-only");
    }
    std::string temporary;
    const int fd = CreateTemporary(target, temporary);
    if (fd < 0) {
        return fail("cannot create a file in the folder " + FolderOf(target) + ": " +
                    std::strerror(errno));
    }
    bool ok = true;
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0) {
        ok = S_ISREG(existing.st_mode) && ::fchmod(fd, existing.st_mode & 07777) == 0;
    }
    try {
        if (ok) {
            FileDescriptorSink sink(fd);
            ok = produce(sink);
            if (ok && (!sink.Flush() || ::fsync(fd) != 0)) {
                fail("cannot write into the folder " + FolderOf(target) + ": " +
                     std::strerror(errno));
                ok = false;
            }
            ok = ok && verify(fd);
        }
    } catch (...) {
        // Running out of memory while writing leaves no half-written temporary behind.
        ::close(fd);
        ::unlink(temporary.c_str());
        throw;
    }
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
        fail("cannot put the file in place as " + target + ": " + std::strerror(errno));
        ok = false;
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        return false;
    }
    SyncFolder(FolderOf(target));
    return true;
}

}  // namespace pdfcrypt
