#pragma once

// The type words of the object records of both binary drawing files (.z55 and .qvd): each
// names the shape class a record holds. The 0x8000 bit is part of the word.

#include <cstdint>

namespace recordtype {

enum : std::uint16_t {
    kTypeFreehand = 3,
    kTypePolygon = 4,
    kTypeRectangle = 9,
    kTypeCorneredRectangle = 10,
    kTypeRndRectangle = 11,
    kTypeSmoothFreehand = 13,
    kTypeSmoothPolygon = 14,
    kTypeCircle = 20,
    kTypeRadialArc = 21,
    kTypeEllipticalArc = 22,
    kTypeThreePointArc = 23,
    kTypeEllipse = 24,
    kTypeBezier = 30,
    kTypeCubic = 31,
    kTypeText = 40,
    kTypeBitmap = 48,
    kTypeMetaPoly = 53,
    kTypeDimText = 99,
    kTypeParallelPolygon = 101,
    kTypeLine = 0x8001,
    kTypeGroup = 0x8033,
    kTypeFirstLinearDim = 0x8051,
    kTypeFirstRadialDim = 0x8055,
    kTypeLastRadialDim = 0x8056,
    kTypeCenterDim = 0x8057,
    kTypeAngularDim = 0x8058,
    kTypeDimLine = 0x805A,
    kTypeAreaLabel = 0x805E,
    kTypeParallelLine = 0x8064,
};

} // namespace recordtype
