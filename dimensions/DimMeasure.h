#pragma once

// The texts of a measuring dimension: its value and tolerance lines from a measured length or
// angle by the format's tolerance kind, and their layout into the dimension's text object at
// the text point of its record.

#include "dimensions/units/DimData.h"

#include <string>

class CQVDimStr;
class CShapeView;
struct DimFormat;
struct DimStandard;

struct DimStrings {
    std::string value;
    std::string tolerance1;
    std::string tolerance2;
};

// A length in document units at the active layer's scale, rounded to the format's round-off
// step unless the tolerance is a pair of limits; the label instead when the format shows it.
DimStrings LengthDimStrings(const DimFormat& format, Fixed length, CShapeView& view);
// A radius (doubled for a diameter) as a length, with the format's radius or diameter
// symbol before or after the value (not with a label or without a value).
DimStrings RadialDimStrings(const DimFormat& format, Fixed radius, bool diameter, CShapeView& view);
// An angle in degrees (no round-off, no scale); the label instead when the format shows it.
DimStrings AngleDimStrings(const DimFormat& format, Fixed angle, CShapeView& view);
// Measures the strings with the standard's spacing on a context of the view's window, then
// places the text at the record's text point with its angle and placement.
void SetDimTextStrings(CQVDimStr& text, const DimStrings& strings, const DimStandard& standard,
                       const DimData& data, CShapeView& view);
// The text at the record's text point, angle and placement; extents updated.
void PlaceDimText(CQVDimStr& text, const DimData& data);
