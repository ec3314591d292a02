#pragma once

// Angles are Fixed degrees: 0 points along +x and angles grow counter-clockwise as seen on
// the screen (document y grows downwards). The normalised range is [0, 360).

#include "geometry/LongPoint.h"

constexpr Fixed kAngle90 = 0x5A0000;
constexpr Fixed kAngle180 = 0xB40000;
constexpr Fixed kAngle270 = 0x10E0000;
constexpr Fixed kAngle360 = 0x1680000;

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kRadiansPerFixedDegree = 2.663161090079238e-07;

Fixed NormalizeAngle(Fixed a);
// A second form (adding or subtracting 360 repeatedly); gives the same results.
Fixed NormalizeAngleStepwise(Fixed a);

// Angle of a vector in [0, 360); the zero vector gives 0.
Fixed VectorAngle(const LongPoint& v);
Fixed PointToAngle(const LongPoint& v);
Fixed LineAngle(const LongPoint& a, const LongPoint& b);
// -atan2(dy, dx) in Fixed degrees, not normalised.
Fixed VectorAngleSigned(const LongPoint& v);
// Parametric angle of p on the axis-parallel ellipse with radii a (x), b (y) about q.
Fixed EllipseAngle(Fixed a, Fixed b, const LongPoint& p, const LongPoint& q);
Fixed EllipsePointAngle(const LongPoint& v, Fixed rx, Fixed ry);
bool AngleInSweep(Fixed a, Fixed start, Fixed end);

// Screen sine and cosine: sin(360 - a) and cos(360 - a), exact at the quadrant angles.
double AngleSin(Fixed a);
double AngleCos(Fixed a);
// The pair: sine in x, cosine in y.
DoublePoint AngleSinCos(Fixed a);
// 2.30 fractions (0x40000000 is 1.0).
std::int32_t AngleSinFract(Fixed a);
std::int32_t AngleCosFract(Fixed a);

// A positive angle turns counter-clockwise on the screen: (10, 0) by 90 gives (0, -10).
// An angle of 0 returns the input untouched.
LongPoint RotatePoint(const LongPoint& p, Fixed angle, const LongPoint& centre);
LongPoint RotateVector(const LongPoint& v, Fixed angle);
LongPoint RotatePointSinCos(const LongPoint& p, const DoublePoint& sinCos, const LongPoint& centre);
LongPoint RotateVectorSinCos(const LongPoint& v, const DoublePoint& sinCos);

struct AngleDMS {
    std::int16_t degrees = 0;
    std::int16_t minutes = 0;
    std::int16_t seconds = 0;
    friend bool operator==(const AngleDMS&, const AngleDMS&) = default;
};

AngleDMS AngleToDMS(Fixed a);
Fixed DMSToAngle(std::int16_t degrees, std::int16_t minutes, std::int16_t seconds);

// Angular step for flattening an arc of the given radius in device pixels.
Fixed ArcStepAngle(float radius);
