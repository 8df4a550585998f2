#pragma once
// A name for a new output beside an existing one: the name followed by a
// three-digit counter from 000 upwards, the same rule the converter uses.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace runner {

inline constexpr int kMaxFreeNameTries = 4096;

using PathExistsFunction = std::function<bool(const std::string&)>;

// The first of "<dir><name>000<ext>", "<dir><name>001<ext>", ... that does
// not exist; when all 4096 exist, the last one tried. The name without a
// number is never tried.
std::string MakeFreeName(std::string_view path, const PathExistsFunction& exists);

// The first name by the same rule that can be taken at once: an empty file
// is created there exclusively, so no other program takes the name before
// the converter writes over it. Nothing when the folder takes no file or
// every name is taken.
std::optional<std::string> ReserveFreeName(std::string_view path);

// Moves `from` to `wanted`, or, when that name is taken, to the first free
// name beside it by the rule above; never replaces a file. Where it went, or
// nothing when it could not be moved.
std::optional<std::string> MoveToFreeName(const std::string& from, const std::string& wanted);

}  // namespace runner
