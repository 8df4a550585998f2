#pragma once
// The one failure value of the conversion path: from the office servers and
// the render client through the drivers to the converter's failure line.
#include <string>

namespace contract {

struct ConversionFailure {
    // What failed: "open", "render", "print", "wait for the printer",
    // "merge", ...
    std::string step;
    // Which document.
    std::string document;
    // Why, one line a user understands.
    std::string reason;

    bool operator==(const ConversionFailure&) const = default;

    // "STEP DOCUMENT: REASON", one line; the parts that are empty are left out.
    std::string Describe() const;
};

}  // namespace contract
