#include "contract/ArgumentQuoting.h"

namespace contract {

std::string QuoteArgument(std::string_view value) {
    std::string quoted;
    quoted.reserve(value.size() + 2);
    quoted += '"';
    std::size_t slashes = 0;
    for (const char c : value) {
        if (c == '\\') {
            ++slashes;
            continue;
        }
        // Backslashes before a quote are doubled and the quote escaped;
        // anywhere else they mean themselves.
        quoted.append(c == '"' ? slashes * 2 + 1 : slashes, '\\');
        slashes = 0;
        quoted += c;
    }
    // Backslashes before the closing quote must not escape it.
    quoted.append(slashes * 2, '\\');
    quoted += '"';
    return quoted;
}

}  // namespace contract
