/*
 * Turns an output path into a free numbered name, either by only checking which names exist or by
 * creating the free one at once, and makes unique temporary output files; the platform layer does
 * all the file work.
 */
#include "OutputNames.h"

#include "platform/FileSystem.h"
#include "platform/Paths.h"

namespace scrivola {

bool MakeFreeName(std::string& path) {
    const platform::PathParts parts = platform::SplitPath(path);
    // Only existence is checked here and nothing is created, so another process can take the
    // chosen name before it is written; ReserveFreeName closes that gap.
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
    std::optional<std::string> reserved = platform::ReserveNumberedPath(path, kFreeNameTries);
    if (!reserved) {
        return false;
    }
    path = std::move(*reserved);
    return true;
}

std::optional<std::string> MakeTempOutputName(std::string_view extension,
                                              std::string_view directory) {
    return platform::CreateUniqueFile(directory, "pdf", extension);
}

std::optional<std::string> MakeTempOutputName(std::string_view extension) {
    return MakeTempOutputName(extension, platform::TempDirectory());
}

}  // namespace scrivola
