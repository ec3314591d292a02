#pragma once

// The curve of a DXF spline in the forms the drawing holds: cubic Bezier spans, or points on
// the curve for a cubic spline through them.

#include "exchange/DxfDatabase.h"

#include <vector>

// The spline as a chain of cubic Bezier spans sharing their anchors (3k + 1 points, the same
// curve): a non-rational spline of degree 1 to 3 split at its knots, degrees 1 and 2 raised
// exactly. Empty for any other spline (rational, of a higher degree, or with knots that do
// not fit its control points).
std::vector<DxfPoint> DxfSplineBezierPoints(const DxfSpline& spline);

// Points on the curve, perSpan to each knot span and the end point, for any spline whose
// degree and knots fit its control points; empty otherwise. A rational spline's weights count.
std::vector<DxfPoint> DxfSplineCurvePoints(const DxfSpline& spline, int perSpan);
