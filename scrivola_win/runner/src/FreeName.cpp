/*
 * Finds names not yet used for a path by trying its numbered variants. It also moves a file to a
 * wanted name without replacing what is already there.
 */
#include "runner/FreeName.h"

#include "platform/FileSystem.h"
#include "platform/Paths.h"

namespace runner {
namespace {

// A free name found can be taken by another program before the move; a few
// more looks settle it.
constexpr int kMoveAttempts = 8;

}  // namespace

std::string MakeFreeName(std::string_view path, const PathExistsFunction& exists) {
    const platform::PathParts parts = platform::SplitPath(path);
    std::string candidate;
    // Tries variants 0 to kMaxFreeNameTries - 1. If all of them exist, the last one tried is
    // returned anyway, and with no tries at all the result is empty.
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

std::optional<std::string> MoveToFreeName(const std::string& from, const std::string& wanted) {
    std::string candidate = wanted;
    for (int attempt = 0; attempt < kMoveAttempts; ++attempt) {
        switch (platform::MoveWithoutReplacing(from, candidate)) {
            case platform::MoveResult::kMoved:
                return candidate;
            case platform::MoveResult::kFailed:
                return std::nullopt;
            case platform::MoveResult::kTargetExists:
                // Each new candidate is worked out from the wanted name again, so the move is
                // retried on whichever variant is free now.
                candidate = MakeFreeName(
                    wanted, [](const std::string& name) { return platform::PathExists(name); });
                break;
        }
    }
    // Eight taken names in a row end like a failed move.
    return std::nullopt;
}

}  // namespace runner
