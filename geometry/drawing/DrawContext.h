#pragma once

// The one object through which shapes, edges, dimensions, tool feedback and previews draw.
// Built on the stack for one drawing pass around a device context, a mapper and (as a rule)
// the document; it turns the current pen, fill and text attributes into GDI and GDI+ objects
// and converts document coordinates to device pixels at the moment it draws.
//
// Its operations live in several files: pens, fills and solid fills in DrawContext.cpp,
// pattern and gradient fills in DrawContextFill.cpp, whole figures in DrawContextOutline.cpp,
// selection handles and vertex marks in DrawContextMarks.cpp, edge chains in DrawContextEdges.cpp,
// bitmaps in DrawContextBitmap.cpp, segments and joints in DrawContextStroke.cpp.

#include "geometry/DrawPrim.h"
#include "geometry/LongPoint.h"
#include "geometry/LongRect.h"
#include "platform/drawing/FontEngine.h"
#include "platform/drawing/GdiObject.h"
#include "platform/drawing/Graphics.h"
#include "platform/drawing/Rgn.h"
#include "shapes/attributes/ShapeAttributes.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

class CDC;
class CDib;
class CDrawDocument;
class CEdge;
class CMapper;
class CStyledText;
class CTextLayout;
struct AngularDimData;
struct DimData;
struct DimStandard;
struct LineDimData;

// As geometry/Edge.h declares it.
using CEdgeList = std::list<std::unique_ptr<CEdge>>;

// Pens of layers shown grey.
constexpr COLORREF kGrayModeColor = 0xD2D2D2;

// Mark arguments: this bit takes the current pen's mark.
constexpr std::uint16_t kPenMark = 0x8000;
// Extension flags: the border position may move the start / the end of a segment.
constexpr std::uint16_t kExtendStart = 0x1000;
constexpr std::uint16_t kExtendEnd = 0x2000;

class CDrawContext {
public:
    CDrawContext(CDC* dc, CMapper* mapper, CDrawDocument* document = nullptr,
                 CDrawDocument* patternDocument = nullptr);
    ~CDrawContext();
    CDrawContext(const CDrawContext&) = delete;
    CDrawContext& operator=(const CDrawContext&) = delete;

    // --- Attributes and state ------------------------------------------------------------
    CMapper* GetMapper() const { return mapper; }
    void SetPen(const PenModel& p);
    void SetFill(const FillModel& f);
    void SetOutlineOnly(bool reset);
    void SetDottedPen();
    void SetTextParams(const TextParams& params);
    bool BeginPath();
    // With a region: the path becomes the region, in the coordinates the region fills take.
    bool EndPath(CRgn* region = nullptr);
    bool IsRectVisible(const LongRect& r) const;
    bool IsGradientPen() const;
    // The pen has a dash style and line styles are not hidden.
    bool IsPenDashedAndShown() const;
    // A whole figure is stroked as one GDI path with the geometric pen.
    bool PathRuleHolds() const;
    // A colour value as ARGB for GDI+: palette references resolved, the opacity as alpha.
    ARGB ToArgb(COLORREF value, int opacity) const;

    // --- Region fills --------------------------------------------------------------------
    // Regions are in logical units (the device context's viewport origin not applied).
    void FillRgn(const CRgn& region);
    void FillRgnWithPen(const CRgn& region);
    void FillGpRegionWithPen(const CGpRegion& region);
    void FillRgnSolid(const CRgn& region, const CBrush& brush, int opacity);
    void FillGpRegionSolid(const CGpRegion& region, const CBrush& brush, int opacity);
    void FillRgnPattern(const CRgn& region, const CBitmap& tile, int gradientIndex, int opacity);
    void FillGpRegionPattern(const CGpRegion& region, const CBitmap& tile, int gradientIndex, int opacity);
    // A region in device pixels for GDI+ (moved by the viewport origin); none when empty.
    std::unique_ptr<CGpRegion> GpRegionFromHRGN(const CRgn& region) const;

    // --- Segments and joints -------------------------------------------------------------
    void MoveTo(const LongPoint& p);
    void LineTo(const LongPoint& p, std::uint16_t startMark = 0, std::uint16_t endMark = 0,
                std::uint16_t flags = 0);
    void DrawLine(const LongPoint& a, const LongPoint& b, std::uint16_t startMark = 0,
                  std::uint16_t endMark = 0, std::uint16_t flags = 0);
    void OutlineTo(const LongPoint& p);
    void ResetJoin() { jointPending = false; }
    void StrokeTo(const LongPoint& p, std::uint16_t startMark, std::uint16_t endMark, std::uint16_t flags);
    void StrokeSolidSegment(const LongPoint& a, const LongPoint& b);
    // corners: the new segment's two start corners (and two more, unused), or null.
    void FillJoint(const LongPoint& start, const POINT* corners);
    void StoreJointCorners(const LongPoint& end, const POINT corners[2]);
    void DrawArcSegment(const LongPoint& centre, const LongPoint& radii, const LongPoint& start,
                        const LongPoint& end, int direction, Fixed rotation, std::uint16_t startMark,
                        std::uint16_t endMark, bool adjustForBorder, std::uint16_t flags);

    // --- Whole figures -------------------------------------------------------------------
    void DrawArc(const LongPoint& centre, const LongPoint& radii, const LongPoint& start,
                 const LongPoint& end, int direction, Fixed rotation, std::uint16_t startMark,
                 std::uint16_t endMark, bool adjustForBorder);
    void DrawEllipse(const LongPoint& centre, const LongPoint& radii, Fixed rotation);
    void PolyBezier(const LongPoint points[4]);
    void PolyBezierTo(const LongPoint points[3]);
    void DrawBezier(const LongPoint& p0, const LongPoint& p1, const LongPoint& p2, const LongPoint& p3,
                    std::uint16_t startMark, std::uint16_t endMark);
    // n points of the array are used; an n beyond the array throws CInvalidArgException.
    void DrawPolygon(const LongPoint* points, int arraySize, int n, bool closed, std::uint16_t startMark,
                     std::uint16_t endMark);
    void DrawRectangle(const LongPoint& a, const LongPoint& b, Fixed rotation);
    void DrawRoundRect(const LongPoint& a, const LongPoint& b, const LongPoint& radii, Fixed rotation);
    void DrawEdgeList(const CEdgeList& edges, bool closed);
    void DrawParallelLine(const LongPoint& p, const LongPoint& q, const ParallelAttr& attr);
    void DrawParallelCaps(const LongPoint& p, const LongPoint& q, const ParallelAttr& attr,
                          std::uint16_t flags);
    // Exclusive-or marks: drawing one twice removes it.
    void DrawHandle(const LongPoint& p, bool black);
    void InvertBitmapMark(const LongPoint& p, int resourceId);

    // --- Bitmaps -------------------------------------------------------------------------
    // The source pixels S of the image stretched into D, over the current fill.
    void DrawBitmap(const RECT& source, const LongRect& destination, const CDib* image);

    // --- Text (DrawContextText.cpp) ------------------------------------------------------
    // Selects the font of the description scaled to the mapper (points at 96 dpi), turned by
    // angle; with tolerance and a dimension standard, in the tolerance size. Any font an
    // earlier call selected is restored first.
    void SetFont(const LOGFONTA& font, Fixed angle = 0, bool tolerance = false);
    void RestoreFont();
    void GetTextMetrics(TEXTMETRICA* metrics) const;
    SIZE GetTextExtent(const char* bytes, int count) const;
    // Width and height of code-page text in document units, in the given font or the selected one.
    LongPoint GetTextSize(const std::string& text, const LOGFONTA* font = nullptr, bool tolerance = false);
    // The text laid out in the box (corners top-left, top-right, bottom-right, bottom-left) with
    // the alignment and spacing of textParams; bytes in [selStart, selEnd) are shown inverted.
    void DrawTextShape(int opacity, const CStyledText& text, const LongPoint box[4], bool noWrap,
                       const CRgn* clip, int selStart, int selEnd);
    // As DrawTextShape, with the lines of a layout made earlier (at the box's wrap width); only
    // its lines from firstLine up to endLine.
    void DrawTextLayout(const CTextLayout& layout, int opacity, const CStyledText& text, const LongPoint box[4],
                        const CRgn* clip, int selStart, int selEnd, std::size_t firstLine = 0,
                        std::size_t endLine = SIZE_MAX);
    // The width in points a text box's text wraps at: its top edge less the margins.
    static double TextBoxWrapWidth(const LongPoint box[4]);
    // A copy of the device context's clip; the whole target when there is none.
    void GetClipRegion(CRgn& region) const;

    // --- Dimensions (DrawContextDim.cpp) -------------------------------------------------
    // The lines of a dimension from its geometry record, with the current pen. Marks are
    // end-mark kinds (0 none); no line crosses the text region (logical units) when one is
    // given. A linear dimension is drawn with flat ends whatever the pen.
    void DrawLineDim(const LineDimData& data, std::uint16_t startMark, std::uint16_t endMark,
                     const CRgn* textRegion);
    void DrawRadialDim(const DimData& data, std::uint16_t startMark, std::uint16_t endMark,
                       const CRgn* textRegion);
    void DrawAngularDim(const AngularDimData& data, std::uint16_t startMark, std::uint16_t endMark,
                        const CRgn* textRegion);
    // The value and its tolerance lines in the box (corners top-left, top-right,
    // bottom-right, bottom-left), in the font of params; the box's outline in grey mode.
    void DrawDimText(const std::string& value, const std::string& tolerance1, const std::string& tolerance2,
                     const LongPoint box[4], const TextParams& params);
    // A line of a dimension's text where DrawDimText draws it in this context.
    struct DimTextLine {
        const std::string* text = nullptr;
        bool tolerance = false; // in the tolerances' smaller font
        LongPoint at;           // the point it is drawn at, aligned by align
        UINT align = 0;         // TA_LEFT or TA_RIGHT, with TA_TOP or TA_BOTTOM
        LongPoint start;        // the start of its baseline
        Fixed width = 0;        // along its baseline
        Fixed angle = 0;        // of its baseline, degrees counter-clockwise
    };
    // The value and tolerance lines that are not empty, in the box, in font: where DrawDimText
    // draws them, and where a file puts them.
    std::vector<DimTextLine> DimTextLines(const std::string& value, const std::string& tolerance1,
                                          const std::string& tolerance2, const LongPoint box[4],
                                          const LOGFONTA& font);
    // The room between a dimension text's box and its lines: the standard's text gap in
    // document units, 2 points without a standard. Measured and drawn alike.
    Fixed DimTextGap() const;
    // A tolerance line's share of the text's height when the standard spaces the lines.
    Fixed ToleranceLineHeight(Fixed height) const;

    // --- Fields --------------------------------------------------------------------------
    bool forceGdiPlus = false;
    LongRect* extentRect = nullptr; // not owned
    PenModel pen;
    CBitmap penBitmap;
    FillModel fill;
    CBitmap fillBitmap;
    TextParams textParams;
    CDC* dc;         // not owned
    CMapper* mapper; // not owned
    CDrawPrim prim;
    CPen gdiPen;
    CBrush penBrush;
    CBrush fillBrush;
    std::int32_t penGradientIndex = -1;
    std::int32_t fillGradientIndex = -1;
    LongPoint currentPoint;
    CFont* savedFont = nullptr;
    CFont textFont; // the font SetFont made
    COLORREF textColor = 0;
    std::unique_ptr<CGpPen> gdipPen;
    std::unique_ptr<CGpSolidBrush> gdipBrush;
    CDrawDocument* document;        // not owned
    CDrawDocument* patternDocument; // not owned
    const DimStandard* dimStandard = nullptr;
    bool pathOpen = false;
    bool outlineOnly = false;
    bool grayMode = false;
    POINT jointQuad[4]{};
    POINT firstCorners[2]{};
    bool jointPending = false;

private:
    void ReleasePenObjects();
    // The pattern tile of a kind-3 pen or fill: a printer copy or a screen tile.
    void MakeOwnedTile(const CDib& dib, CBitmap& tile) const;
    void MakeGeometricPen(int width, const LOGBRUSH& brush);
    int PenWidthPixels() const;
};
