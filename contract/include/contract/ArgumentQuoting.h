#pragma once
#include <string>
#include <string_view>

namespace contract {

// The one quoting function of the contract: a value always in double quotes,
// with quotes and trailing backslashes escaped by the argument rules that
// platform::SplitCommandLine reads, so the receiving program gets it whole.
// Backslashes elsewhere stay as they are.
std::string QuoteArgument(std::string_view value);

}  // namespace contract
