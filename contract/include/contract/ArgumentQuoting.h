#pragma once
#include <string>
#include <string_view>

namespace contract {

// The one quoting function: a value in double quotes, with quotes and
// trailing backslashes escaped by the argument rules, so the receiving
// program gets it whole. Backslashes elsewhere stay as they are.
std::string QuoteArgument(std::string_view value);

}  // namespace contract
