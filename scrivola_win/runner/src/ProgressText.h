#pragma once
// The bar positions the converter's progress lines and Make PDF's steps
// ask for.
#include <optional>
#include <string_view>

namespace runner {

// The bar position a chunk asks for: the chunk's first progress number
// (contract::FirstProgressNumber) when it lies within 0..100.
std::optional<int> ProgressPositionOf(std::string_view chunk);

// Bar position before step i of n: (i * 100 + 99) / n, so four steps show
// 24, 49, 74, 99. Nothing for n <= 0.
std::optional<int> StepPosition(int step, int steps);

}  // namespace runner
