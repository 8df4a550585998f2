#pragma once
// Failures show as text when a check fails.
#include <ostream>

#include "contract/ConversionFailure.h"

namespace contract {

inline void PrintTo(const ConversionFailure& failure, std::ostream* out) {
    *out << '{' << failure.step << " | " << failure.document << " | " << failure.reason << '}';
}

}  // namespace contract
