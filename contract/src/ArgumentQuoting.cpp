/*
 * Contract quoting, handed whole to platform::QuoteArgument with the flag true.
 */
#include "contract/ArgumentQuoting.h"

#include "platform/Process.h"

namespace contract {

std::string QuoteArgument(std::string_view value) {
    return platform::QuoteArgument(value, true);
}

}  // namespace contract
