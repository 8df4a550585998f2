#pragma once
// The converter's options record: the request it was started with.
#include "contract/CollisionMode.h"
#include "contract/ConversionRequest.h"

namespace scrivola {

using contract::CollisionMode;
using ConversionSettings = contract::ConversionRequest;

}  // namespace scrivola
