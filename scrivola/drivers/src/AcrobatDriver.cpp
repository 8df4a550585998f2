// The PDF viewer re-prints a PDF file silently, every page, to the default
// printer, which is the virtual printer for the duration of the job. Unlike
// the other applications it reports success or failure of open and print.
#include "AutomationCalls.h"
#include "drivers/ApplicationDrivers.h"
#include "office/ObjectModel.h"

namespace scrivola {

DriverResult PrintWithAcrobat(const std::string& input) {
    using namespace drivers;
    using namespace office::acrobat;
    // The viewer answers open and print with false alone; its reason stays
    // on its side.
    const auto failure = [&input](const char* step, const char* reason) {
        return contract::ConversionFailure{step, input, reason};
    };
    return RunApplicationDriver(
        "AcroExch.App", input,
        [&input, &failure](Dispatch&) -> DriverResult {
            DispatchPtr window = platform::automation::CreateObject("AcroExch.AVDoc");
            if (!window) {
                return failure("start AcroExch.AVDoc", "the PDF viewer is not available");
            }
            const bool opened =
                CallMethod(*window, kAVDocOpen, {Variant::BStr(input), Variant::BStr("")})
                    .Value()
                    .AsBool();
            if (!opened) {
                return failure("open", "the PDF viewer cannot open this document");
            }
            DispatchPtr document = ObjectFrom(CallMethod(*window, kAVDocGetPDDoc, {}));
            const std::int32_t pageCount =
                CallMethod(*document, kPDDocGetNumPages, {}).Value().AsI4();
            // A document without pages asks for the range 0..-1, which the
            // viewer refuses; a negative count is not wrapped around.
            const std::int32_t lastPage = pageCount > 0 ? pageCount - 1 : -1;
            // First page, last page, PostScript level, binary allowed, shrink to fit.
            const bool printed = CallMethod(*window, kAVDocPrintPagesSilent,
                                            {Variant::I4(0), Variant::I4(lastPage), Variant::I4(0),
                                             Variant::Bool(true), Variant::Bool(true)})
                                     .Value()
                                     .AsBool();
            // True: close without saving.
            CallMethod(*window, kAVDocClose, {Variant::Bool(true)});
            if (!printed) {
                return failure("print", "the PDF viewer could not print it");
            }
            return std::nullopt;
        },
        [](Dispatch& application) { CallMethod(application, kAppExit, {}); });
}

}  // namespace scrivola
