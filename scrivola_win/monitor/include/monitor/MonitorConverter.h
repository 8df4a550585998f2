#pragma once
// The conversion step the monitor hands each document to: the conversion
// runner in the program, a stand-in in tests.
#include <cstddef>
#include <string>

#include "runner/ConverterResult.h"

namespace monitor {

class MonitorConverter {
  public:
    virtual ~MonitorConverter() = default;

    // Called on the monitor thread; returns when the conversion and its
    // after-steps are done. What came of it: the file the conversion was to
    // write (`outputPath`, or the free name beside it that the destination
    // mode chose), the converter's result for the document, the output's
    // stamp as the conversion left it, and whether it is protected.
    virtual runner::ConversionOutcome RunConversion(const std::string& inputPath,
                                                    const std::string& outputPath) = 0;
    // How many conversions of one pass may run at once, each on a thread of
    // its own; RunConversion must then be safe to call side by side.
    virtual std::size_t Lanes() const { return 1; }
};

}  // namespace monitor
