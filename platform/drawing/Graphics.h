#pragma once

// The translucent, smoothed and gradient drawing that the device context leaves out: a graphics
// object over a cairo context, with ARGB brushes and pens, gradient brushes, paths, regions,
// image drawing through a colour matrix, clipping and a saved-state stack.
//
// Pixel model. Anti-aliased drawing (SmoothingMode::AntiAlias) uses cairo's area model: integer
// coordinates are pixel edges, so rectangles on whole pixels have crisp edges. Aliased drawing
// (every other smoothing mode, the default) follows the device context's rule: a pixel is painted
// when its top-left corner lies inside the shape, so an aliased polygon covers the same pixels as
// a polygon region of the same points, and a one-pixel line at y = 5 lights row 5. Regions that
// are pixel sets are filled and clipped exactly, whatever the smoothing; a region that keeps the
// outline it was made from is filled along that outline, smoothed when smoothing is on.
//
// Status codes are returned as the drawing code expects them and may be ignored.

#include "platform/WinTypes.h"
#include "platform/drawing/GdiPath.h"
#include "platform/drawing/Rgn.h"

#include <cairo.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

class CDC;
class CDib;

using ARGB = std::uint32_t;

constexpr ARGB MakeARGB(BYTE a, BYTE r, BYTE g, BYTE b)
{
    return (ARGB(a) << 24) | (ARGB(r) << 16) | (ARGB(g) << 8) | ARGB(b);
}
// A COLORREF (red in the low byte) with an alpha.
constexpr ARGB ColorRefToARGB(COLORREF c, BYTE alpha)
{
    return MakeARGB(alpha, GetRValue(c), GetGValue(c), GetBValue(c));
}

enum class GpStatus { Ok = 0, GenericError = 1, InvalidParameter = 2, OutOfMemory = 3, NotImplemented = 6 };
enum class SmoothingMode { Default, HighSpeed, HighQuality, None, AntiAlias };
enum class InterpolationMode { Default, LowQuality, HighQuality, Bilinear, Bicubic, NearestNeighbor,
                               HighQualityBilinear, HighQualityBicubic };
enum class CompositingMode { SourceOver, SourceCopy };
enum class CombineMode { Replace, Intersect };
enum class FillMode { Alternate, Winding };
enum class WrapMode { Tile, TileFlipX, TileFlipY, TileFlipXY, Clamp };
enum class GpUnit { World, Display, Pixel, Point, Inch, Document, Millimeter };

struct GpPointF {
    float X = 0;
    float Y = 0;
};
struct GpRect {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
};
struct GpRectF {
    float X = 0;
    float Y = 0;
    float Width = 0;
    float Height = 0;
};

// Figures of lines, Beziers and ellipses. Lines added one after another join into one figure;
// polygons, rectangles and ellipses are closed figures of their own.
class CGpPath {
public:
    explicit CGpPath(FillMode mode = FillMode::Alternate) : m_fillMode(mode) {}
    // The figures of a device-context path as closed polygons: the outline a region made from
    // that path keeps for smoothed fills.
    static CGpPath FromFigures(const std::vector<CPathFigure>& figures, FillMode mode);

    void SetFillMode(FillMode mode) { m_fillMode = mode; }
    FillMode GetFillMode() const { return m_fillMode; }

    void StartFigure() { m_open = false; }
    void CloseFigure();
    void AddLine(float x1, float y1, float x2, float y2);
    void AddLines(const GpPointF* points, int count);
    void AddBezier(GpPointF p1, GpPointF p2, GpPointF p3, GpPointF p4);
    void AddPolygon(const GpPointF* points, int count);
    void AddRectangle(const GpRectF& r);
    void AddEllipse(float x, float y, float width, float height);

    bool IsEmpty() const { return m_ops.empty(); }
    GpRectF GetBounds() const;
    // The ellipse's box when the path is exactly one ellipse (path gradients need it).
    std::optional<GpRectF> SingleEllipse() const;

    // Appends the figures to cr's path, offset by (dx, dy): as they are when they lie near the
    // visible area, otherwise flattened and cut to it (closed polygons for a fill; for a stroke of
    // the given width, the visible pieces of the lines).
    void Append(cairo_t* cr, double dx = 0, double dy = 0, double strokeWidth = -1) const;

private:
    enum class Op : std::uint8_t { Move, Line, Curve, Close };
    struct Step {
        Op op;
        double x[3];
        double y[3];
    };
    void LineToPoint(double x, double y);
    bool Within(double x0, double y0, double x1, double y1, double dx, double dy) const;

    std::vector<Step> m_ops;
    FillMode m_fillMode;
    bool m_open = false; // the last figure takes further lines
    int m_ellipses = 0;
    GpRectF m_ellipse;
};

// Everything (the default), a rectangle, an exact pixel set, or a path. A pixel set may keep the
// outline it was made from, for smoothed fills.
class CGpRegion {
public:
    CGpRegion(); // infinite
    explicit CGpRegion(const GpRect& r);
    explicit CGpRegion(const GpRectF& r);
    explicit CGpRegion(const CRgn& region);
    CGpRegion(const CRgn& region, const CGpPath& outline);
    explicit CGpRegion(const CGpPath& path);

    bool IsInfinite() const { return m_kind == Kind::Infinite; }
    bool IsEmpty() const;
    // Integer bounds in device pixels (empty region: all zero).
    GpStatus GetBounds(GpRect* bounds) const;

private:
    friend class CGraphics;
    enum class Kind { Infinite, Rect, Pixels, Path };
    // Adds the region's area to cr's path in the aliased-pixel model (see the file comment).
    void AppendClip(cairo_t* cr) const;

    Kind m_kind;
    GpRectF m_rect{};
    std::vector<RECT> m_pixels;
    std::shared_ptr<const CGpPath> m_path; // the path, or the outline of a pixel set
    std::uint64_t m_id;                    // copies share it: a fill of the clip's own region
};

class CGpBrush {
public:
    virtual ~CGpBrush() = default;
    // A new pattern (the caller destroys it).
    virtual cairo_pattern_t* CreatePattern() const = 0;
};

class CGpSolidBrush : public CGpBrush {
public:
    explicit CGpSolidBrush(ARGB color) : m_color(color) {}
    ARGB GetColor() const { return m_color; }
    void SetColor(ARGB color) { m_color = color; }
    cairo_pattern_t* CreatePattern() const override;

private:
    ARGB m_color;
};

// Colours between two points, repeated beyond them (tile wrap); a preset blend replaces the two
// end colours by colour stops.
class CGpLinearGradientBrush : public CGpBrush {
public:
    CGpLinearGradientBrush(GpPointF p1, GpPointF p2, ARGB color1, ARGB color2);
    GpStatus SetWrapMode(WrapMode mode);
    // Positions run from 0 (p1) to 1 (p2); the first must be 0 and the last 1.
    GpStatus SetInterpolationColors(const ARGB* colors, const float* positions, int count);
    cairo_pattern_t* CreatePattern() const override;

private:
    GpPointF m_p1, m_p2;
    WrapMode m_wrap = WrapMode::Tile;
    std::vector<std::pair<float, ARGB>> m_stops;
};

// Colours from a path's boundary (surround colour) to its centre point (centre colour). Painted
// exactly for an ellipse; other paths use the ellipse of their bounds. Outside the path nothing.
class CGpPathGradientBrush : public CGpBrush {
public:
    explicit CGpPathGradientBrush(const CGpPath& path);
    GpStatus SetCenterPoint(GpPointF centre);
    GpStatus SetCenterColor(ARGB color);
    // Only one surround colour is supported (all of them equal).
    GpStatus SetSurroundColors(const ARGB* colors, int* count);
    // Positions run from the boundary (0) to the centre (1).
    GpStatus SetInterpolationColors(const ARGB* colors, const float* positions, int count);
    cairo_pattern_t* CreatePattern() const override;

private:
    GpRectF m_ellipse;
    GpPointF m_centre;
    ARGB m_centreColor = 0xFFFFFFFF;
    ARGB m_surroundColor = 0xFFFFFFFF;
    std::vector<std::pair<float, ARGB>> m_preset;
};

class CGpPen {
public:
    explicit CGpPen(ARGB color, float width = 1.0f) : m_color(color), m_width(width) {}
    ARGB GetColor() const { return m_color; }
    float GetWidth() const { return m_width; }
    void SetWidth(float width) { m_width = width; }

private:
    ARGB m_color;
    float m_width;
};

// A 32-bit ARGB image (premultiplied in memory, as cairo keeps it).
class CGpBitmap {
public:
    CGpBitmap(int width, int height); // transparent
    explicit CGpBitmap(cairo_surface_t* imageSurface); // takes a reference
    ~CGpBitmap();
    CGpBitmap(const CGpBitmap&) = delete;
    CGpBitmap& operator=(const CGpBitmap&) = delete;

    // A 32-bit section with its alpha bytes (straight, not premultiplied); null for other depths.
    static std::unique_ptr<CGpBitmap> FromDibArgb(const CDib& dib);
    // Any section, opaque: colours through its table or masks, alpha 255.
    static std::unique_ptr<CGpBitmap> FromDibOpaque(const CDib& dib);

    int Width() const;
    int Height() const;
    cairo_surface_t* Surface() const { return m_surface; }

private:
    cairo_surface_t* m_surface;
};

// A 5 x 5 colour matrix applied to (r, g, b, a, 1) as a row vector, values 0..1.
struct ColorMatrix {
    float m[5][5];
};

class CGpImageAttributes {
public:
    void SetColorMatrix(const ColorMatrix& matrix) { m_matrix = matrix; }
    void ClearColorMatrix() { m_matrix.reset(); }
    const std::optional<ColorMatrix>& Matrix() const { return m_matrix; }

private:
    std::optional<ColorMatrix> m_matrix;
};

class CGraphics {
public:
    using GraphicsState = unsigned;

    // Draws through cr (which keeps its own clip and transform as the base of this object's).
    explicit CGraphics(cairo_t* cr);
    // Draws on an image or vector surface.
    explicit CGraphics(cairo_surface_t* surface);
    // Draws on a device context's target in its logical coordinates (the viewport origin
    // applied) and within its clip; the target has the drawing when this object is destroyed.
    explicit CGraphics(CDC& dc);
    ~CGraphics();
    CGraphics(const CGraphics&) = delete;
    CGraphics& operator=(const CGraphics&) = delete;

    GpStatus SetSmoothingMode(SmoothingMode mode);
    SmoothingMode GetSmoothingMode() const { return m_state.smoothing; }
    GpStatus SetInterpolationMode(InterpolationMode mode);
    InterpolationMode GetInterpolationMode() const { return m_state.interpolation; }
    GpStatus SetCompositingMode(CompositingMode mode);
    // Only pixels are supported: every target is measured in device pixels.
    GpStatus SetPageUnit(GpUnit unit);

    GraphicsState Save();
    // Back to the state Save returned; later saved states are dropped.
    GpStatus Restore(GraphicsState state);

    GpStatus SetClip(const CGpRegion& region, CombineMode mode = CombineMode::Replace);
    GpStatus SetClip(const GpRect& r, CombineMode mode = CombineMode::Replace);
    GpStatus IntersectClip(const GpRect& r) { return SetClip(r, CombineMode::Intersect); }
    GpStatus ResetClip();
    // Bounds of this object's clip (not of the base context's); false when there is none.
    bool GetClipBounds(GpRect* bounds) const;

    GpStatus FillRectangle(const CGpBrush& brush, float x, float y, float width, float height);
    GpStatus FillEllipse(const CGpBrush& brush, float x, float y, float width, float height);
    GpStatus FillPolygon(const CGpBrush& brush, const GpPointF* points, int count,
                         FillMode mode = FillMode::Alternate);
    GpStatus FillPath(const CGpBrush& brush, const CGpPath& path);
    GpStatus FillRegion(const CGpBrush& brush, const CGpRegion& region);

    GpStatus DrawLine(const CGpPen& pen, float x1, float y1, float x2, float y2);
    GpStatus DrawLines(const CGpPen& pen, const GpPointF* points, int count);
    GpStatus DrawPolygon(const CGpPen& pen, const GpPointF* points, int count);
    GpStatus DrawEllipse(const CGpPen& pen, float x, float y, float width, float height);
    GpStatus DrawPath(const CGpPen& pen, const CGpPath& path);

    // The source rectangle of the image stretched into dest (pixel units), through the colour
    // matrix of the attributes when given, with the interpolation mode.
    GpStatus DrawImage(const CGpBitmap& image, const GpRectF& dest, float srcX, float srcY, float srcWidth,
                       float srcHeight, const CGpImageAttributes* attributes = nullptr);

    // Text in a font made from a LOGFONTA (its escapement is not applied), the cell's top-left
    // at origin, in the brush's colour and alpha.
    GpStatus DrawString(std::string_view utf8, const LOGFONTA& font, GpPointF origin, const CGpSolidBrush& brush);

    cairo_t* Cairo() const { return m_cr; }

private:
    struct State {
        SmoothingMode smoothing = SmoothingMode::Default;
        InterpolationMode interpolation = InterpolationMode::Default;
        CompositingMode compositing = CompositingMode::SourceOver;
        GpUnit pageUnit = GpUnit::Display;
        std::vector<CGpRegion> clips; // intersected
    };
    bool Smooth() const;
    // Sets up cr for one drawing operation: clip (less the clip items of region `skipId`),
    // operator, anti-aliasing, and the half-pixel offset of aliased drawing.
    void Begin(std::uint64_t skipId = 0);
    void End();
    void AppendAliasable(const CGpPath& path, double strokeWidth = -1);
    GpStatus Fill(const CGpBrush& brush);
    GpStatus Stroke(const CGpPen& pen);

    struct DcBinding;
    std::unique_ptr<DcBinding> m_dc; // before m_cr: it provides it
    cairo_t* m_cr;
    bool m_raster = true; // an image target, where aliased drawing aligns to pixels
    State m_state;
    std::vector<State> m_saved;
};
