#pragma once

// The two-dimensional affine transform of a drawing import: x' = a x + c y + tx,
// y' = b x + d y + ty. A vector maps the same without tx and ty.

#include "geometry/LongPoint.h"

#include <cmath>

struct Matrix2D {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    // atan2(c, d), radians.
    double GetRotation() const;
    // hypot(a, c) and hypot(b, d).
    DoublePoint GetScale() const;
    // The transform turns the plane over (a d - c b < 0).
    bool IsMirrored() const;
    // The same scale on both axes, so circles stay circles.
    bool IsUniformScale() const;
};

void MatrixSetScale(Matrix2D& m, double sx, double sy);
void MatrixSetTranslation(Matrix2D& m, double tx, double ty);
// (x, y) maps to (x cos phi + y sin phi, -x sin phi + y cos phi): clockwise in a y-up frame.
void MatrixSetRotation(Matrix2D& m, double phi);
// result applies first, then second. result may be either operand.
void MatrixMultiply(Matrix2D& result, const Matrix2D& first, const Matrix2D& second);
void MatrixTransformPoint(const Matrix2D& m, DoublePoint& p);
void MatrixTransformVector(const Matrix2D& m, DoublePoint& v);

inline double Length(const DoublePoint& p)
{
    return std::hypot(p.x, p.y);
}
