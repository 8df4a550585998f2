#pragma once
// The one place where the front end's settings become the converter's
// request (contract::ConversionRequest); the contract turns it into the
// argument vector the converter is started with.
#include <optional>
#include <string>
#include <string_view>

#include "contract/CollisionMode.h"
#include "contract/ConversionRequest.h"
#include "settings/SettingsModes.h"

namespace runner {

// The settings that go onto the converter's command line, as stored.
struct ConverterOptions {
    scrivola_win::DestinationMode destinationMode{};  // -p
    int pageIndex = 7;                                // row of the paper-size table
    bool landscape = false;
    int colorIndex = 2;  // 0, 1, 2 give -b 1, 2, 3; anything else the converter's usual 3
    std::string dpi = "default";
    std::string author;
    std::string subject;
    std::string title;
    std::string keywords;
};

// The resolution text meaning "the converter's usual 300 dpi".
inline constexpr std::string_view kDefaultDpiText = "default";

// What the converter does with an existing output for each destination
// mode of the Save Mode page. Nothing for a number the page does not offer
// (a hand-edited settings file): no converter mode stands for it.
std::optional<contract::CollisionMode> CollisionModeFor(scrivola_win::DestinationMode mode);

// The request for one conversion; nothing when the destination mode has no
// collision mode.
std::optional<contract::ConversionRequest> MakeConversionRequest(std::string_view outputPath,
                                                                 std::string_view inputPath,
                                                                 const ConverterOptions& options);

}  // namespace runner
