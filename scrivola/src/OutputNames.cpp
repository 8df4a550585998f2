#include "OutputNames.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/FileSystem.h"
#include "platform/Paths.h"

namespace scrivola {

namespace {

std::string NumberedName(const platform::PathParts& parts, int counter) {
    char number[16];
    std::snprintf(number, sizeof number, "%03d", counter);
    return parts.directory + parts.name + number + parts.extension;
}

}  // namespace

bool MakeFreeName(std::string& path) {
    const platform::PathParts parts = platform::SplitPath(path);
    for (int counter = 0; counter < kFreeNameTries; ++counter) {
        std::string candidate = NumberedName(parts, counter);
        if (!platform::PathExists(candidate)) {
            path = std::move(candidate);
            return true;
        }
    }
    return false;
}

bool ReserveFreeName(std::string& path) {
    const platform::PathParts parts = platform::SplitPath(path);
    for (int counter = 0; counter < kFreeNameTries; ++counter) {
        std::string candidate = NumberedName(parts, counter);
        const int fd =
            ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) {
            ::close(fd);
            path = std::move(candidate);
            return true;
        }
        if (errno != EEXIST) {
            return false;  // the folder takes no file: no later name will do
        }
    }
    return false;
}

void RemoveEmptyPlaceholder(const std::string& path) {
    const std::optional<platform::FileStatus> status = platform::GetFileStatus(path);
    if (status && !status->isDirectory && status->size == 0) {
        platform::DeleteFile(path);
    }
}

std::optional<std::string> MakeTempOutputName(std::string_view extension,
                                              std::string_view directory) {
    return platform::CreateUniqueFile(directory, "pdf", extension);
}

std::optional<std::string> MakeTempOutputName(std::string_view extension) {
    return MakeTempOutputName(extension, platform::TempDirectory());
}

}  // namespace scrivola
