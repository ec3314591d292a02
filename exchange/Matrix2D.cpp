/*
 * Builds, combines, applies and takes apart affine transforms. The setters replace the whole
 * matrix, so a compound transform is made by chaining MatrixMultiply, not by calling them in turn.
 */
#include "exchange/Matrix2D.h"

#include <cmath>

double Matrix2D::GetRotation() const
{
    // MatrixSetRotation stores sin phi in c and cos phi in d, so this gives phi back, within -pi
    // to pi.
    return std::atan2(c, d);
}

DoublePoint Matrix2D::GetScale() const
{
    return {std::hypot(a, c), std::hypot(b, d)};
}

bool Matrix2D::IsMirrored() const
{
    return a * d - c * b < 0;
}

bool Matrix2D::IsUniformScale() const
{
    // Signs are ignored, so a mirrored matrix with equal factors passes too.
    return std::abs(std::abs(a) - std::abs(d)) < 1e-9 && std::abs(std::abs(c) - std::abs(b)) < 1e-9;
}

void MatrixSetScale(Matrix2D& m, double sx, double sy)
{
    m = Matrix2D{sx, 0, 0, sy, 0, 0};
}

void MatrixSetTranslation(Matrix2D& m, double tx, double ty)
{
    m = Matrix2D{1, 0, 0, 1, tx, ty};
}

void MatrixSetRotation(Matrix2D& m, double phi)
{
    const double cosPhi = std::cos(phi), sinPhi = std::sin(phi);
    m = Matrix2D{cosPhi, -sinPhi, sinPhi, cosPhi, 0, 0};
}

void MatrixMultiply(Matrix2D& result, const Matrix2D& f, const Matrix2D& s)
{
    // Through a temporary, so that the result may be one of the operands.
    const Matrix2D product{s.a * f.a + s.c * f.b,          s.b * f.a + s.d * f.b,
                           s.a * f.c + s.c * f.d,          s.b * f.c + s.d * f.d,
                           s.a * f.tx + s.c * f.ty + s.tx, s.b * f.tx + s.d * f.ty + s.ty};
    // Order matters: scaling by 2 and then moving by 3 takes x = 1 to 5, the reverse takes it to
    // 8.
    result = product;
}

void MatrixTransformPoint(const Matrix2D& m, DoublePoint& p)
{
    const double x = p.x, y = p.y;
    p = {m.a * x + m.c * y + m.tx, m.b * x + m.d * y + m.ty};
}

void MatrixTransformVector(const Matrix2D& m, DoublePoint& v)
{
    const double x = v.x, y = v.y;
    v = {m.a * x + m.c * y, m.b * x + m.d * y};
}
