/*
 * Turns a converter output chunk or a Make PDF step count into a progress bar position.
 */
#include "ProgressText.h"

#include "contract/ConverterEvents.h"

namespace runner {

std::optional<int> ProgressPositionOf(std::string_view chunk) {
    const std::optional<long long> number = contract::FirstProgressNumber(chunk);
    if (!number || *number < 0 || *number > 100) {
        return std::nullopt;
    }
    return static_cast<int>(*number);
}

std::optional<int> StepPosition(int step, int steps) {
    if (steps <= 0) {
        return std::nullopt;
    }
    // Worked in long long so step * 100 cannot overflow int; the 99 rounds up, so step 1 of 3
    // gives 199 / 3 = 66.
    return static_cast<int>((static_cast<long long>(step) * 100 + 99) / steps);
}

}  // namespace runner
