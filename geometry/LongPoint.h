#pragma once

// Document points (Fixed x, y in points, y growing downwards) and double pairs.

#include "geometry/Fixed.h"

class CArchive;

struct LongPoint {
    Fixed x = 0;
    Fixed y = 0;

    friend bool operator==(const LongPoint&, const LongPoint&) = default;

    LongPoint& operator+=(const LongPoint& o)
    {
        x = WrapAdd(x, o.x);
        y = WrapAdd(y, o.y);
        return *this;
    }
    LongPoint& operator-=(const LongPoint& o)
    {
        x = WrapSub(x, o.x);
        y = WrapSub(y, o.y);
        return *this;
    }
    // Each coordinate as MulFixed: rounded half away from zero.
    LongPoint& operator*=(double f)
    {
        x = MulFixed(x, f);
        y = MulFixed(y, f);
        return *this;
    }
};

inline LongPoint operator+(LongPoint a, const LongPoint& b)
{
    return a += b;
}
inline LongPoint operator-(LongPoint a, const LongPoint& b)
{
    return a -= b;
}
inline LongPoint operator-(const LongPoint& a)
{
    return {WrapNeg(a.x), WrapNeg(a.y)};
}
inline LongPoint operator*(LongPoint a, double f)
{
    return a *= f;
}

// Transformed points before rounding, and sine/cosine pairs (sine in x, cosine in y).
struct DoublePoint {
    double x = 0.0;
    double y = 0.0;
    friend bool operator==(const DoublePoint&, const DoublePoint&) = default;
};

constexpr LongPoint kZeroPoint{0, 0};
// Two end points within this many raw units on both axes are the same vertex.
constexpr Fixed kNearlyEqualTolerance = 400;

LongPoint AbsPoint(const LongPoint& p);
bool PointsNearlyEqual(const LongPoint& a, const LongPoint& b);

// Lengths on the raw values, in doubles.
Fixed VectorLength(const LongPoint& v); // trunc(sqrt(x*x + y*y) + 0.5)
double VectorLengthDouble(const LongPoint& v);
double VectorLengthSquared(const LongPoint& v);

// ((a + b) >> 1) per coordinate, on the wrapped 32-bit sums.
LongPoint MidLongPoint(const LongPoint& a, const LongPoint& b);

// a + ((b - a) >> 1) per coordinate: the difference halved by an arithmetic shift.
LongPoint HalfwayPoint(const LongPoint& a, const LongPoint& b);

DoublePoint ScaleLongPoint(const ScaleRatio& ratio, const LongPoint& p);

// Archive form: x then y as two little-endian int32 (the raw values).
CArchive& operator<<(CArchive& ar, const LongPoint& p);
CArchive& operator>>(CArchive& ar, LongPoint& p);
