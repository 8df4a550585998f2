// Moving files to the freedesktop trash: the file goes to Trash/files/NAME
// and Trash/info/NAME.trashinfo records where it came from and when.
#include "platform/Trash.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/XdgDirectories.h"

namespace platform {

namespace {

bool Fail(std::string* error, const std::string& message, int code = 0) {
    if (error != nullptr) {
        *error = code != 0 ? message + ": " + std::strerror(code) : message;
    }
    return false;
}

// A folder of our own: created 0700 when missing; an existing one must be
// a real folder (no link) that belongs to us.
bool OwnFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == geteuid();
}

bool MakePrivateDirectory(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0) {
        return S_ISDIR(info.st_mode);
    }
    const std::size_t slash = path.rfind('/');
    if (slash != std::string::npos && slash > 0 && !MakePrivateDirectory(path.substr(0, slash))) {
        return false;
    }
    return mkdir(path.c_str(), 0700) == 0 || (errno == EEXIST && IsDirectory(path));
}

// Path= is a URL-style path: everything but unreserved characters and '/'
// is percent-encoded.
std::string EncodePath(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : path) {
        const unsigned char u = static_cast<unsigned char>(c);
        const bool plain = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
                           (u >= '0' && u <= '9') || c == '-' || c == '_' || c == '.' || c == '~' ||
                           c == '/';
        if (plain) {
            encoded += c;
        } else {
            encoded += '%';
            encoded += kHex[u >> 4];
            encoded += kHex[u & 0x0F];
        }
    }
    return encoded;
}

std::string FolderPart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".")
                                      : (slash == 0 ? "/" : path.substr(0, slash));
}

// Absolute path of the entry itself: its folder resolved, its own name
// kept, so a link is trashed as the link.
std::optional<std::string> AbsoluteEntryPath(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") {
        return std::nullopt;
    }
    char resolved[PATH_MAX];
    if (realpath(FolderPart(path).c_str(), resolved) == nullptr) {
        return std::nullopt;
    }
    return JoinPath(resolved, name);
}

std::optional<dev_t> DeviceOf(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    return info.st_dev;
}

// The folder of the nearest existing ancestor (the home trash may not be
// made yet), for its device.
std::optional<dev_t> DeviceOfNearest(std::string path) {
    while (!path.empty()) {
        if (const auto device = DeviceOf(path)) {
            return device;
        }
        const std::size_t slash = path.rfind('/');
        if (slash == std::string::npos) {
            break;
        }
        path = slash == 0 ? "/" : path.substr(0, slash);
        if (path == "/") {
            return DeviceOf(path);
        }
    }
    return std::nullopt;
}

// The mount point of a resolved folder: the last ancestor on its device.
std::string TopDirectoryOf(const std::string& folder, dev_t device) {
    std::string top = folder;
    while (top != "/") {
        const std::string parent = FolderPart(top);
        const auto parentDevice = DeviceOf(parent);
        if (!parentDevice || *parentDevice != device) {
            break;
        }
        top = parent;
    }
    return top;
}

struct TrashFolder {
    std::string path;
    std::string pathPrefix;  // stripped from the original's path for Path=
};

// The trash of another mount: $topdir/.Trash/$uid when the administrator
// set up a sticky, non-link .Trash, else $topdir/.Trash-$uid of our own.
std::optional<TrashFolder> TopDirectoryTrash(const std::string& top) {
    const std::string uid = std::to_string(geteuid());
    const std::string base = top == "/" ? std::string() : top;
    const std::string shared = base + "/.Trash";
    struct stat info {};
    if (lstat(shared.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX)) {
        const std::string own = shared + "/" + uid;
        if (OwnFolder(own)) {
            return TrashFolder{own, base + "/"};
        }
    }
    const std::string own = base + "/.Trash-" + uid;
    if (OwnFolder(own)) {
        return TrashFolder{own, base + "/"};
    }
    return std::nullopt;
}

std::string DeletionDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

std::string TrashName(const std::string& name, int counter) {
    if (counter == 1) {
        return name;
    }
    const PathParts parts = SplitPath(name);
    return parts.name + "." + std::to_string(counter) + parts.extension;
}

// Claims NAME.trashinfo (or "NAME.2", "NAME.3", ... on a clash) with O_EXCL
// (the info file is the reservation of the name in files/), then renames
// the file into files/ without replacing anything there.
std::optional<TrashedFile> MoveInto(const TrashFolder& trash, const std::string& path,
                                    const std::string& name, std::string_view info,
                                    std::string* error) {
    for (int counter = 1; counter < 10000; ++counter) {
        const std::string candidate = TrashName(name, counter);
        const std::string infoPath = trash.path + "/info/" + candidate + ".trashinfo";
        const std::string filePath = trash.path + "/files/" + candidate;
        const int fd = open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            Fail(error, "cannot write " + infoPath, errno);
            return std::nullopt;
        }
        const bool written =
            write(fd, info.data(), info.size()) == static_cast<ssize_t>(info.size()) &&
            fsync(fd) == 0;
        const int writeError = errno;
        const bool closed = close(fd) == 0;
        if (!written || !closed) {
            unlink(infoPath.c_str());
            Fail(error, "cannot write " + infoPath, written ? errno : writeError);
            return std::nullopt;
        }
        if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, filePath.c_str(), RENAME_NOREPLACE) == 0) {
            return TrashedFile{filePath, infoPath};
        }
        const int renameError = errno;
        unlink(infoPath.c_str());
        if (renameError != EEXIST) {
            Fail(error, "cannot move " + path + " to " + filePath, renameError);
            return std::nullopt;
        }
    }
    Fail(error, "no free name in " + trash.path);
    return std::nullopt;
}

}  // namespace

std::optional<TrashedFile> MoveToTrashAs(std::string_view path, std::string_view originalPath,
                                         std::string* error) {
    const std::string current(path);
    const auto original = AbsoluteEntryPath(std::string(originalPath));
    struct stat entry {};
    if (!original) {
        Fail(error, "no folder for " + std::string(originalPath));
        return std::nullopt;
    }
    if (lstat(current.c_str(), &entry) != 0) {
        Fail(error, "cannot find " + current, errno);
        return std::nullopt;
    }

    std::optional<TrashFolder> trash;
    const std::string dataHome = DataHome();
    if (!dataHome.empty() && DeviceOfNearest(dataHome) == entry.st_dev) {
        trash = TrashFolder{JoinPath(dataHome, "Trash"), ""};
        if (!MakePrivateDirectory(trash->path)) {
            Fail(error, "cannot make the trash " + trash->path, errno);
            return std::nullopt;
        }
    } else {
        trash = TopDirectoryTrash(TopDirectoryOf(FolderPart(*original), entry.st_dev));
        if (!trash) {
            Fail(error, "no trash on the file system of " + *original);
            return std::nullopt;
        }
    }
    if (!OwnFolder(trash->path + "/files") || !OwnFolder(trash->path + "/info")) {
        Fail(error, "cannot make the folders of the trash " + trash->path, errno);
        return std::nullopt;
    }
    // Only a rename keeps the file as it is; a trash elsewhere would need a
    // copy, and we refuse rather than copy.
    if (DeviceOf(trash->path + "/files") != entry.st_dev) {
        Fail(error, "the trash " + trash->path + " is on another file system");
        return std::nullopt;
    }
    // A trash on its own mount records paths below the mount; the home
    // trash records absolute ones.
    std::string recorded = *original;
    if (!trash->pathPrefix.empty() && recorded.rfind(trash->pathPrefix, 0) == 0) {
        recorded = recorded.substr(trash->pathPrefix.size());
    }
    const std::string info =
        "[Trash Info]\nPath=" + EncodePath(recorded) + "\nDeletionDate=" + DeletionDate() + "\n";
    const PathParts parts = SplitPath(*original);
    return MoveInto(*trash, current, parts.name + parts.extension, info, error);
}

}  // namespace platform
