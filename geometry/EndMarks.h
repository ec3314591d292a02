#pragma once

// End marks of open lines (arrowheads, dots, slashes, crosses, line arrows): their size table
// and the two adjustments of a line's ends that go with them.
//
// A pen's end-mark byte holds the kind at the start in its low nibble and the kind at the
// end in its high nibble; kind 0 is no mark.

#include "geometry/LongPoint.h"
#include "platform/WinTypes.h"

#include <array>
#include <cstdint>

class CMapper;

// Shapes of a mark.
enum : std::int16_t {
    kMarkArrow = 1,
    kMarkDot = 3,
    kMarkSlash = 4,
    kMarkCross = 5,
    kMarkLineArrow = 6,
};

// Styles: arrowheads and dots hollow (white inside) or solid; line arrows closed or open.
enum : std::int16_t {
    kMarkHollow = 1,
    kMarkSolid = 2,
    kMarkLineOpen = 4,
    kMarkLineClosed = 8,
};

// Flags of the mark and line-end operations.
constexpr std::uint16_t kMarkAtStart = 0x1000; // the first point of the line
constexpr std::uint16_t kMarkAtEnd = 0x2000;   // the second point
constexpr std::uint16_t kMarkBothEnds = 0x3000;
constexpr std::uint16_t kMarkReversed = 0x0040; // arrowheads point the other way
// How long the tails of reversed marks are when written as DXF entities.
constexpr double kDxfTailLength = 12.0;

// One row of the table; lengths are whole points.
struct EndMarkRow {
    std::int16_t size; // the pen width code the row is for
    std::int16_t shape;
    std::int16_t style;
    std::int16_t length;    // tip to base; dot radius; slash and cross half length
    std::int16_t halfWidth; // half the base of an arrowhead
    std::int16_t tipOffset; // how far the tip lies back from the line's end
    std::int16_t notch;     // how far the back of a notched arrowhead is indented
    std::int16_t reserved;
};

constexpr int kEndMarkKinds = 16;
constexpr int kEndMarkSizes = 13;
constexpr int kEndMarkRows = kEndMarkKinds * kEndMarkSizes;

// 208 rows: row = kind + 16 * size index.
extern const std::array<EndMarkRow, kEndMarkRows> EndMarkTable;

// The first row of the kind whose size equals the width code; the size-1 row when the width
// has none (fractional widths, 10, 14, 15 points and above 16). Kinds are taken modulo 16.
int FindEndMarkRow(int kind, int widthCode);
const EndMarkRow& GetEndMarkRow(int kind, int widthCode);

// Moves `from` towards `to` by startAmount and `to` towards `from` by endAmount (document
// units). A coordinate in which the points agree is kept exactly.
void ShortenSegment(LongPoint* from, LongPoint* to, Fixed startAmount, Fixed endAmount);

// Lengthens (outside border) or shortens (inside border) the unmarked ends of a line whose
// border is not centred: by half the pen width, or a whole width for the temporary border 3.
// flags 0x1000 allows the start to move, 0x2000 the end; an end with a mark never moves.
void ExtendLineForBorder(const CMapper& mapper, int border, int widthCode, int startKind, int endKind,
                         std::uint16_t flags, const LongPoint& from, const LongPoint& to, LongPoint* outFrom,
                         LongPoint* outTo);

// How far the line is pulled in at an end that carries the mark: arrowheads to their base,
// notched ones to their notch, line arrows by one and a half pen widths; dots, slashes and
// crosses not at all.
Fixed EndMarkShortening(const CMapper& mapper, int kind, int widthCode);

// Device outline of an arrowhead or line arrow: tip, corner B, notch point, corner A.
struct ArrowOutline {
    POINT tip;
    POINT cornerB;
    POINT notch;
    POINT cornerA;
};

// Geometry of an arrowhead in device pixels. `atFirst` puts the mark at `first`, otherwise at
// `second`; `reversed` turns it around; `tipAdjust` moves the tip by (length - notch + half pen).
// Lengths are whole pixels, halfPen a Fixed pixel value.
ArrowOutline ComputeArrowOutline(POINT first, POINT second, bool atFirst, bool reversed, bool tipAdjust,
                                 int length, int halfWidth, int notch, int tipOffset, Fixed halfPen);

// A slash of half length s at p: the line from ends[0] to ends[1]. `quarterTurns` 1 gives the
// second stroke of a cross.
void ComputeSlash(POINT first, POINT second, POINT p, int halfLength, int quarterTurns, POINT ends[2]);
