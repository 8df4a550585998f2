#pragma once
#include <cstdint>

namespace contract {

// What a job does when its output already exists; -p 0..3. Any other number
// is kept as given and makes each job with an existing output fail.
enum class CollisionMode : std::int32_t { kOverwrite = 0, kInsert = 1, kAppend = 2, kRename = 3 };

}  // namespace contract
