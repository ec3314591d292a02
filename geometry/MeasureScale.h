#pragma once

// The scale a measure (a length, a perimeter, an area) is read at: the layer's ratio and, when
// the measure is to be shown, the length of the shown unit in document units.
//
// Coordinates are Fixed: a typed or snapped length is stored to the nearest 1/65536 document
// unit, which at a reduced scale is a noticeable fraction of a shown unit (420 mm at 1 : 10 is
// stored as 420.0000218 mm). Multiplied by a long side, that rounding shows in an area's
// hundredths (700 x 420 read 294000.02). So a measured length is read as the shortest decimal
// of shown units that lies within one Fixed step of what is stored: the stored coordinates
// cannot tell those values apart, and the sides of a shape read as the numbers they show. An
// area is then the product of its lengths as they read. Nothing stored changes.

#include "geometry/Fixed.h"
#include "geometry/LongPoint.h"

#include <cstdint>

// The first place of decimals at which any value rounds to within a tolerance (half a unit of
// the place is not above it), 17 at most.
int SureDecimalPlaces(double tolerance);

class MeasureScale {
public:
    // Lengths as stored, without a shown unit to read them in.
    MeasureScale() : MeasureScale(ScaleRatio{}, 0) {}
    MeasureScale(const ScaleRatio& ratio) : MeasureScale(ratio, 0) {} // NOLINT: every layer scale is one
    // Lengths read in a unit of unitLength document units (0: as stored).
    MeasureScale(const ScaleRatio& ratio, double unitLength);

    const ScaleRatio& Ratio() const { return m_ratio; }
    double UnitLength() const { return m_unitLength; }

    // A length of that many Fixed steps (a whole or a fractional count) in drawing units at
    // the scale, read as above.
    double Length(double fixedSteps) const;
    double Length(Fixed v) const { return Length(double(v)); }
    // The length of the vector from a to b to the nearest whole step, counted in 64 bits so
    // that no coordinate wraps.
    double Distance(const LongPoint& a, const LongPoint& b) const;
    // The signed area of the polygon through the points in order, closed by the edge from the
    // last point to the first, in drawing units squared: each vertex is read as its offset
    // from the first, so a shape whose sides read round has the area of those sides.
    double PolygonArea(const LongPoint* points, std::size_t count) const;

private:
    ScaleRatio m_ratio;
    double m_unitLength = 0;
    // Worked out once for the many lengths a report or a panel reads: a Fixed step in drawing
    // units, and the tolerance of a length read in shown units.
    double m_perStep = 0;
    double m_tolerance = 0;
    int m_surePlaces = 0;
};

// The shortest decimal within tolerance of value: value rounded to no places, then one, two
// and so on, until the rounding stays within tolerance. Value itself when the tolerance is not
// positive or value is not finite.
double ShortestDecimalWithin(double value, double tolerance);
// The same, with the tolerance's sure places worked out beforehand.
double ShortestDecimalWithin(double value, double tolerance, int surePlaces);
