#include "FileStamp.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string_view>

namespace monitor {

std::optional<FileStamp> RegularFileStamp(const std::string& path) {
    std::optional<FileStamp> stamp = platform::StampOf(path);
    if (!stamp || !stamp->isRegularFile) {
        return std::nullopt;
    }
    return stamp;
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
