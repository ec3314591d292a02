#include "dimensions/DimLayout.h"

#include "dimensions/units/DimFormat.h"
#include "dimensions/units/DimStandard.h"
#include "geometry/Angle.h"
#include "geometry/Mapper.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

// A record whose pointers are not set yet lays out with the defaults.
const DimFormat& FormatOf(const DimData& data)
{
    static const DimFormat none;
    return data.format != nullptr ? *data.format : none;
}

const DimStandard& StandardOf(const DimData& data)
{
    static const DimStandard none;
    return data.standard != nullptr ? *data.standard : none;
}

bool IsAboveNinetyUpToTwoSeventy(Fixed a)
{
    return a > kAngle90 && a <= kAngle270;
}

// The rectangle spanned by the dimension line, grown by one raw unit on every side, holds
// the point (edges included).
bool OnLineBox(const LongPoint& p, const LongPoint& a, const LongPoint& b)
{
    const std::int64_t left = std::int64_t(std::min(a.x, b.x)) - 1;
    const std::int64_t right = std::int64_t(std::max(a.x, b.x)) + 1;
    const std::int64_t top = std::int64_t(std::min(a.y, b.y)) - 1;
    const std::int64_t bottom = std::int64_t(std::max(a.y, b.y)) + 1;
    return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
}

// Text along the dimension line (display 1 to 3), shared by linear and radial dimensions.
void LayTextAlongLine(DimData& d, std::int16_t display)
{
    d.shoulderPoint = d.leaderPoint;
    Fixed angle = VectorAngle(d.lineEnd - d.lineStart);
    // Text never reads upside down.
    if (IsAboveNinetyUpToTwoSeventy(angle))
        angle = NormalizeAngle(WrapSub(angle, kAngle180));
    d.textAngle = angle;
    d.textPlacement = kTextCentred;
    if (display == DimFormat::kAbove) {
        d.textPlacement = kTextAbove;
        d.textPoint.y = WrapSub(d.textPoint.y, IntToFixed(4));
    } else if (display == DimFormat::kBelow) {
        d.textPlacement = kTextBelow;
        d.textPoint.y = WrapAdd(d.textPoint.y, IntToFixed(4));
    }
    d.textPoint = RotatePoint(d.textPoint, d.textAngle, d.position);
}

bool IsAlongLine(std::int16_t display)
{
    return display == DimFormat::kAlongLine || display == DimFormat::kAbove || display == DimFormat::kBelow;
}

// A shoulder of the leader length from the leader's end, the text at its end.
void LayShoulder(DimData& d, std::int16_t leader, const CMapper& mapper)
{
    const Fixed length = mapper.ValueToFixed(StandardOf(d).leaderLength);
    if (leader == DimFormat::kLeaderRight) {
        d.textPlacement = kTextLeft;
        d.shoulderPoint.x = WrapSub(d.shoulderPoint.x, length);
    } else {
        d.textPlacement = kTextRight;
        d.shoulderPoint.x = WrapAdd(d.shoulderPoint.x, length);
    }
    d.textPoint = d.shoulderPoint;
}

// The point at distance from the centre in the direction of the angle.
LongPoint PointAt(const LongPoint& centre, Fixed distance, const DoublePoint& sinCos)
{
    return RotatePointSinCos({WrapAdd(centre.x, distance), centre.y}, sinCos, centre);
}

} // namespace

LongPoint DimMidPoint(const LongPoint& a, const LongPoint& b)
{
    return {WrapAdd(a.x, WrapSub(b.x, a.x) >> 1), WrapAdd(a.y, WrapSub(b.y, a.y) >> 1)};
}

bool CalcAxisDimGeometry(bool alongX, LineDimData& d, const CMapper& mapper)
{
    Fixed LongPoint::*u = alongX ? &LongPoint::x : &LongPoint::y;
    Fixed LongPoint::*v = alongX ? &LongPoint::y : &LongPoint::x;
    const DimStandard& standard = StandardOf(d);
    const Fixed gap = mapper.ValueToFixed(standard.witnessLineGap);
    const Fixed ext = mapper.ValueToFixed(standard.witnessExtension);

    d.lineStart.*u = d.anchor1.*u;
    d.lineStart.*v = d.position.*v;
    d.lineEnd.*u = d.anchor2.*u;
    d.lineEnd.*v = d.position.*v;
    d.witness1Start.*u = d.witness1End.*u = d.anchor1.*u;
    d.witness2Start.*u = d.witness2End.*u = d.anchor2.*u;

    // From the gap beyond the anchor to the extension beyond the line; nothing when the
    // line passes within the gap.
    const auto witness = [&](const LongPoint& anchor, LongPoint& start, LongPoint& end) {
        const std::int64_t a = anchor.*v, p = d.position.*v;
        if (p < a - gap) {
            start.*v = WrapSub(anchor.*v, gap);
            end.*v = WrapSub(d.position.*v, ext);
        } else if (a + gap < p) {
            start.*v = WrapAdd(anchor.*v, gap);
            end.*v = WrapAdd(d.position.*v, ext);
        } else {
            start.*v = end.*v = d.position.*v;
        }
    };
    witness(d.anchor1, d.witness1Start, d.witness1End);
    witness(d.anchor2, d.witness2Start, d.witness2End);

    d.leaderPoint = d.position;
    const Fixed s = d.lineStart.*u, e = d.lineEnd.*u, p = d.position.*u;
    if ((e < s && s < p) || (p < s && s < e)) {
        std::swap(d.lineStart, d.lineEnd);
        std::swap(d.anchor1, d.anchor2);
        return true;
    }
    if (s != e && p >= std::min(s, e) && p <= std::max(s, e))
        d.leaderPoint = d.lineEnd;
    return false;
}

bool CalcLineDimGeometry(std::int32_t kind, Fixed refAngle, LineDimData& d, const CMapper& mapper)
{
    bool swapped = false;
    if (kind == 0 || kind == 1) {
        swapped = CalcAxisDimGeometry(kind == 0, d, mapper);
    } else {
        // Turned so that the dimension runs along +x, laid out, turned back about the
        // anchor that was the centre. The anchors and the position are what the user placed:
        // they keep their exact values, since turning them there and back would move them by
        // a unit on every layout (and so on every read of a file).
        const LongPoint centre = d.anchor1;
        const LongPoint anchor2 = d.anchor2;
        const LongPoint position = d.position;
        const DoublePoint back = AngleSinCos(refAngle);
        const DoublePoint forth = AngleSinCos(WrapNeg(refAngle));
        d.anchor2 = RotatePointSinCos(d.anchor2, forth, centre);
        d.position = RotatePointSinCos(d.position, forth, centre);
        swapped = CalcAxisDimGeometry(true, d, mapper);
        for (LongPoint* p : {&d.lineStart, &d.lineEnd, &d.leaderPoint, &d.witness1Start, &d.witness1End,
                             &d.witness2Start, &d.witness2End})
            *p = RotatePointSinCos(*p, back, centre);
        if (d.leaderPoint == RotatePointSinCos(d.position, back, centre))
            d.leaderPoint = position;
        (swapped ? d.anchor1 : d.anchor2) = anchor2;
        d.position = position;
    }

    const DimFormat& format = FormatOf(d);
    if (format.textCentred) {
        d.position = DimMidPoint(d.lineStart, d.lineEnd);
        d.leaderPoint = d.lineEnd;
    }
    d.textPoint = d.position;
    if (IsAlongLine(format.textDisplay)) {
        LayTextAlongLine(d, format.textDisplay);
        return swapped;
    }
    d.textAngle = 0;
    if (OnLineBox(d.position, d.lineStart, d.lineEnd)) {
        d.shoulderPoint = d.leaderPoint = d.lineEnd;
        d.textPlacement = kTextCentred;
        return swapped;
    }
    d.shoulderPoint = d.leaderPoint;
    if (kind != 0 && format.leader != DimFormat::kLeaderNone) {
        LayShoulder(d, format.leader, mapper);
    } else if (kind == 1) {
        d.textPlacement = d.lineStart.y >= d.lineEnd.y ? kTextAbove : kTextBelow;
    } else {
        d.textPlacement = IsAboveNinetyUpToTwoSeventy(VectorAngle(d.lineEnd - d.lineStart)) ? kTextLeft : kTextRight;
    }
    return swapped;
}

void CalcRadialDimGeometry(bool diameter, RadialDimData& d, const CMapper& mapper)
{
    const LongPoint centre = d.anchor1;
    d.lineStart = d.lineEnd = centre;
    const Fixed a = VectorAngle(d.position - centre);
    d.lineEnd = RotatePoint({WrapAdd(centre.x, d.radius), centre.y}, a, centre);
    if (diameter)
        d.lineStart = RotatePoint({WrapSub(centre.x, d.radius), centre.y}, a, centre);
    d.leaderPoint = VectorLength(d.position - centre) > d.radius ? d.position : d.lineEnd;

    const DimFormat& format = FormatOf(d);
    if (format.textCentred) {
        d.position = DimMidPoint(d.lineStart, d.lineEnd);
        d.leaderPoint = d.lineEnd;
    }
    d.textPoint = d.position;
    if (IsAlongLine(format.textDisplay)) {
        LayTextAlongLine(d, format.textDisplay);
        return;
    }
    d.textAngle = 0;
    if (OnLineBox(d.position, d.lineStart, d.lineEnd)) {
        d.shoulderPoint = d.leaderPoint = d.lineEnd;
        d.textPlacement = kTextCentred;
        return;
    }
    // Unlike the linear layout, every text off the line gets the leader.
    d.shoulderPoint = d.leaderPoint = d.position;
    if (format.leader != DimFormat::kLeaderNone) {
        LayShoulder(d, format.leader, mapper);
        return;
    }
    d.textPlacement =
        IsAboveNinetyUpToTwoSeventy(VectorAngle(d.lineStart - d.lineEnd)) ? kTextLeft : kTextRight;
    d.textPoint = d.shoulderPoint;
}

void CalcAngularDimGeometry(bool smallerAngle, AngularDimData& d, const CMapper& mapper)
{
    const LongPoint vertex = d.vertex;
    const Fixed a1 = VectorAngle(d.anchor1 - vertex);
    const Fixed a2 = VectorAngle(d.anchor2 - vertex);
    const Fixed diff = a2 - a1; // both in [0, 360): no overflow
    if ((std::abs(diff) < kAngle180) == smallerAngle)
        d.direction = diff < 0 ? 2 : 1;
    else
        d.direction = diff >= 0 ? 2 : 1;

    Fixed radius = VectorLength(d.position - vertex);
    Fixed t;
    if (FormatOf(d).textCentred) {
        const bool wraps = (d.direction == 2 && a1 <= a2) || (d.direction == 1 && a2 <= a1);
        t = NormalizeAngle((a1 + a2 + (wraps ? kAngle360 : 0)) >> 1);
        // A position already on the centre line (to the rounding of its coordinates, as an
        // earlier layout left it) stays where it is: placed there again it would move by a
        // unit on every layout, and so on every read of a file.
        const DoublePoint sinCos = AngleSinCos(t);
        const double dx = double(d.position.x) - vertex.x, dy = double(d.position.y) - vertex.y;
        const bool onCentreLine =
            std::abs(dx * sinCos.x - dy * sinCos.y) <= 1.5 && dx * sinCos.y + dy * sinCos.x > 0;
        if (!onCentreLine) {
            d.position = PointAt(vertex, radius, sinCos);
            radius = VectorLength(d.position - vertex);
        }
    } else {
        t = VectorAngle(d.position - vertex);
    }

    const Fixed rA = VectorLength(d.anchor1 - vertex);
    const Fixed rB = VectorLength(d.anchor2 - vertex);
    const DoublePoint leg1 = AngleSinCos(a1), leg2 = AngleSinCos(a2);
    d.lineStart = PointAt(vertex, radius, leg1);
    d.lineEnd = PointAt(vertex, radius, leg2);

    const DimStandard& standard = StandardOf(d);
    const Fixed gap = mapper.ValueToFixed(standard.witnessLineGap);
    const Fixed ext = mapper.ValueToFixed(standard.witnessExtension);
    const auto witness = [&](Fixed r, const DoublePoint& leg, LongPoint& start, LongPoint& end) {
        const bool outward = radius > r;
        start = PointAt(vertex, outward ? WrapAdd(r, gap) : WrapSub(r, gap), leg);
        if (gap < std::abs(std::int64_t(r) - radius))
            end = PointAt(vertex, outward ? WrapAdd(radius, ext) : WrapSub(radius, ext), leg);
        else
            end = start;
    };
    witness(rA, leg1, d.witness1Start, d.witness1End);
    witness(rB, leg2, d.witness2Start, d.witness2End);

    const Fixed s1 = NormalizeAngle(a1 - t);
    const Fixed s2 = NormalizeAngle(a2 - t);
    if ((d.direction == 2) != (s2 < s1)) {
        d.leaderPoint = d.lineEnd;
    } else {
        d.leaderPoint = PointAt(vertex, radius, AngleSinCos(t));
        // The extension always leaves from lineEnd: nearer the start, the arc turns round.
        const bool nearerStart = d.direction == 2 ? s2 > kAngle360 - s1 : kAngle360 - s2 > s1;
        if (nearerStart) {
            std::swap(d.lineStart, d.lineEnd);
            d.direction = d.direction == 2 ? 1 : 2;
        }
    }
    d.shoulderPoint = d.leaderPoint;
    d.textPoint = d.position;
    d.textPlacement = kTextCentred;
    d.textAngle = 0;
}
