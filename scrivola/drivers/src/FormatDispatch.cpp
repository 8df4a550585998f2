/*
 * Maps an input path to one of the application drivers by the family of its format, then runs that
 * driver's print call. Formats without a family and web pages get no driver, and both end in the
 * same "choose the application" failure; a web page first writes an unsupported-format message to
 * standard output.
 */
#include "drivers/FormatDispatch.h"

#include <cstdio>
#include <optional>

#include "drivers/ApplicationDrivers.h"
#include "formats/DocumentFormats.h"

namespace scrivola {

DocumentDriver ChooseDriver(std::string_view input) {
    // A path whose format is not known gives no family and so no driver.
    const std::optional<formats::DocumentFormat> format = formats::FormatOf(input);
    if (!format) {
        return DocumentDriver::None;
    }
    switch (format->family) {
        case formats::Family::WordProcessor:
            return DocumentDriver::Word;
        case formats::Family::Spreadsheet:
            return DocumentDriver::Excel;
        case formats::Family::Presentation:
            return DocumentDriver::PowerPoint;
        case formats::Family::Diagram:
            return DocumentDriver::Visio;
        case formats::Family::Pdf:
            return DocumentDriver::Acrobat;
        case formats::Family::WebPage:
            return DocumentDriver::WebPage;
    }
    // Reached when the family holds a value that none of the cases name; such a format is treated
    // as having no driver.
    return DocumentDriver::None;
}

DriverResult PrintDocument(const std::string& input) {
    switch (ChooseDriver(input)) {
        case DocumentDriver::Word:
            return PrintWithWord(input);
        case DocumentDriver::Excel:
            return PrintWithExcel(input);
        case DocumentDriver::PowerPoint:
            return PrintWithPowerPoint(input);
        case DocumentDriver::Visio:
            return PrintWithVisio(input);
        case DocumentDriver::Acrobat:
            return PrintWithAcrobat(input);
        case DocumentDriver::WebPage:
            // No line end: the job's result line follows on the same line.
            std::fputs(kUnsupportedFormatMessage, stdout);
            std::fflush(stdout);
            // The break leads to the shared failure below, so a web page counts as not supported
            // even after its message is written.
            break;
        case DocumentDriver::None:
            break;
    }
    return contract::ConversionFailure{"choose the application", input,
                                       "documents of this format are not supported"};
}

}  // namespace scrivola
