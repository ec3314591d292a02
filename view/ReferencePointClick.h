#pragma once

// The one click of a command that asks for a point (Rotate Options about a point, the centre of
// Circular duplication), tracked by the reference-point tool inside the drawing area.

#include "geometry/LongPoint.h"

#include <optional>

class CZandrelView;

// The document point clicked; nothing when the click was cancelled or the view went meanwhile.
std::optional<LongPoint> TrackReferencePointClick(CZandrelView& view);
