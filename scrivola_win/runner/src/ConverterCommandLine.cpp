/*
 * Turns the stored converter options into one conversion request for an input and an output path.
 * The destination mode picks the collision mode, and a mode with no mapping yields no request at
 * all. Page size, color mode and resolution are worked out here, while the four document info
 * texts are copied over unchanged.
 */
#include "runner/ConverterCommandLine.h"

#include "PaperSizes.h"

namespace runner {

namespace {

// Color mode used when the stored color index lies outside 0..2.
constexpr int kUsualColorMode = 3;
constexpr int kUsualResolution = 300;

// The resolution is a hand-edited key that no dialog shows: only a number
// is handed over; every other value stands for the usual resolution.
int ResolutionOf(const std::string& dpi) {
    // Six digits at most keep std::stoi within int: "600" gives 600, while "600dpi", "" or
    // "1234567" give 300.
    const bool digitsOnly =
        !dpi.empty() && dpi.size() <= 6 && dpi.find_first_not_of("0123456789") == std::string::npos;
    return digitsOnly ? std::stoi(dpi) : kUsualResolution;
}

}  // namespace

std::optional<contract::CollisionMode> CollisionModeFor(scrivola_win::DestinationMode mode) {
    using scrivola_win::DestinationMode;
    switch (mode) {
        case DestinationMode::kOverwrite:
            return contract::CollisionMode::kOverwrite;
        case DestinationMode::kInsertBefore:
            return contract::CollisionMode::kInsert;
        case DestinationMode::kAppendAfter:
            return contract::CollisionMode::kAppend;
        case DestinationMode::kFreeName:
            return contract::CollisionMode::kRename;
    }
    // Reached only for a value that is none of the four named modes, such as one cast from a
    // stored number.
    return std::nullopt;
}

std::optional<contract::ConversionRequest> MakeConversionRequest(std::string_view outputPath,
                                                                 std::string_view inputPath,
                                                                 const ConverterOptions& options) {
    const std::optional<contract::CollisionMode> collisionMode =
        CollisionModeFor(options.destinationMode);
    if (!collisionMode) {
        return std::nullopt;
    }
    contract::ConversionRequest request;
    request.input = inputPath;
    request.output = outputPath;
    request.collisionMode = *collisionMode;
    const PagePoints page = PageSizeInPoints(options.pageIndex, options.landscape);
    request.pageWidth = page.width;
    request.pageHeight = page.height;
    // Index 0..2 maps to mode 1..3, so index 1 gives 2; any other index, such as -1, gives mode 3.
    request.colorMode = options.colorIndex >= 0 && options.colorIndex <= 2 ? options.colorIndex + 1
                                                                           : kUsualColorMode;
    request.resolution = ResolutionOf(options.dpi);
    request.author = options.author;
    request.subject = options.subject;
    request.title = options.title;
    request.keywords = options.keywords;
    return request;
}

}  // namespace runner
