#pragma once

// The layouts of the measuring dimensions: from the points the user placed (anchors or legs,
// the centre, the position) each fills the dimension line or arc, the witness lines, leader,
// shoulder and text point of its record. The shapes run them after every change and on the
// copies their drags work on; the dimension tools run them while points are placed.

#include "dimensions/units/DimData.h"

#include <cstdint>

class CMapper;

// One axis (x when alongX, y otherwise); true when it exchanged the anchors, so that the
// text side is always the lineEnd side.
bool CalcAxisDimGeometry(bool alongX, LineDimData& data, const CMapper& mapper);
// kind 0 horizontal, 1 vertical, 2 slope and 3 perpendicular (along refAngle); true when the
// anchors were exchanged.
bool CalcLineDimGeometry(std::int32_t kind, Fixed refAngle, LineDimData& data, const CMapper& mapper);
// anchor1 is the centre; the line runs through the position to the circle (and, for a
// diameter, from the opposite circle point).
void CalcRadialDimGeometry(bool diameter, RadialDimData& data, const CMapper& mapper);
// The arc through the position about the vertex, between the legs through anchor1 and
// anchor2: the smaller angle or the reflex one.
void CalcAngularDimGeometry(bool smallerAngle, AngularDimData& data, const CMapper& mapper);

// The midpoint as the layouts take it: a + ((b - a) >> 1) per coordinate.
LongPoint DimMidPoint(const LongPoint& a, const LongPoint& b);
