#include "crypto/SaslPrep.h"

#include <stringprep.h>

#include <cstdlib>
#include <memory>

namespace pdfcrypt {

std::optional<std::string> SaslPrep(std::string_view password) {
    // Unassigned code points are let through as a reader's query would, so a password with a
    // newer character still opens the file; libidn wants a terminated string.
    const std::string input(password);
    if (input.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    char* prepared = nullptr;
    const int rc =
        stringprep_profile(input.c_str(), &prepared, "SASLprep", Stringprep_profile_flags{});
    const std::unique_ptr<char, decltype(&std::free)> owned(prepared, &std::free);
    if (rc != STRINGPREP_OK || prepared == nullptr) {
        return std::nullopt;
    }
    return std::string(prepared);
}

}  // namespace pdfcrypt
