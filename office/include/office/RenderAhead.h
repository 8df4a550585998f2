#pragma once
// A run that knows which documents come next has them rendered ahead, on
// the render service's free workers, while it prints the ones before.
#include <string>
#include <vector>

namespace office {

// The documents a run is about to open, in the order it opens them. Each
// one is copied and sent to the render service as a worker becomes free,
// with at most one rendered document waiting per worker. A document opened
// later takes its rendering from here unless it changed after it was copied
// (its identity, size or modification time differ): then it is rendered
// again. Documents that are skipped are dropped when a later one is opened.
// Replaces what an earlier call planned.
void RenderAhead(const std::vector<std::string>& documents);

}  // namespace office
