#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pdfcrypt {

// A UTF-8 password prepared as the AES-256 handler asks (SASLprep: mapping, NFKC, prohibited
// characters and bidirectional text checked); none when the text is not valid UTF-8 or holds
// what SASLprep prohibits.
std::optional<std::string> SaslPrep(std::string_view password);

}  // namespace pdfcrypt
