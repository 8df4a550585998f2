#include "runner/ConversionLanes.h"

#include <charconv>
#include <cstdlib>
#include <string_view>
#include <unordered_set>

#include "platform/Paths.h"

namespace runner {
namespace {

constexpr std::string_view kUnprotectedSuffix = " (not encrypted)";

// The folder and the name an output shares with every name it could be
// given instead: without the digits of a free name and without the mark of
// an output left unprotected.
std::string NameFamily(const std::string& output) {
    const platform::PathParts parts = platform::SplitPath(output);
    std::string_view name = parts.name;
    const auto dropDigits = [&name] {
        while (!name.empty() && name.back() >= '0' && name.back() <= '9') {
            name.remove_suffix(1);
        }
    };
    dropDigits();
    if (name.ends_with(kUnprotectedSuffix)) {
        name.remove_suffix(kUnprotectedSuffix.size());
        dropDigits();
    }
    return parts.directory + std::string(name) + "\n" + parts.extension;
}

}  // namespace

bool OutputsApart(const std::vector<std::string>& outputs) {
    std::unordered_set<std::string> families;
    for (const std::string& output : outputs) {
        if (!families.insert(NameFamily(output)).second) {
            return false;
        }
    }
    return true;
}

std::size_t ConversionLanes() {
    constexpr std::size_t kMaxLanes = 8;
    if (const char* text = std::getenv("SCRIVOLA_RENDER_WORKERS")) {
        const std::string_view value(text);
        std::size_t number = 0;
        const auto [end, error] =
            std::from_chars(value.data(), value.data() + value.size(), number);
        if (error == std::errc() && end == value.data() + value.size() && number >= 1 &&
            number <= kMaxLanes) {
            return number;
        }
    }
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMaxLanes);
}

}  // namespace runner
