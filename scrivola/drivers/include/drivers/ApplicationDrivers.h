#pragma once
// The five application drivers. Each creates its application by programmatic
// identifier, runs a fixed call sequence, and always quits the application.
// No automation error leaves a driver.
#include <optional>
#include <string>

#include "contract/ConversionFailure.h"

namespace scrivola {

// Nothing when the print call was made (the PDF driver: when the viewer
// reported success); else what failed, on which document and why: the
// server's own failure when it gave one.
using DriverResult = std::optional<contract::ConversionFailure>;

DriverResult PrintWithWord(const std::string& input);
DriverResult PrintWithExcel(const std::string& input);
DriverResult PrintWithPowerPoint(const std::string& input);
DriverResult PrintWithVisio(const std::string& input);
DriverResult PrintWithAcrobat(const std::string& input);

}  // namespace scrivola
