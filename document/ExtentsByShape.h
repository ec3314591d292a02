#pragma once

// Each shape of a drawing with its extents (without pen), as they stood before an operation.

#include "geometry/LongRect.h"

#include <unordered_map>

class CQVShape;

using ExtentsByShape = std::unordered_map<const CQVShape*, LongRect>;
