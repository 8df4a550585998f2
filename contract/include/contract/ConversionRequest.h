#pragma once
// One conversion as the converter is asked for it, and its command line.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "contract/CollisionMode.h"

namespace contract {

// Longest path (-i, -o) and document-information text the converter takes;
// longer values are refused rather than cut.
inline constexpr std::size_t kMaxPathLength = 259;
inline constexpr std::size_t kMaxInfoText = 1023;

struct ConversionRequest {
    std::string input;   // -i: document, directory, pattern or list file
    std::string output;  // -o, may be empty
    // -p; a number outside 0..3 is kept as given.
    CollisionMode collisionMode = CollisionMode::kOverwrite;
    // Page size, colour, resolution and the options z, c, q, v are accepted so
    // that a caller's command line is valid; the page layout comes from the
    // printer's own configuration.
    std::int32_t pageWidth = 595, pageHeight = 0;  // -w -h (points)
    std::int32_t colorMode = 3;                    // -b
    std::int32_t resolution = 100;                 // -r (kept within 1..1200 else 300)
    std::int32_t optionZ = 1, optionC = 0, optionQ = 10, optionV = 0;
    bool viewAfterConversion = false;              // -V
    std::string subject, title, author, keywords;  // -j -t -a -k

    bool operator==(const ConversionRequest&) const = default;
};

// The argument vector the converter is started with (program first), and the
// same as one command line, every text value quoted by QuoteArgument.
// Document information is left out when empty, and -z -c -q -v when they
// hold their defaults; -i comes last.
std::vector<std::string> ToArguments(std::string_view program, const ConversionRequest& request);
std::string ToCommandLine(std::string_view program, const ConversionRequest& request);

// The resolution given with -r is kept only within 1..1200; otherwise 300.
std::int32_t ResolutionFromOption(std::int32_t requested);

// The converter's own reading of its argv. Nothing when the usage text is
// due: -? given, no input read, or a path or text longer than its field.
std::optional<ConversionRequest> ParseArguments(int argc, const char* const* argv);

}  // namespace contract
