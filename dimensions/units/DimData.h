#pragma once

// The geometry record of a dimension: what its layout computes from the points the user
// placed, what its track context copies and what the drawing context draws from. Plain values
// (the two pointers name the dimension's own standard and format), so a record copies as one
// block.

#include "geometry/Fixed.h"
#include "geometry/LongPoint.h"

#include <cstdint>

struct DimFormat;
struct DimStandard;

// How a text box sits at its anchor point.
enum DimTextPlacement : std::int16_t {
    kTextCentred = 0, // centred on the point
    kTextRight = 1,   // starts at the point and runs right, centred across
    kTextLeft = 2,    // ends at the point
    kTextBelow = 3,   // top edge at the point
    kTextAbove = 4,   // bottom edge at the point
};

struct DimData {
    DimData() = default;
    DimData(const DimStandard* s, const DimFormat* f) : standard(s), format(f) {}

    const DimStandard* standard = nullptr;
    const DimFormat* format = nullptr;
    LongPoint anchor1;       // first measured point (the centre of radial dimensions)
    LongPoint position;      // the placed point: where the line passes and the text goes
    LongPoint lineStart;     // the dimension line
    LongPoint lineEnd;
    LongPoint leaderPoint;   // end of the leader from lineEnd (lineEnd without one)
    LongPoint shoulderPoint; // end of the shoulder from leaderPoint (leaderPoint without one)
    LongPoint textPoint;
    std::int16_t textPlacement = kTextCentred;
    Fixed textAngle = 0;
};

struct LineDimData : DimData {
    using DimData::DimData;
    LongPoint anchor2;
    LongPoint witness1Start, witness1End;
    LongPoint witness2Start, witness2End;
};

struct RadialDimData : DimData {
    using DimData::DimData;
    Fixed radius = 0;
};

struct AngularDimData : DimData {
    using DimData::DimData;
    LongPoint anchor2; // a point on the second leg
    LongPoint vertex;  // where the legs meet: the centre of the arc
    LongPoint witness1Start, witness1End;
    LongPoint witness2Start, witness2End;
    std::int32_t direction = 1; // 1 counter-clockwise on screen from the first leg, 2 clockwise
};
