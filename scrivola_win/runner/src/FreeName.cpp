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
    return platform::ReserveNumberedPath(path, kMaxFreeNameTries);
}

}  // namespace runner
