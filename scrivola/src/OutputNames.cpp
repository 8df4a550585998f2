#include "OutputNames.h"

#include "platform/FileSystem.h"
#include "platform/Paths.h"

namespace scrivola {

bool MakeFreeName(std::string& path) {
    const platform::PathParts parts = platform::SplitPath(path);
    for (int counter = 0; counter < kFreeNameTries; ++counter) {
        std::string candidate = platform::NumberedPath(parts, counter);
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
        std::string candidate = platform::NumberedPath(parts, counter);
        switch (platform::CreateNewFile(candidate)) {
            case platform::NewFile::kCreated:
                path = std::move(candidate);
                return true;
            case platform::NewFile::kExists:
                break;
            case platform::NewFile::kFailed:
                return false;  // the folder takes no file: no later name will do
        }
    }
    return false;
}

std::optional<std::string> MakeTempOutputName(std::string_view extension,
                                              std::string_view directory) {
    return platform::CreateUniqueFile(directory, "pdf", extension);
}

std::optional<std::string> MakeTempOutputName(std::string_view extension) {
    return MakeTempOutputName(extension, platform::TempDirectory());
}

}  // namespace scrivola
