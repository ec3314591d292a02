#pragma once

// One gradient definition: colour stops, linear at an angle or radial about a centre. The
// document keeps 2048 of them by value; fill-list entries of the clipboard and of symbol
// libraries own their own.

#include "platform/WinTypes.h"
#include "platform/drawing/GdiObject.h"

#include <cstdint>
#include <vector>

class CArchive;
class CDC;
class CFile;
class CGraphics;

// One entry of the colour blend handed to the gradient brushes: position 0..1 and an ARGB
// colour (alpha in the top byte, then red, green, blue).
struct GradientBlendEntry {
    float position;
    std::uint32_t argb;
    friend bool operator==(const GradientBlendEntry&, const GradientBlendEntry&) = default;
};

// Where a linear gradient's first and last blend colours lie, and the rectangle to paint.
struct LinearGradientGeometry {
    POINT start;
    POINT end;
    RECT paint;
};

// The circle of a radial gradient: its bounding square and the centre point.
struct RadialGradientGeometry {
    RECT circle;
    POINT centre;
};

class CGradientPack {
public:
    // Stops read from a file beyond this many are refused: no gradient editor makes them and
    // they would only size allocations.
    static constexpr std::int32_t kMaxStops = 4096;

    CGradientPack() = default;
    CGradientPack(const CGradientPack& other) { *this = other; }
    CGradientPack& operator=(const CGradientPack& other);
    virtual ~CGradientPack() = default;

    // Flags equal, angles within 0.5 degree, centres within 0.001, array sizes equal,
    // positions within 0.001 and colours identical (the high byte included).
    bool operator==(const CGradientPack& other) const;

    void Clear();
    // Stops in use: the smaller of the two array sizes.
    int GetStopCount() const;

    // The raw record of the version-5.5 files: byte flag, int32 count, count x (double,
    // uint32), angle, centre x, centre y, packed little-endian. A short file or a count that
    // the bytes left cannot hold raises CArchiveException.
    void ReadRaw(CFile& file);
    void WriteRaw(CFile& file) const;

    // Paints the rectangle (device pixels) with the gradient: radial about the centre, or linear at
    // the gradient's angle. Opacity 0-255 is the alpha of every stop. A gradient without stops
    // paints nothing. The caller's clip limits the paint.
    void Fill(CGraphics& graphics, const RECT& rect, int opacity) const;
    void FillLinear(CGraphics& graphics, const RECT& rect, double angle, int opacity) const;
    void FillRadial(CGraphics& graphics, const RECT& rect, int opacity) const;
    // The same on a device context, inside its clip.
    void Fill(CDC& dc, const RECT& rect, int opacity) const;
    // A linear fill at the caller's angle (the stop bar of the gradient editor passes -90).
    void FillLinearPreview(CDC& dc, const RECT& rect, double angle, int opacity) const;

    // A new 32 x 32 screen bitmap (the caller owns it): white, painted with the gradient.
    HBITMAP CreateSwatch(int opacity) const;

    // The blend both fills use: first colour at 0, the stops, last colour at 1; alpha is the
    // opacity. Empty when there are no stops (nothing is painted then).
    std::vector<GradientBlendEntry> BuildBlend(int opacity) const;
    // The axis and painted rectangle of a linear fill of rect at the given angle (degrees;
    // 0 puts the first stop at the top, 90 at the right).
    static LinearGradientGeometry LinearGeometry(const RECT& rect, double angle);
    // The circle of a radial fill of rect about this gradient's centre.
    RadialGradientGeometry RadialGeometry(const RECT& rect) const;

    bool radial = false;
    std::vector<double> positions;      // 0.0 to 1.0
    std::vector<std::uint32_t> colours; // red in the low byte; the high byte is kept, not painted
    double angle = 0;
    double centreX = 0; // -0.5 left edge, 0 middle, 0.5 right edge
    double centreY = 0; // -0.5 top edge, 0.5 bottom edge
};

CArchive& operator<<(CArchive& ar, const CGradientPack& gradient);
// Refuses a negative count, one above kMaxStops and one the archive's bytes cannot hold.
CArchive& operator>>(CArchive& ar, CGradientPack& gradient);
