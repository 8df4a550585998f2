#include "FileStamp.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <dirent.h>
#include <signal.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string_view>

#include "runner/ConverterResult.h"

namespace monitor {

std::optional<FileStamp> RegularFileStamp(const std::string& path) {
    std::optional<FileStamp> stamp = platform::StampOf(path);
    if (!stamp || !stamp->isRegularFile) {
        return std::nullopt;
    }
    return stamp;
}

std::optional<FileStamp> OwnDocumentStamp(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_uid != ::geteuid()) {
        return std::nullopt;
    }
    return platform::EntryStampOf(path);
}

namespace {

// The access mode in a /proc/PID/fdinfo/FD file ("flags:\t0100002", octal).
bool FdInfoWrites(const std::string& fdinfo) {
    std::ifstream info(fdinfo);
    for (std::string line; std::getline(info, line);) {
        if (line.rfind("flags:", 0) == 0) {
            const unsigned long flags = std::strtoul(line.c_str() + 6, nullptr, 8);
            return (flags & O_ACCMODE) != O_RDONLY;
        }
    }
    return false;
}

// Whether a process of ours has the file open for writing, from /proc.
bool OpenForWritingByScan(const struct stat& file) {
    DIR* processes = ::opendir("/proc");
    if (processes == nullptr) {
        return false;
    }
    bool writing = false;
    while (!writing) {
        const dirent* process = ::readdir(processes);
        if (process == nullptr) {
            break;
        }
        const std::string pid = process->d_name;
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        const std::string fdFolder = "/proc/" + pid + "/fd";
        DIR* fds = ::opendir(fdFolder.c_str());
        if (fds == nullptr) {
            continue;  // ended, or not ours to look into
        }
        while (const dirent* fd = ::readdir(fds)) {
            const std::string name = fd->d_name;
            if (name == "." || name == "..") {
                continue;
            }
            struct stat target {};
            if (::stat((fdFolder + "/" + name).c_str(), &target) == 0 &&
                target.st_dev == file.st_dev && target.st_ino == file.st_ino &&
                FdInfoWrites("/proc/" + pid + "/fdinfo/" + name)) {
                writing = true;
                break;
            }
        }
        ::closedir(fds);
    }
    ::closedir(processes);
    return writing;
}

}  // namespace

bool IsOpenForWriting(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return false;  // nothing there to take either
    }
    struct stat file {};
    if (::fstat(fd, &file) != 0) {
        ::close(fd);
        return false;
    }
    bool writing = false;
    // A writer opening the file in the moment we hold the lease breaks it,
    // and the kernel tells the holder by a signal: SIGIO would end this
    // program, SIGURG is ignored unless handled.
    ::fcntl(fd, F_SETSIG, SIGURG);
    if (::fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
        ::fcntl(fd, F_SETLEASE, F_UNLCK);
    } else if (errno == EAGAIN || errno == EBUSY) {
        writing = true;
    } else {
        writing = OpenForWritingByScan(file);
    }
    ::close(fd);
    return writing;
}

bool IsBusyOrUnreadable(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return true;
    }
    bool busy = false;
    // A shared lock only fails against a writer's exclusive one, and is
    // released at once, so a writer that locks after us is not held up.
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        busy = errno == EWOULDBLOCK;
    } else {
        ::flock(fd, LOCK_UN);
    }
    if (!busy) {
        struct flock probe {};
        probe.l_type = F_RDLCK;
        probe.l_whence = SEEK_SET;
        probe.l_start = 0;
        probe.l_len = 0;  // the whole file
        busy = ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type == F_WRLCK;
    }
    ::close(fd);
    return busy;
}

bool IsWritableDirectory(const std::string& path) {
    struct stat status {};
    return !path.empty() && ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           ::access(path.c_str(), W_OK | X_OK) == 0;
}

bool LooksLikeCompletePdf(const std::string& path) {
    constexpr std::streamoff kWindow = 1024;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    std::string head(static_cast<std::size_t>(kWindow), '\0');
    file.read(head.data(), kWindow);
    head.resize(static_cast<std::size_t>(file.gcount()));
    if (head.find("%PDF-") == std::string::npos) {
        return false;
    }
    file.clear();
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    if (size <= 0) {
        return false;
    }
    const std::streamoff start = size > kWindow ? size - kWindow : 0;
    file.seekg(start);
    std::string tail(static_cast<std::size_t>(size - start), '\0');
    file.read(tail.data(), size - start);
    tail.resize(static_cast<std::size_t>(file.gcount()));
    return tail.find("%%EOF") != std::string::npos;
}

}  // namespace monitor
