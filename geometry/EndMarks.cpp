/*
 * Holds the measures of line end marks and works out their geometry. BuildTable expands one line
 * of numbers for each size into a block of 16 rows, one for each kind, and the lookup functions
 * find a row by kind and width code. The other functions turn the line's direction into Fixed
 * radians and move or place points along it: segment ends are shortened or extended in document
 * units, while arrow outlines and slashes come out in whole pixels. Directions go through Fixed at
 * each step, so results depend on that rounding and not just on the formulas.
 */
#include "geometry/EndMarks.h"

#include "geometry/Mapper.h"

#include <array>
#include <cmath>

namespace {

// One source line for each size. Hollow and solid marks of a pair share their numbers, so a change
// here alters both kinds.
struct SizeLine {
    std::int16_t size;
    std::int16_t shortL, shortW;         // kinds 1-2
    std::int16_t notchL, notchW, notchN; // kinds 3-4
    std::int16_t longL, longW;           // kinds 5-6
    std::int16_t smallDot, largeDot;     // kinds 7-8, 9-10
    std::int16_t shortSlash, longSlash;  // kinds 11, 12
    std::int16_t cross;                  // kind 13
    std::int16_t lineL, lineW;           // kinds 14-15
};

// The sizes have gaps (there is no 10, 14 or 15), so a size cannot serve as an index and
// FindEndMarkRow has to search. The number of lines must agree with kEndMarkSizes.
constexpr SizeLine kSizes[kEndMarkSizes] = {
    {1, 5, 3, 9, 3, 2, 9, 3, 2, 4, 3, 9, 9, 9, 3},
    {2, 6, 4, 10, 3, 2, 10, 3, 2, 4, 3, 9, 9, 10, 3},
    {3, 7, 4, 13, 4, 3, 13, 4, 2, 5, 3, 9, 9, 13, 4},
    {4, 9, 6, 18, 5, 3, 18, 5, 3, 6, 3, 10, 10, 18, 5},
    {5, 11, 7, 22, 6, 4, 22, 6, 4, 8, 4, 11, 11, 22, 6},
    {6, 13, 8, 27, 7, 4, 27, 7, 4, 9, 4, 12, 12, 27, 7},
    {7, 15, 10, 31, 8, 5, 31, 8, 5, 10, 7, 13, 13, 31, 8},
    {8, 17, 11, 36, 9, 6, 36, 9, 5, 11, 5, 14, 14, 36, 9},
    {9, 19, 12, 40, 11, 7, 40, 11, 6, 12, 9, 16, 16, 40, 11},
    {11, 24, 15, 49, 13, 9, 49, 13, 7, 15, 11, 18, 18, 49, 13},
    {12, 26, 17, 53, 14, 9, 53, 14, 8, 16, 6, 19, 19, 53, 14},
    {13, 27, 18, 58, 15, 10, 58, 15, 8, 17, 13, 20, 20, 58, 15},
    {16, 34, 23, 71, 18, 12, 71, 18, 10, 21, 8, 25, 25, 71, 18},
};

constexpr EndMarkRow Arrow(std::int16_t size, std::int16_t style, std::int16_t l, std::int16_t w,
                           std::int16_t n)
{
    return {size, kMarkArrow, style, l, w, 0, n, 0};
}

// Dots, slashes and crosses keep one number in length, half width and notch.
constexpr EndMarkRow Even(std::int16_t size, std::int16_t shape, std::int16_t style, std::int16_t v)
{
    return {size, shape, style, v, v, 0, v, 0};
}

constexpr std::array<EndMarkRow, kEndMarkRows> BuildTable()
{
    std::array<EndMarkRow, kEndMarkRows> t{};
    for (int i = 0; i < kEndMarkSizes; ++i) {
        const SizeLine& s = kSizes[i];
        // Row = 16 * size index + kind, the layout FindEndMarkRow counts on. For kinds 1 to 10 the
        // odd one is hollow and the even one after it solid. Kind 0 is a blank row, the end
        // without a mark.
        EndMarkRow* r = &t[std::size_t(16 * i)];
        r[0] = EndMarkRow{};
        r[1] = Arrow(s.size, kMarkHollow, s.shortL, s.shortW, 0);
        r[2] = Arrow(s.size, kMarkSolid, s.shortL, s.shortW, 0);
        r[3] = Arrow(s.size, kMarkHollow, s.notchL, s.notchW, s.notchN);
        r[4] = Arrow(s.size, kMarkSolid, s.notchL, s.notchW, s.notchN);
        r[5] = Arrow(s.size, kMarkHollow, s.longL, s.longW, 0);
        r[6] = Arrow(s.size, kMarkSolid, s.longL, s.longW, 0);
        r[7] = Even(s.size, kMarkDot, kMarkHollow, s.smallDot);
        r[8] = Even(s.size, kMarkDot, kMarkSolid, s.smallDot);
        r[9] = Even(s.size, kMarkDot, kMarkHollow, s.largeDot);
        r[10] = Even(s.size, kMarkDot, kMarkSolid, s.largeDot);
        r[11] = Even(s.size, kMarkSlash, 0, s.shortSlash);
        r[12] = Even(s.size, kMarkSlash, 0, s.longSlash);
        r[13] = Even(s.size, kMarkCross, 0, s.cross);
        r[14] = {s.size, kMarkLineArrow, kMarkLineClosed, s.lineL, s.lineW, 0, 0, 0};
        r[15] = {s.size, kMarkLineArrow, kMarkLineOpen, s.lineL, s.lineW, 0, 0, 0};
    }
    return t;
}

// Fixed radians of atan2, times 65536 plus 0.5, truncated.
Fixed FixedAtan2(double y, double x)
{
    return static_cast<Fixed>(std::atan2(y, x) * 65536.0 + 0.5);
}

// Cosine and sine of Fixed radians as Fixed, rounded as the mark drawers round them.
Fixed FixedCos(Fixed radians)
{
    return static_cast<Fixed>(std::cos(radians / 65536.0) * 65536.0 + 0.5);
}
Fixed FixedSin(Fixed radians)
{
    return static_cast<Fixed>(std::sin(radians / 65536.0) * 65536.0 + 0.5);
}

// A Fixed pixel length times a Fixed cosine or sine, rounded half away from zero to pixels.
int TurnedLengthToPixels(std::int64_t lengthFixed, Fixed cs)
{
    // Both factors have 16 fraction bits, so the product has 32. Five pixels times 0.5 is 2.5 *
    // 2^32; adding half and shifting gives 3. Negative products are negated first, because a right
    // shift alone rounds downwards and would make opposite directions differ by a pixel.
    const std::int64_t p = lengthFixed * cs; // 32.32
    const std::int64_t half = std::int64_t(1) << 31;
    return static_cast<int>(p >= 0 ? (p + half) >> 32 : -((-p + half) >> 32));
}

// a * b / 65536 with the platform's rounding, on document values.
Fixed MulFixedFixed(Fixed a, Fixed b)
{
    // MulDiv holds the product in 64 bits before it divides, so two large Fixed values do not
    // overflow on the way.
    return MulDiv(a, b, 65536);
}

} // namespace

const std::array<EndMarkRow, kEndMarkRows> EndMarkTable = BuildTable();

// Only the low four bits of the kind and the low byte of the width code count. Kind 4 with width 3
// finds the third size: row 4 + 32 = 36.
int FindEndMarkRow(int kind, int widthCode)
{
    kind &= 0x0F;
    const int code = widthCode & 0xFF;
    for (int i = 0; i < kEndMarkSizes; ++i) {
        const int row = kind + 16 * i;
        if (EndMarkTable[row].size == code)
            return row;
    }
    // A width without a line of its own, such as 10, falls back to the first block and so to the
    // smallest size. The result is a valid row for any input.
    return kind;
}

const EndMarkRow& GetEndMarkRow(int kind, int widthCode)
{
    return EndMarkTable[FindEndMarkRow(kind, widthCode)];
}

void ShortenSegment(LongPoint* from, LongPoint* to, Fixed startAmount, Fixed endAmount)
{
    // The direction runs from to towards from, so subtracting at from and adding at to both lead
    // inwards for positive amounts. From (10, 0) to (0, 0) with amounts 3 and 2, the ends become
    // (7, 0) and (2, 0).
    const double dy = double(from->y) - double(to->y);
    const double dx = double(from->x) - double(to->x);
    const Fixed angle = FixedAtan2(dy, dx);
    const Fixed c = DoubleToFixed(std::cos(angle / 65536.0));
    const Fixed s = DoubleToFixed(std::sin(angle / 65536.0));
    // Noted before either point moves. The cosine of a rounded right angle need not be exactly 0,
    // so a level or upright segment skips the other coordinate and stays exactly level or upright.
    // When both points are equal, nothing moves.
    const bool sameX = from->x == to->x;
    const bool sameY = from->y == to->y;
    if (startAmount != 0) {
        if (!sameX)
            from->x = WrapSub(from->x, MulFixedFixed(startAmount, c));
        if (!sameY)
            from->y = WrapSub(from->y, MulFixedFixed(startAmount, s));
    }
    if (endAmount != 0) {
        if (!sameX)
            to->x = WrapAdd(to->x, MulFixedFixed(endAmount, c));
        if (!sameY)
            to->y = WrapAdd(to->y, MulFixedFixed(endAmount, s));
    }
}

void ExtendLineForBorder(const CMapper& mapper, int border, int widthCode, int startKind, int endKind,
                         std::uint16_t flags, const LongPoint& from, const LongPoint& to, LongPoint* outFrom,
                         LongPoint* outTo)
{
    *outFrom = from;
    *outTo = to;
    if (border == 1 || (startKind != 0 && endKind != 0))
        return;
    // Half of the pen width less one unit. A width of 9 raw units gives 4; border 0 then uses -4,
    // border 3 uses 8 and other values keep 4. A positive amount lengthens the line and a negative
    // one shortens it.
    const Fixed half = WrapSub(mapper.PenWidthToFixed(std::int16_t(widthCode)), 1) >> 1;
    Fixed h = half;
    if (border == 0)
        h = WrapNeg(half);
    else if (border == 3)
        h = WrapShiftLeft(half, 1);
    const Fixed angle = FixedAtan2(double(from.y) - double(to.y), double(from.x) - double(to.x));
    const Fixed c = DoubleToFixed(std::cos(angle / 65536.0)) & ~1;
    const Fixed s = DoubleToFixed(std::sin(angle / 65536.0)) & ~1;
    // Points from to towards from, which is outwards at from; the same move is therefore
    // subtracted at the other end. An end is moved only if it has no mark and its flag is set.
    const LongPoint move{MulFixedFixed(h, c), MulFixedFixed(h, s)};
    if (startKind == 0 && (flags & kMarkAtStart))
        *outFrom = from + move;
    if (endKind == 0 && (flags & kMarkAtEnd))
        *outTo = to - move;
}

Fixed EndMarkShortening(const CMapper& mapper, int kind, int widthCode)
{
    if ((kind & 0x0F) == 0)
        return 0;
    const EndMarkRow& row = GetEndMarkRow(kind, widthCode);
    if (row.shape == kMarkLineArrow) {
        const int pen = mapper.PenWidthToView(std::int16_t(widthCode));
        return MulFixed(mapper.LengthToDoc(pen), 1.5);
    }
    // The distance from the tip to the notch, where the line should stop: 13 - 3 = 10 for a
    // notched arrow of size 3. Dots, slashes and crosses have equal length and notch, so they
    // shorten nothing.
    return IntToFixed(row.tipOffset + row.length - row.notch);
}

ArrowOutline ComputeArrowOutline(POINT first, POINT second, bool atFirst, bool reversed, bool tipAdjust,
                                 int length, int halfWidth, int notch, int tipOffset, Fixed halfPen)
{
    Fixed theta = FixedAtan2(double(first.y) - double(second.y), double(first.x) - double(second.x));
    // Half a turn in Fixed radians: 205888 / 65536 is about 3.1416.
    if (reversed)
        theta += 205888;
    const Fixed c = FixedCos(theta);
    const Fixed s = FixedSin(theta);
    auto along = [&](std::int64_t lengthFixed) {
        return POINT{TurnedLengthToPixels(lengthFixed, c), TurnedLengthToPixels(lengthFixed, s)};
    };
    const std::int64_t one = 65536;
    const POINT t0 = along(tipOffset * one);
    const POINT l = along(length * one);
    const POINT n = along(notch * one);
    // The part of the mark from notch to tip plus half the pen, added up in Fixed and rounded
    // once. With tipAdjust the tip moves outwards by this much, and base, notch and corners
    // follow, as they are derived from the tip.
    const POINT adjust = along((length - notch) * one + halfPen);
    const int wSin = TurnedLengthToPixels(halfWidth * one, s);
    const int wCos = TurnedLengthToPixels(halfWidth * one, c);

    ArrowOutline out{};
    POINT tip;
    POINT base;
    // For first = (100, 50), second = (0, 50), length 13, half width 4 and notch 3, without offset
    // or adjustment: the tip is (100, 50), the base (87, 50), the notch (90, 50) and the corners
    // (87, 54) and (87, 46). At the other end the signs turn round, because theta still points
    // towards first.
    if (atFirst) {
        tip = {first.x - t0.x, first.y - t0.y};
        if (tipAdjust)
            tip = {tip.x + adjust.x, tip.y + adjust.y};
        base = {tip.x - l.x, tip.y - l.y};
        out.notch = {base.x + n.x, base.y + n.y};
    } else {
        tip = {second.x + t0.x, second.y + t0.y};
        if (tipAdjust)
            tip = {tip.x - adjust.x, tip.y - adjust.y};
        base = {tip.x + l.x, tip.y + l.y};
        out.notch = {base.x - n.x, base.y - n.y};
    }
    out.tip = tip;
    out.cornerA = {base.x - wSin, base.y + wCos};
    out.cornerB = {base.x + wSin, base.y - wCos};
    return out;
}

void ComputeSlash(POINT first, POINT second, POINT p, int halfLength, int quarterTurns, POINT ends[2])
{
    // 51472 is an eighth of a turn in Fixed radians and 102944 a quarter. On a level line running
    // right with half length 10, c and d are both 7, so the ends lie at (-7, +7) and (+7, -7) from
    // p. One quarter turn more gives the other diagonal, so two calls can form a cross.
    Fixed phi = FixedAtan2(double(second.y) - double(first.y), double(second.x) - double(first.x)) + 51472;
    phi += 102944 * quarterTurns;
    const std::int64_t len = std::int64_t(halfLength) * 65536;
    const int c = TurnedLengthToPixels(len, FixedCos(phi));
    const int d = TurnedLengthToPixels(len, FixedSin(phi));
    ends[0] = {p.x - d, p.y + c};
    ends[1] = {p.x + d, p.y - c};
}
