#include "runner/FreeName.h"

#include "platform/FileSystem.h"
#include "platform/Paths.h"

namespace runner {

std::string MakeFreeName(std::string_view path, const PathExistsFunction& exists) {
    const platform::PathParts parts = platform::SplitPath(path);
    std::string candidate;
    for (int i = 0; i < kMaxFreeNameTries; ++i) {
        candidate = platform::NumberedPath(parts, i);
        if (!exists(candidate)) {
            break;
        }
    }
    return candidate;
}

std::optional<std::string> ReserveFreeName(std::string_view path) {
    const platform::PathParts parts = platform::SplitPath(path);
    for (int i = 0; i < kMaxFreeNameTries; ++i) {
        std::string candidate = platform::NumberedPath(parts, i);
        switch (platform::CreateNewFile(candidate)) {
            case platform::NewFile::kCreated:
                return candidate;
            case platform::NewFile::kExists:
                break;
            case platform::NewFile::kFailed:
                return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace runner
