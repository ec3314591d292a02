#pragma once

// The device context: GDI's drawing model over a cairo surface.
//
// Image targets (screens, window backing images, memory contexts, exports) are drawn exactly,
// pixel by pixel and without anti-aliasing: one-pixel lines step like GDI's (the last pixel of
// LineTo is left out), fills cover the pixels whose centres lie inside, and every binary and
// ternary raster operation is applied bitwise to the pixels. Vector targets (PDF and PostScript
// printing, recordings standing in for metafiles) receive the same geometry as cairo paths;
// raster operations other than plain copying cannot be honoured there.
//
// Coordinates are device pixels offset by the viewport origin (the mapping mode is always
// MM_TEXT). All geometry is clipped to the visible area in doubles before it reaches cairo,
// whose fixed-point rasteriser mis-draws far-off end points.

#include "platform/WinTypes.h"
#include "platform/drawing/FontEngine.h"
#include "platform/drawing/GdiObject.h"
#include "platform/drawing/GdiPath.h"
#include "platform/drawing/Rgn.h"

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

// Binary raster operations (SetROP2).
constexpr int R2_BLACK = 1;
constexpr int R2_NOTMERGEPEN = 2;
constexpr int R2_MASKNOTPEN = 3;
constexpr int R2_NOTCOPYPEN = 4;
constexpr int R2_MASKPENNOT = 5;
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_NOTMASKPEN = 8;
constexpr int R2_MASKPEN = 9;
constexpr int R2_NOTXORPEN = 10;
constexpr int R2_NOP = 11;
constexpr int R2_MERGENOTPEN = 12;
constexpr int R2_COPYPEN = 13;
constexpr int R2_MERGEPENNOT = 14;
constexpr int R2_MERGEPEN = 15;
constexpr int R2_WHITE = 16;

// Ternary raster operations (BitBlt, PatBlt, StretchBlt); bits 16-23 are the truth table.
constexpr DWORD SRCCOPY = 0x00CC0020;
constexpr DWORD SRCPAINT = 0x00EE0086;
constexpr DWORD SRCAND = 0x008800C6;
constexpr DWORD SRCINVERT = 0x00660046;
constexpr DWORD SRCERASE = 0x00440328;
constexpr DWORD NOTSRCCOPY = 0x00330008;
constexpr DWORD NOTSRCERASE = 0x001100A6;
constexpr DWORD MERGECOPY = 0x00C000CA;
constexpr DWORD MERGEPAINT = 0x00BB0226;
constexpr DWORD PATCOPY = 0x00F00021;
constexpr DWORD PATPAINT = 0x00FB0A09;
constexpr DWORD PATINVERT = 0x005A0049;
constexpr DWORD DSTINVERT = 0x00550009;
constexpr DWORD BLACKNESS = 0x00000042;
constexpr DWORD WHITENESS = 0x00FF0062;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// GetDeviceCaps indexes.
constexpr int HORZSIZE = 4;
constexpr int VERTSIZE = 6;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int PLANES = 14;
constexpr int NUMCOLORS = 24;
constexpr int TECHNOLOGY = 2;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;
constexpr int SIZEPALETTE = 104;
constexpr int DT_RASDISPLAY = 1;
constexpr int DT_RASPRINTER = 2;

constexpr UINT DIB_RGB_COLORS = 0;


// A run of shaped text placed for CDC::TextOutShaped: its baseline's start, logical, and its
// colour (a palette reference resolved through the selected palette).
struct ShapedTextOut {
    double x = 0;
    double y = 0;
    const CFontEngine::ShapedText* text = nullptr;
    COLORREF color = 0;
};

class CDC {
public:
    enum class PrintFormat { Pdf, PostScript };

    CDC();
    virtual ~CDC();
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    // --- Targets -------------------------------------------------------------------------
    // An image of its own (RGB24, filled white): exports, thumbnails, tests.
    BOOL CreateImage(int width, int height);
    // Draws on a surface someone else owns (a window's backing image, a vector surface);
    // the context takes a reference. A vector surface needs its size in device units.
    BOOL AttachSurface(cairo_surface_t* surface, int width = -1, int height = -1);
    // A printer: pages of width by height device pixels at dpi, written as PDF or PostScript.
    BOOL CreatePrinterDC(const std::string& path, PrintFormat format, int width, int height, int dpi);
    // A memory context with a 1 by 1 monochrome bitmap selected, like the platform's; ref may be
    // null (screen).
    BOOL CreateCompatibleDC(CDC* ref);
    BOOL DeleteDC();
    // Draws from now on into another image, into which its owner copied this one's pixels,
    // keeping what is selected, the clip and the origin.
    void MoveToImage(cairo_surface_t* image);

    bool IsValid() const { return m_surface != nullptr; }
    cairo_surface_t* GetSurface() const { return m_surface; }
    bool IsImageTarget() const { return m_image; }
    // A recording target standing in for an enhanced metafile: GetObjectType answers
    // OBJ_ENHMETADC and the drawing code takes its solid-colour branch.
    void SetVectorTarget(bool vector) { m_vectorTarget = vector; }
    bool IsVectorTarget() const { return m_vectorTarget; }
    DWORD GetObjectType() const;
    BOOL IsPrinting() const { return m_printing; }
    void SetPrinting(bool printing) { m_printing = printing; }
    int GetDeviceCaps(int index) const;
    void SetLogPixels(int dpi) { m_dpi = dpi; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

    // Documents and pages of a printer context.
    int StartDoc(const char* name);
    int EndDoc();
    int StartPage();
    int EndPage();

    // Measuring and the current position are read from the attribute context: itself unless
    // set otherwise (print preview measures on the printer and draws on the screen).
    void SetAttribDC(CDC* dc) { m_attrib = dc ? dc : this; }
    CDC* GetAttribDC() const { return m_attrib; }

    // --- Selected objects ----------------------------------------------------------------
    // An object without a handle selects nothing and answers null.
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap);
    HGDIOBJ SelectObject(const HGDIOBJ& object);
    CGdiObject* SelectStockObject(int index);
    CPalette* SelectPalette(CPalette* palette, BOOL forceBackground);
    UINT RealizePalette();

    CPen* GetCurrentPen() const;
    CBrush* GetCurrentBrush() const;
    CFont* GetCurrentFont() const;
    CBitmap* GetCurrentBitmap() const;
    CPalette* GetCurrentPalette() const;
    const PenData& CurrentPen() const { return *m_state.pen; }
    const BrushData& CurrentBrush() const { return *m_state.brush; }
    const LOGFONTA& CurrentLogFont() const { return m_state.font->logFont; }

    // --- Attributes ----------------------------------------------------------------------
    int SetBkMode(int mode);
    int GetBkMode() const { return m_state.bkMode; }
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const { return m_state.bkColor; }
    COLORREF SetTextColor(COLORREF color);
    COLORREF GetTextColor() const { return m_state.textColor; }
    UINT SetTextAlign(UINT flags);
    UINT GetTextAlign() const { return m_state.textAlign; }
    int SetArcDirection(int direction);
    int GetArcDirection() const { return m_state.arcDirection; }
    int SetROP2(int rop);
    int GetROP2() const { return m_state.rop2; }
    int SetPolyFillMode(int mode);
    int GetPolyFillMode() const { return m_state.polyFillMode; }
    POINT SetBrushOrg(int x, int y);
    POINT GetBrushOrg() const { return m_state.brushOrg; }
    int SetStretchBltMode(int mode);

    POINT SetViewportOrg(int x, int y);
    POINT OffsetViewportOrg(int dx, int dy);
    POINT GetViewportOrg() const { return m_state.viewportOrg; }

    // A colour as it paints: palette-index colours (0x01000000 + n) resolve through the
    // selected palette (entry n & 0xFFFF; black when there is no such entry).
    COLORREF ResolveColor(COLORREF color) const;
    // A text colour as it paints with the given alpha in the high byte.
    std::uint32_t TextArgb(COLORREF color, BYTE alpha) const;

    // --- Current position ----------------------------------------------------------------
    POINT MoveTo(int x, int y); // answers the previous position
    POINT MoveTo(POINT p) { return MoveTo(p.x, p.y); }
    BOOL MoveToEx(int x, int y, POINT* previous);
    POINT GetCurrentPosition() const;
    BOOL GetCurrentPositionEx(POINT* p) const;

    // --- Lines and shapes ----------------------------------------------------------------
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT p) { return LineTo(p.x, p.y); }
    BOOL Polyline(const POINT* points, int count);
    BOOL PolylineTo(const POINT* points, int count);
    BOOL PolyPolyline(const POINT* points, const DWORD* counts, int polylines);
    BOOL Polygon(const POINT* points, int count);
    BOOL PolyPolygon(const POINT* points, const int* counts, int polygons);
    BOOL Rectangle(int left, int top, int right, int bottom);
    BOOL Rectangle(const RECT& r) { return Rectangle(r.left, r.top, r.right, r.bottom); }
    BOOL Ellipse(int left, int top, int right, int bottom);
    BOOL Ellipse(const RECT& r) { return Ellipse(r.left, r.top, r.right, r.bottom); }
    BOOL Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
    BOOL ArcTo(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
    BOOL Pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
    BOOL Chord(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd);
    BOOL PolyBezier(const POINT* points, int count);
    BOOL PolyBezierTo(const POINT* points, int count);

    void FillRect(const RECT& r, const CBrush* brush);
    void FillSolidRect(const RECT& r, COLORREF color);
    void FrameRect(const RECT& r, const CBrush* brush);
    void InvertRect(const RECT& r);
    void DrawFocusRect(const RECT& r);
    COLORREF SetPixel(int x, int y, COLORREF color);
    BOOL SetPixelV(int x, int y, COLORREF color);
    COLORREF GetPixel(int x, int y) const; // CLR_INVALID outside the image

    // The colour table of a selected DIB section of 8 bits or less.
    UINT GetDIBColorTable(UINT start, UINT count, RGBQUAD* colors) const;
    UINT SetDIBColorTable(UINT start, UINT count, const RGBQUAD* colors);

    // --- Blits ---------------------------------------------------------------------------
    BOOL BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD rop);
    BOOL PatBlt(int x, int y, int width, int height, DWORD rop);
    // Negative extents mirror: the destination then runs left (up) from x (y).
    BOOL StretchBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, int srcWidth,
                    int srcHeight, DWORD rop);

    // --- Text (through the font engine, in the selected font) ------------------------------
    BOOL TextOut(int x, int y, const char* bytes, int count);
    BOOL TextOut(int x, int y, const std::string& bytes) { return TextOut(x, y, bytes.data(), int(bytes.size())); }
    // Text of the user interface (names, titles), which no code page need hold.
    BOOL TextOutUtf8(int x, int y, std::string_view utf8);
    // Code-page text in lf magnified by scale (device pixels per unit of lf's height), its baseline
    // starting at the logical point (x, y), turned counter-clockwise by degrees, in colour (a
    // palette reference resolved through the selected palette) with the given alpha. Advances
    // are not rounded, so text laid out in one size lands where the layout put it at any scale.
    // Returns the text's advance in device pixels (0 without a target).
    double TextOutScaled(double x, double y, const LOGFONTA& lf, double scale, double degrees, const char* bytes,
                       int count, COLORREF color, BYTE alpha = 255);
    // As TextOutScaled for runs of text the font engine has shaped, in one go: each run's
    // baseline starts at its logical point, all magnified by scale and turned by degrees.
    void TextOutShaped(std::span<const ShapedTextOut> runs, double scale, double degrees, BYTE alpha = 255);
    // Measured on the attribute context.
    SIZE GetTextExtent(const char* bytes, int count) const;
    SIZE GetTextExtentUtf8(std::string_view utf8) const;
    BOOL GetTextExtentPoint32(const char* bytes, int count, SIZE* size) const;
    BOOL GetTextMetrics(TEXTMETRICA* metrics) const;

    // --- Regions and paths ----------------------------------------------------------------
    // Regions given to FillRgn and friends are in logical units (offset by the viewport origin);
    // clip regions are in device units.
    BOOL FillRgn(const CRgn* region, const CBrush* brush);
    BOOL PaintRgn(const CRgn* region); // with the selected brush
    BOOL FrameRgn(const CRgn* region, const CBrush* brush, int width, int height);
    BOOL InvertRgn(const CRgn* region);

    // Between BeginPath and EndPath lines, curves and shapes are recorded in device units,
    // not drawn.
    BOOL BeginPath();
    BOOL EndPath();
    BOOL AbortPath();
    BOOL CloseFigure();
    BOOL StrokePath();
    BOOL FillPath();
    BOOL StrokeAndFillPath();
    // The finished path as a region in device units, with the polygon fill mode; the path is
    // consumed. False when there is no finished path.
    BOOL PathToRegion(CRgn* region);
    const CGdiPath& Path() const { return m_path; }

    // --- Clipping ------------------------------------------------------------------------
    int GetClipBox(RECT* r) const; // logical units
    int SelectClipRgn(const CRgn* region); // null removes the clip
    int ExtSelectClipRgn(const CRgn* region, int mode);
    // 1 and a copy of the clip in device units, or 0 when there is no clip.
    int GetClipRgn(CRgn* region) const;
    int IntersectClipRect(int left, int top, int right, int bottom);
    int IntersectClipRect(const RECT& r) { return IntersectClipRect(r.left, r.top, r.right, r.bottom); }
    int ExcludeClipRect(int left, int top, int right, int bottom);
    int OffsetClipRgn(int dx, int dy);
    BOOL RectVisible(const RECT& r) const; // logical units
    BOOL PtVisible(int x, int y) const;
    // The clip in device units (null when there is none), and the visible area: the clip
    // within the target's bounds.
    const CRgn* ClipRegion() const { return m_state.hasClip ? &m_state.clip : nullptr; }
    const CRgn& VisibleRegion() const;

    // --- State stack ---------------------------------------------------------------------
    int SaveDC();
    BOOL RestoreDC(int savedDC); // a positive level, or -n for the n-th most recent

    // --- Drawing through cairo (text, GDI+ fills, images) ----------------------------------
    // Gives a cairo context in device pixels on the target, clipped to the visible area,
    // with the viewport origin NOT applied. The target is updated when the scope ends.
    class CairoScope {
    public:
        explicit CairoScope(CDC& dc);
        ~CairoScope();
        CairoScope(const CairoScope&) = delete;
        CairoScope& operator=(const CairoScope&) = delete;
        cairo_t* get() const { return m_cr; }
        operator cairo_t*() const { return m_cr; }

    private:
        CDC& m_dc;
        cairo_t* m_cr;
    };

    // Pixels of an image target (after pending cairo drawing is flushed), top row first.
    struct Pixels {
        std::uint8_t* data = nullptr;
        int stride = 0; // bytes; negative for bottom-up bitmaps
        int width = 0;
        int height = 0;
        std::uint32_t* Row(int y) const { return reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(y) * stride); }
    };
    Pixels LockPixels() const;
    void UnlockPixels(const RECT* dirty = nullptr);

    // The device rectangle changed since the last call (empty when nothing was drawn): a
    // window surface copies it to the screen.
    RECT TakeDamage();

protected:
    struct State {
        std::shared_ptr<PenData> pen;
        std::shared_ptr<BrushData> brush;
        std::shared_ptr<FontData> font;
        std::shared_ptr<PaletteData> palette;
        int bkMode = OPAQUE;
        COLORREF bkColor = RGB(255, 255, 255);
        COLORREF textColor = 0;
        UINT textAlign = 0;
        int arcDirection = AD_COUNTERCLOCKWISE;
        int rop2 = R2_COPYPEN;
        int polyFillMode = ALTERNATE;
        POINT brushOrg{0, 0};
        POINT viewportOrg{0, 0};
        POINT position{0, 0}; // device units
        CRgn clip; // device units, when hasClip
        bool hasClip = false;
        std::shared_ptr<BitmapData> bitmap;
    };

private:
    friend class CairoScope;
    struct Paint;

    void Reset();
    void SetTarget(cairo_surface_t* surface, int width, int height, bool image);
    HGDIOBJ Select(const HGDIOBJ& object);
    void BindBitmap(const std::shared_ptr<BitmapData>& bitmap);
    void ClipChanged();
    void ApplyClip(cairo_t* cr) const;
    cairo_t* Cairo(); // the target's context, clipped, in device pixels
    void SyncFromDib() const;
    void SyncToDib() const;
    std::uint32_t PixelOf(COLORREF color) const; // resolved, and black or white on monochrome
    bool IsMonochrome() const;

    // Drawing in device units.
    struct Figure {
        std::vector<POINT> points;
        bool closed = false;
    };
    void DrawLines(const POINT* pts, int count); // LineTo semantics from pts[0]
    void Segment(int x0, int y0, int x1, int y1);
    void DrawShape(const std::vector<Figure>& outline, const std::vector<std::vector<POINT>>* interior,
                   int fillMode, bool skipLastOfOpen);
    void PaintRegion(const CRgn& region, const Paint& paint);
    void PaintRect(const RECT& r, const Paint& paint);
    Paint PenPaint(bool gap) const;
    Paint BrushPaint(const BrushData& brush, int rop2) const;
    void ArcFigure(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye, bool forPath,
                   Figure& out, POINT* start, POINT* end) const;
    BOOL ArcShape(int kind, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye);
    BOOL Blit(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, int srcWidth, int srcHeight,
              DWORD rop);
    POINT ToDevice(int x, int y) const { return {x + m_state.viewportOrg.x, y + m_state.viewportOrg.y}; }
    bool PenIsNull() const;
    bool BrushIsNull() const;
    bool Recording() const { return m_path.IsOpen(); }

    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_cr = nullptr;
    int m_width = 0;
    int m_height = 0;
    bool m_image = false;
    bool m_memory = false;
    bool m_vectorTarget = false;
    bool m_printing = false;
    bool m_ownsSurface = false;
    int m_dpi = 96;
    double m_deviceScale = 1.0; // vector targets: surface units per device pixel
    int m_styleStep = 0;        // steps of a styled cosmetic pen along connected lines
    bool m_crClipValid = false;
    RECT m_damage{0, 0, 0, 0};
    void AddDamage(const RECT& r);
    mutable bool m_visibleValid = false;
    mutable CRgn m_visible;
    CDC* m_attrib = this;
    State m_state;
    std::vector<State> m_saved;
    CGdiPath m_path;
    // Objects deselected after their wrappers were destroyed: kept, so that the wrapper
    // SelectObject handed back for them stays valid while this context lives.
    std::vector<HGDIOBJ> m_orphans;
};

constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;
