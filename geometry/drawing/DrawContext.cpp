/*
 * Turns pen and fill attributes into GDI and GDI+ objects and paints regions with them. SetPen and
 * SetFill store the attributes and build brushes, pens and tiles to suit the mapper, the target
 * and the current modes, falling back to stock objects. SetFill resets the pen, so it has to come
 * before SetPen, and grayMode and forceGdiPlus must already be set when SetPen runs. The fill
 * functions then choose solid or pattern painting from the stored kind. Regions stay in logical
 * units until GpRegionFromHRGN moves them to device pixels for GDI+.
 */
#include "geometry/drawing/DrawContext.h"

#include "geometry/drawing/DrawDocument.h"
#include "geometry/Mapper.h"
#include "platform/drawing/DC.h"
#include "platform/images/Dib.h"
#include "platform/images/DibUtilities.h"

#include <algorithm>

namespace {

// Lets go of a wrapper's object: its own share is released, stock objects stay alive.
void Release(CGdiObject& object)
{
    object.Detach();
}

void AttachStock(CGdiObject& object, int stock)
{
    object.Detach();
    object.Attach(GetStockObject(stock));
}

bool IsEmptyObject(const CGdiObject& object)
{
    return !object.GetSafeHandle();
}

} // namespace

// --- Documents -------------------------------------------------------------------------------

COLORREF ResolvePaletteColor(const CPalette* palette, COLORREF value)
{
    // Bit 24 marks a palette reference with the index in the low 16 bits: 0x01000005 is entry 5.
    // Without the bit the top byte is dropped; without a palette the reference is returned
    // unresolved.
    if (!(value & 0x01000000))
        return value & 0x00FFFFFF;
    if (!palette)
        return value;
    PALETTEENTRY entry{};
    const int index = int(value & 0xFFFF);
    // An index past the palette's end or a failed read gives black.
    if (index >= palette->GetEntryCount() || palette->GetPaletteEntries(UINT(index), 1, &entry) != 1)
        return RGB(0, 0, 0);
    return RGB(entry.peRed, entry.peGreen, entry.peBlue);
}

// --- Construction ----------------------------------------------------------------------------

CDrawContext::CDrawContext(CDC* dc, CMapper* mapper, CDrawDocument* document, CDrawDocument* patternDocument)
    : dc(dc), mapper(mapper), document(document),
      patternDocument(patternDocument ? patternDocument : document)
{
    prim.SetDashTable(document ? document->GetDashTable() : kDefaultDashTable.data());
}

CDrawContext::~CDrawContext() = default;

int CDrawContext::PenWidthPixels() const
{
    return mapper->PenWidthToView(std::int16_t(pen.widthCode));
}

bool CDrawContext::IsPenDashedAndShown() const
{
    return (pen.style & kPenDashMask) != 0 && !IsHideLineStylesOn();
}

bool CDrawContext::PathRuleHolds() const
{
    // GDI holds one path per device context, so a figure drawn while a path is open has to add to
    // it instead of beginning its own.
    return !IsGradientPen() && pen.kind == kAttrColor && !pathOpen && !outlineOnly && !IsPenDashedAndShown();
}

ARGB CDrawContext::ToArgb(COLORREF value, int opacity) const
{
    // Without a document there is no palette, and the value goes on unchanged. Opacity is clamped
    // before it is narrowed to a byte, so 300 gives 255 rather than 44.
    const COLORREF c = document ? ResolvePaletteColor(document->GetColorPalette(), value) : value;
    return ColorRefToARGB(c, BYTE(std::clamp(opacity, 0, 255)));
}

// Leaves penBitmap alone: SetPen and SetFill release it afterwards, once the brush and pen built
// on it are gone.
void CDrawContext::ReleasePenObjects()
{
    Release(gdiPen);
    Release(penBrush);
    gdipPen.reset();
    gdipBrush.reset();
}

void CDrawContext::MakeGeometricPen(int width, const LOGBRUSH& brush)
{
    const DWORD caps = pen.IsRoundPen() ? PS_ENDCAP_ROUND : PS_ENDCAP_FLAT;
    gdiPen.CreatePen(PS_GEOMETRIC | PS_SOLID | caps | PS_JOIN_ROUND, width, brush);
}

void CDrawContext::MakeOwnedTile(const CDib& dib, CBitmap& tile) const
{
    // Emptied first, so that after a failed printer copy the tile has no handle and the caller
    // falls back to a stock object.
    Release(tile);
    if (dc->IsPrinting()) {
        std::unique_ptr<CDib> copy = CopyDIBSection(&dib);
        if (copy)
            tile.CreateDIBSection(std::shared_ptr<CDib>(std::move(copy)));
        return;
    }
    CreateScreenTile(dib, tile);
}

// --- Pens and fills --------------------------------------------------------------------------

void CDrawContext::SetPen(const PenModel& p)
{
    // A joint still waiting belongs to the old pen and must not be filled with the new one.
    jointPending = false;
    outlineOnly = false;
    ReleasePenObjects();
    Release(penBitmap);

    pen = p;
    // Grey mode makes any pen, even one of kind none, a solid grey one but keeps its width and
    // opacity. The dash bits have to go before the dashed test below.
    if (grayMode) {
        pen.bitmap.reset();
        pen.style = BYTE(pen.style & ~kPenDashMask);
        pen.kind = kAttrColor;
        pen.value = std::int32_t(kGrayModeColor);
    }

    const int w = PenWidthPixels();
    const bool dashed = IsPenDashedAndShown();
    penGradientIndex = -1;

    switch (pen.kind) {
    case kAttrNone:
        AttachStock(gdiPen, NULL_PEN);
        AttachStock(penBrush, NULL_BRUSH);
        break;
    case kAttrColor: {
        const COLORREF value = COLORREF(pen.value);
        textColor = value;
        // Only a translucent or forced pen gets the GDI+ pair; otherwise both pointers stay null
        // after the release above. The GDI brush and pen are made either way.
        if (pen.opacity < 255 || forceGdiPlus) {
            const ARGB argb = ToArgb(value, pen.opacity);
            gdipBrush = std::make_unique<CGpSolidBrush>(argb);
            gdipPen = std::make_unique<CGpPen>(argb, float(w));
        }
        penBrush.CreateSolidBrush(value);
        MakeGeometricPen(w, LOGBRUSH{BS_SOLID, value, nullptr});
        break;
    }
    case kAttrFillIndex:
    case kAttrBitmap: {
        if (pen.kind == kAttrFillIndex) {
            if (!document)
                break;
            CPackedItemArray& list = document->GetFillList();
            const int index = pen.value;
            const bool inList = index >= 0 && std::size_t(index) < list.size();
            if (inList && list[std::size_t(index)].GetKind() == CPackedItem::kGradient) {
                // A gradient has no tile. Only its index is kept, and the pen and brush stay empty
                // because the fallback at the end skips gradients.
                penGradientIndex = index;
                break;
            }
            CPackedDIB* pattern = inList ? list[std::size_t(index)].GetPattern() : nullptr;
            if (dc->IsPrinting() && pattern) {
                std::unique_ptr<CDib> section = pattern->CreateDIBSection();
                if (section)
                    penBitmap.CreateDIBSection(std::shared_ptr<CDib>(std::move(section)));
            } else {
                document->AttachFillBitmap(index, penBitmap, pen.opacity);
            }
        } else if (pen.bitmap) {
            MakeOwnedTile(*pen.bitmap, penBitmap);
        }
        if (!IsEmptyObject(penBitmap)) {
            penBrush.CreatePatternBrush(&penBitmap);
            // A dashed pattern pen gets no geometric pen, so gdiPen becomes the stock black one
            // below.
            if (!dashed)
                MakeGeometricPen(w, LOGBRUSH{BS_PATTERN, 0, penBitmap.GetSafeHandle()});
        }
        break;
    }
    default:
        break;
    }

    // Catches a missing document, an unknown kind and a tile that could not be made.
    if (penGradientIndex < 0) {
        if (IsEmptyObject(penBrush))
            AttachStock(penBrush, BLACK_BRUSH);
        if (IsEmptyObject(gdiPen))
            AttachStock(gdiPen, BLACK_PEN);
    }
}

void CDrawContext::SetFill(const FillModel& f)
{
    // The pen goes back to its default, with no GDI+ objects left from a translucent one.
    ReleasePenObjects();
    Release(penBitmap);
    AttachStock(gdiPen, BLACK_PEN);
    pen = PenModel();
    penGradientIndex = -1;

    fill = f;
    fillGradientIndex = -1;
    Release(fillBrush);

    // The stored fill keeps its kind in grey mode, which is why FillRgn tests grayMode again.
    if (grayMode || fill.kind == kAttrNone) {
        AttachStock(fillBrush, NULL_BRUSH);
        return;
    }
    switch (fill.kind) {
    case kAttrColor:
        // A palette reference goes in unresolved; ToArgb looks it up when a region is filled, and
        // the opacity is applied only then.
        fillBrush.CreateSolidBrush(COLORREF(fill.value));
        break;
    case kAttrFillIndex: {
        if (!patternDocument)
            break;
        Release(fillBitmap);
        CPackedItemArray& list = patternDocument->GetFillList();
        const int index = fill.value;
        const bool inList = index >= 0 && std::size_t(index) < list.size();
        // Any entry that is not a pattern is kept by its index alone, and the brush ends up as the
        // null brush.
        if (inList && list[std::size_t(index)].GetKind() != CPackedItem::kPattern) {
            fillGradientIndex = index;
            break;
        }
        // The printer takes the entry's own pattern (not the slot of the same number, which
        // differs once gradients sit in the list).
        CPackedDIB* pattern = inList ? list[std::size_t(index)].GetPattern() : nullptr;
        if (dc->IsPrinting() && pattern && !pattern->IsEmpty()) {
            std::unique_ptr<CDib> section = pattern->CreateDIBSection();
            if (section)
                fillBitmap.CreateDIBSection(std::shared_ptr<CDib>(std::move(section)));
        } else {
            patternDocument->AttachFillBitmap(index, fillBitmap, fill.opacity);
        }
        if (!IsEmptyObject(fillBitmap))
            fillBrush.CreatePatternBrush(&fillBitmap);
        break;
    }
    case kAttrBitmap:
        if (fill.bitmap) {
            MakeOwnedTile(*fill.bitmap, fillBitmap);
            if (!IsEmptyObject(fillBitmap))
                fillBrush.CreatePatternBrush(&fillBitmap);
        }
        break;
    default:
        break;
    }
    if (IsEmptyObject(fillBrush))
        AttachStock(fillBrush, NULL_BRUSH);
}

void CDrawContext::SetOutlineOnly(bool reset)
{
    // SetPen clears outlineOnly, so the flag can only be set after it.
    if (reset)
        SetPen(PenModel());
    outlineOnly = true;
}

void CDrawContext::SetDottedPen()
{
    Release(gdiPen);
    Release(penBrush);
    Release(fillBrush);
    // GDI draws PS_DOT as dots only at width 1. The pen and fill models keep their values, while
    // both brushes stay empty until SetPen and SetFill run again.
    gdiPen.CreatePen(int(PS_DOT), 1, RGB(0, 0, 0));
}

void CDrawContext::SetTextParams(const TextParams& params)
{
    textParams.CopyMasked(params, 0x1F);
}

// --- Paths and visibility --------------------------------------------------------------------

bool CDrawContext::BeginPath()
{
    pathOpen = dc->BeginPath() != FALSE;
    return pathOpen;
}

bool CDrawContext::EndPath(CRgn* region)
{
    // Cleared ahead of the call that can fail, so a failed EndPath does not leave PathRuleHolds
    // blocked.
    pathOpen = false;
    dc->CloseFigure();
    if (!dc->EndPath())
        return false;
    if (region) {
        region->DeleteObject();
        if (dc->PathToRegion(region)) {
            // PathToRegion gives device coordinates and uses up the path. Subtracting the viewport
            // origin yields the logical units the fills take: with the origin at x = 10, device
            // 110 becomes 100.
            const POINT origin = dc->GetViewportOrg();
            region->OffsetRgn(-origin.x, -origin.y);
        }
    }
    return true;
}

bool CDrawContext::IsRectVisible(const LongRect& r) const
{
    RECT v = mapper->RectToView(r);
    // GDI leaves out a rectangle's right and bottom edges, so a flat line's box would count as
    // empty: (10, 5, 20, 5) becomes (10, 5, 21, 6).
    v.right += 1;
    v.bottom += 1;
    return dc->RectVisible(v) != FALSE;
}

bool CDrawContext::IsGradientPen() const
{
    if (pen.kind != kAttrFillIndex || !patternDocument)
        return false;
    const CPackedItemArray& list = patternDocument->GetFillList();
    const int index = pen.value;
    return index >= 0 && std::size_t(index) < list.size() &&
           list[std::size_t(index)].GetKind() == CPackedItem::kGradient;
}

// --- Solid fills -----------------------------------------------------------------------------

void CDrawContext::FillRgn(const CRgn& region)
{
    if (fill.kind == kAttrNone || grayMode || (document && document->GetHideFills()))
        return;
    if (!dc->IsVectorTarget() && (fill.kind == kAttrFillIndex || fill.kind == kAttrBitmap)) {
        FillRgnPattern(region, fillBitmap, fill.kind == kAttrFillIndex ? fillGradientIndex : -1,
                       fill.opacity);
        return;
    }
    FillRgnSolid(region, fillBrush, fill.opacity);
}

// Paints the area of strokes, so hidden fills do not matter here. Grey mode needs no test either,
// because SetPen has already turned the pen into a grey colour.
void CDrawContext::FillRgnWithPen(const CRgn& region)
{
    if (pen.kind == kAttrNone)
        return;
    if (dc->IsVectorTarget() || pen.kind == kAttrColor)
        FillRgnSolid(region, penBrush, pen.opacity);
    else
        FillRgnPattern(region, penBitmap, penGradientIndex, pen.opacity);
}

// The region must already be in device pixels, since FillGpRegionSolid does not move it by the
// viewport origin.
void CDrawContext::FillGpRegionWithPen(const CGpRegion& region)
{
    if (pen.kind == kAttrNone)
        return;
    if (dc->IsVectorTarget() || pen.kind == kAttrColor)
        FillGpRegionSolid(region, penBrush, pen.opacity);
    else
        FillGpRegionPattern(region, penBitmap, penGradientIndex, pen.opacity);
}

std::unique_ptr<CGpRegion> CDrawContext::GpRegionFromHRGN(const CRgn& region) const
{
    if (!region.IsCreated() || region.IsEmpty())
        return nullptr;
    // Moves a copy, so the caller's region stays in logical units. This reverses the shift in
    // EndPath: with the origin at x = 10, logical 100 becomes 110.
    CRgn device;
    device.CopyRgn(&region);
    const POINT origin = dc->GetViewportOrg();
    device.OffsetRgn(origin.x, origin.y);
    return std::make_unique<CGpRegion>(device);
}

void CDrawContext::FillRgnSolid(const CRgn& region, const CBrush& brush, int opacity)
{
    // An opaque colour on a screen image sets the region's pixels directly: the pixels the
    // aliased fill below paints, without a path of every band for each wide segment.
    LOGBRUSH lb{};
    // FillRgn combines the brush with the target through the raster mode, so the short cut is
    // limited to plain copying.
    if (opacity >= 255 && dc->IsImageTarget() && !dc->IsPrinting() && dc->GetROP2() == R2_COPYPEN &&
        brush.GetLogBrush(&lb) && lb.lbStyle == BS_SOLID) {
        // ToArgb resolves a palette reference, and the bytes are then put back in COLORREF order:
        // 0xFF102030 becomes RGB(0x10, 0x20, 0x30).
        const ARGB argb = ToArgb(lb.lbColor, 255);
        const CBrush solid(RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF));
        dc->FillRgn(&region, &solid);
        return;
    }
    std::unique_ptr<CGpRegion> gp = GpRegionFromHRGN(region);
    if (gp)
        FillGpRegionSolid(*gp, brush, opacity);
}

void CDrawContext::FillGpRegionSolid(const CGpRegion& region, const CBrush& brush, int opacity)
{
    LOGBRUSH lb{};
    // The null brush that SetFill attaches for an absent fill ends here and paints nothing.
    if (!brush.GetLogBrush(&lb) || lb.lbStyle == BS_NULL)
        return;
    const CGpSolidBrush solid(ToArgb(lb.lbColor, opacity));
    // Declared before graphics, so it is destroyed after it and the context stays available for as
    // long as graphics draws.
    CDC::CairoScope scope(*dc);
    CGraphics graphics(scope.get());
    const CGraphics::GraphicsState state = graphics.Save();
    // On a printer the default GDI+ page unit is not the pixel, while the region is in device
    // pixels.
    if (dc->IsPrinting())
        graphics.SetPageUnit(GpUnit::Pixel);
    graphics.SetSmoothingMode(SmoothingMode::AntiAlias);
    // Intersecting keeps any clip already in force; Restore takes back this clip and the page
    // unit.
    graphics.SetClip(region, CombineMode::Intersect);
    graphics.FillRegion(solid, region);
    graphics.Restore(state);
}
