#include "SessionObject.h"

#include "office/ServerFailure.h"
#include "platform/Spooler.h"

namespace office {

void CheckPrinterInstalled(const std::string& printer) {
    if (!platform::Spooler::CurrentUser().IsInstalled(printer)) {
        throw ServerFailure({"print", "", "there is no printer \"" + printer + "\""});
    }
}

}  // namespace office
