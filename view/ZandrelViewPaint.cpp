// How a drawing view paints: background, rulers, layer buttons, grid, page breaks, shapes,
// handles, the text editor and the exclusive-or cursor marks.

#include "dimensions/units/DimUnit.h"
#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "geometry/DocZoom.h"
#include "geometry/drawing/DrawContext.h"
#include "platform/drawing/DC.h"
#include "platform/drawing/GdiObject.h"
#include "platform/drawing/Rgn.h"
#include "shapes/QVShape.h"
#include "view/AppServices.h"
#include "view/ClientRect.h"
#include "view/FilletCandidates.h"
#include "view/RulerGrid.h"
#include "view/ZandrelView.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

COLORREF Shade(COLORREF c, double k)
{
    return RGB(BYTE(GetRValue(c) * k), BYTE(GetGValue(c) * k), BYTE(GetBValue(c) * k));
}

void FillClipped(CDC& dc, const RECT& r, const RECT& clip, COLORREF color)
{
    const RECT part = IntersectRects(r, clip);
    if (!IsEmptyRect(part))
        dc.FillSolidRect(part, color);
}

void OutlineRect(CDC& dc, const RECT& r, COLORREF color)
{
    dc.FillSolidRect({r.left, r.top, r.right - 1, r.top + 1}, color);
    dc.FillSolidRect({r.left, r.top, r.left + 1, r.bottom - 1}, color);
    dc.FillSolidRect({r.left, r.bottom - 1, r.right, r.bottom}, color);
    dc.FillSolidRect({r.right - 1, r.top, r.right, r.bottom}, color);
}

LOGFONTA RulerFont(bool vertical)
{
    LOGFONTA font{};
    font.lfHeight = -10;
    font.lfWeight = 400;
    font.lfEscapement = vertical ? 900 : 0;
    font.lfOrientation = font.lfEscapement;
    std::strncpy(font.lfFaceName, "Geneva", LF_FACESIZE - 1);
    return font;
}

// Decimal places of scale-ruler labels by units code and scale index.
std::int16_t ScaleRulerPlaces(int units, int s, bool english)
{
    const int t = english ? 4 : 5;
    const bool big = s >= t;
    switch (units) {
    case 0:
        return 0;
    case 1:
        return big ? 0 : 1;
    case 2:
        return big ? (s < 9 ? 1 : 0) : 2;
    case 3:
        return big ? (s < 13 ? 2 : 0) : 3;
    case 0x4002:
        return big ? (s < 16 ? 1 : 0) : (s == 2 ? 3 : 2);
    default:
        return big ? 0 : 2;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------

void CZandrelView::OnPaint(CDC& dc)
{
    // The label picture and the marks are taken down and put back over the whole image, not
    // only the part being repainted: what they covered is put back before it is painted over,
    // and the exclusive-or stays balanced everywhere.
    // A gesture's own feedback lies on the window's feedback layer, which paints leave alone.
    HideFeedback();
    PaintBackground(dc);
    OnDraw(dc);
    ShowFeedback();
}

void CZandrelView::PaintBackground(CDC& dc)
{
    RECT a{};
    dc.GetClipBox(&a);
    if (IsEmptyRect(a))
        return;
    const RECT d = GetDrawingClipRect();
    const int r = RulerOffset();
    const RECT area{r, r, m_client.cx - kScrollBarSize, m_client.cy - kScrollBarSize};

    if (!IsEmptyRect(d))
        FillClipped(dc, d, a, RGB(0xFF, 0xFF, 0xFF));
    if (IsEmptyRect(d)) {
        FillClipped(dc, area, a, kColor3DLight);
        return;
    }
    const LONG right = std::min(d.right + 1, area.right);
    FillClipped(dc, {area.left, area.top, d.left - 1, area.bottom}, a, kColor3DLight);
    FillClipped(dc, {d.left - 1, area.top, right, d.top}, a, kColor3DLight);
    FillClipped(dc, {d.right + 1, area.top, area.right, area.bottom}, a, kColor3DLight);
    FillClipped(dc, {d.left - 1, d.bottom, right, area.bottom}, a, kColor3DLight);

    // A soft frame of four rings fading into the background.
    const int saved = dc.SaveDC();
    dc.IntersectClipRect(area);
    RECT ring{d.left, d.top, d.right + 1, d.bottom + 1};
    const double shades[] = {0.9, 0.933, 0.966, 0.999};
    for (double k : shades) {
        ring = {ring.left - 1, ring.top - 1, ring.right + 1, ring.bottom + 1};
        OutlineRect(dc, ring, Shade(kColor3DLight, k));
    }
    dc.RestoreDC(saved);
}

void CZandrelView::OnDraw(CDC& dc)
{
    if (!m_initialised || m_document == nullptr)
        return;
    RECT clip{};
    dc.GetClipBox(&clip);
    if (IsEmptyRect(clip))
        return;
    CZandrelDoc& doc = *m_document;
    const int saved = dc.SaveDC();
    CRgn savedClip;
    const bool hadClip = dc.GetClipRgn(&savedClip) == 1;
    const CRgn* restoreClip = hadClip ? &savedClip : nullptr;

    if (doc.m_showRulers)
        DrawRulers(dc, savedClip);
    DrawLayerButtons(dc);

    CPalette* oldPalette = dc.SelectPalette(&doc.m_palette, FALSE);
    dc.RealizePalette();

    const int r = RulerOffset();
    dc.IntersectClipRect(r, r, m_client.cx - kScrollBarSize + 1, m_client.cy - kScrollBarSize + 1);
    const POINT o = GetScrollOrigin(true);
    dc.SetViewportOrg(-o.x, -o.y);
    if (!doc.m_hideGridLines)
        DrawGrid(dc, o.x, o.y);
    if (!doc.m_hidePageBreaks)
        DrawPageBreaks(dc, o.x, o.y);
    dc.SelectClipRgn(restoreClip);

    if (doc.m_shapesReady) {
        DrawShapes(dc);
        DrawSelectionHandles(dc);
        if (m_editingText) {
            // A text open for typing shows inside the drawing as the shapes do, never over
            // the rulers.
            const int savedForText = dc.SaveDC();
            CRgn visible;
            const RECT d = GetDrawingClipRect();
            visible.CreateRectRgn(d.left, d.top, d.right, d.bottom);
            dc.ExtSelectClipRgn(&visible, RGN_AND);
            {
                CDrawContext context(&dc, &m_mapper, &doc);
                TextParams params;
                m_inplaceEdit.GetTypingParams(params);
                context.SetTextParams(params);
                m_inplaceEdit.Draw(context);
            }
            dc.RestoreDC(savedForText);
        }
    }
    if (oldPalette != nullptr)
        dc.SelectPalette(oldPalette, FALSE);
    dc.RestoreDC(saved);
}

void CZandrelView::DrawShapes(CDC& dc)
{
    CZandrelDoc& doc = *m_document;
    CDrawContext context(&dc, &m_mapper, &doc);
    const int saved = dc.SaveDC();
    // Regions are in device coordinates: the client rectangle applies as it is.
    CRgn visible;
    const RECT d = GetDrawingClipRect();
    visible.CreateRectRgn(d.left, d.top, d.right, d.bottom);
    dc.ExtSelectClipRgn(&visible, RGN_AND);

    const int active = doc.GetActiveLayerIndex();
    for (int i = 0; i < doc.GetLayerCount(); ++i)
        if (doc.GetLayer(i).Draw(context, i == active, doc.m_hideText, m_editedShape))
            break; // stopped with Ctrl+Break

    if (m_pickMode == kPickFillet)
        if (auto* fillet = dynamic_cast<IFilletCandidates*>(GetOperationContext(OperationSlot::Fillet)))
            fillet->DrawCandidates(context);

    if (m_currentTool == kToolEditDatum && !m_selection.empty()) {
        LongPoint datum;
        m_selection.front()->GetDatum(&datum);
        const POINT p = m_mapper.PointToView(datum);
        dc.SetROP2(R2_NOT);
        dc.MoveTo(p.x - 4, p.y - 4);
        dc.LineTo(p.x + 5, p.y + 5);
        dc.MoveTo(p.x + 4, p.y - 4);
        dc.LineTo(p.x - 5, p.y + 5);
    }
    dc.RestoreDC(saved);
}

void CZandrelView::DrawSelectionHandles(CDC& dc)
{
    CDrawContext context(&dc, &m_mapper, m_document);
    for (CQVShape* shape : m_selection)
        shape->DrawHandles(context);
}

void CZandrelView::InvalidateShape(CQVShape* shape, bool withHandles)
{
    if (shape == nullptr || m_document == nullptr)
        return;
    // What is repainted has changed, or is about to: lookups by place must see it anew.
    if (const CLayer* layer = m_document->GetActiveLayer())
        layer->NoteShapeChanged(shape);
    LongRect box = *shape->GetExtents();
    shape->ExtendForPen(&box);
    const Fixed grow = 0xD0000;
    box.left -= grow;
    box.top -= grow;
    box.right += grow;
    box.bottom += grow;
    RECT rc = m_mapper.RectToView(box);
    const int more = withHandles ? 3 : 1;
    const POINT o = GetScrollOrigin(true);
    rc = {rc.left - more - o.x, rc.top - more - o.y, rc.right + more - o.x, rc.bottom + more - o.y};
    m_host.InvalidateRect(&rc, true);
}

void CZandrelView::DrawLayerButtons(CDC& dc)
{
    const int w = m_client.cx;
    const int b = kScrollBarSize;
    CZandrelDoc& doc = *m_document;
    dc.FillSolidRect({w - b + 1, 0, w, 57}, RGB(0xFF, 0xFF, 0xFF));
    dc.FillSolidRect({w - b, 0, w - b + 1, 57}, kColorScrollBar);
    dc.FillSolidRect({w - b + 1, 20, w, 21}, kColorScrollBar);
    dc.FillSolidRect({w - b + 1, 37, w, 38}, kColorScrollBar);

    const int active = doc.GetActiveLayerIndex();
    const bool oneVisible = doc.CountVisibleLayers() <= 1;
    struct Button {
        int y, height, imageY, image;
        bool blend;
    };
    const Button buttons[] = {
        {0, 9, 9, active == doc.GetLastVisibleLayer() ? 5 : 4, false},
        {10, 9, 9, active == doc.GetFirstVisibleLayer() ? 7 : 6, false},
        {22, 13, 5, oneVisible ? 3 : 2, false},
        {39, 18, 0, oneVisible ? 1 : 0, m_pickMode == kPickLayer},
    };
    const int x = w + (b - 13) / 2 - b + 1;
    for (const Button& button : buttons) {
        CDC* image = AppServices().GetLayerButtonImage(button.image);
        if (image == nullptr)
            continue;
        dc.BitBlt(x, button.y, 13, button.height, image, 0, button.imageY, SRCCOPY);
        if (button.blend) {
            // Half-way to the selection colour, as a pressed button shows.
            for (int yy = button.y; yy < button.y + button.height; ++yy)
                for (int xx = x; xx < x + 13; ++xx) {
                    const COLORREF c = dc.GetPixel(xx, yy);
                    if (c == CLR_INVALID)
                        continue;
                    dc.SetPixelV(
                        xx, yy,
                        RGB(BYTE(GetRValue(c) / 2), BYTE(GetGValue(c) / 2), BYTE((GetBValue(c) + 0xFF) / 2)));
                }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Rulers, grid and page breaks

namespace {

double RulerZoom(const CZandrelDoc& doc)
{
    return doc.m_zoom.factor != 0 ? doc.m_zoom.factor : ZoomCodeToFactor(EncodeZoom(doc.m_zoom.shift, 0));
}

} // namespace

std::string CZandrelView::GetRulerLabel(int index, int labelStep) const
{
    const CZandrelDoc& doc = *m_document;
    const long long k = std::llabs((long long)index * labelStep);
    if (doc.m_standardRulers)
        return std::to_string(k);
    const int r = doc.GetResolutionCode();
    const CLayer* layer = doc.GetActiveLayer();
    int s = layer != nullptr ? layer->m_scaleIndex : 0;
    if (s < 0)
        s = doc.FindCustomScaleIndex();
    int units = doc.m_unitsCode;
    if (units == 0x4001 && s >= 10)
        units = 0x404;
    CDimUnit unit;
    unit.SetUnits(units, false, ScaleRulerPlaces(units, s, doc.m_englishUnits), r, 0, 0);
    if (!doc.m_englishUnits)
        unit.m_unitKind = CDimUnit::kNumberOnly;
    const Fixed length = Fixed(std::min<long long>(k * r * 65536LL, 0x7FFFFFFF));
    return unit.FormatValue(unit.FixedToValue(doc.GetActiveLayerScale(), length), false);
}

void CZandrelView::DrawRulers(CDC& dc, const CRgn& savedClip)
{
    CZandrelDoc& doc = *m_document;
    const int w = m_client.cx - kScrollBarSize;
    const int h = m_client.cy - kScrollBarSize;
    const POINT o = GetScrollOrigin(true);
    const POINT origin = doc.DocPointToPixels(doc.m_origin);
    const int ox = origin.x - kRulerSize;
    const int oy = origin.y - kRulerSize;
    const RulerTickParams params =
        GetRulerTickParams(doc.m_englishUnits, doc.GetResolutionCode(), RulerZoom(doc));
    const CRgn* clip = savedClip.IsCreated() ? &savedClip : nullptr;

    dc.SetBkColor(RGB(0xFF, 0xFF, 0xFF));
    dc.FillSolidRect({0, 0, kRulerSize, kRulerSize}, RGB(0xFF, 0xFF, 0xFF));

    CFont horizontalFont;
    horizontalFont.CreateFontIndirect(RulerFont(false));
    CFont verticalFont;
    verticalFont.CreateFontIndirect(RulerFont(true));

    const auto strip = [&](bool vertical) {
        const int saved = dc.SaveDC();
        dc.SelectClipRgn(clip);
        const RECT rc =
            vertical ? RECT{0, kRulerSize, kRulerSize, h + 1} : RECT{kRulerSize, 0, w + 1, kRulerSize};
        dc.IntersectClipRect(rc);
        RECT box{};
        if (dc.GetClipBox(&box) == NULLREGION || IsEmptyRect(box)) {
            dc.RestoreDC(saved);
            return;
        }
        dc.FillSolidRect(rc, RGB(0xFF, 0xFF, 0xFF));
        const int start = vertical ? o.y : o.x;
        const int extent = vertical ? h : w;
        const int origin = vertical ? oy : ox;
        dc.SetViewportOrg(vertical ? 0 : -o.x, vertical ? -o.y : 0);
        dc.SelectObject(vertical ? &verticalFont : &horizontalFont);
        dc.SetBkMode(TRANSPARENT);
        const auto textWidth = [&dc](const std::string& text) {
            return text.empty() ? 0 : int(dc.GetTextExtent(text.data(), int(text.size())).cx);
        };
        // However far out the drawing is zoomed, labels stay apart: the widest label decides
        // how many major ticks go between two of them. The widest are those at the drawing's
        // ends, so every part of the ruler takes the same stride wherever the view stands.
        const int size = vertical ? m_drawingHeight : m_drawingWidth;
        int widest = 0;
        for (const int end : {0, size})
            for (const RulerLabel& label : LayoutRuler(params, origin, end, 1).labels)
                widest = std::max(widest, textWidth(GetRulerLabel(label.index, params.labelStep)));
        m_rulerWidestLabel[vertical ? 1 : 0] = widest;
        const int stride = RulerLabelStride(params.spacing, widest + kRulerLabelGap);
        // A label reaches past its tick, rightwards or upwards: the ticks beyond either end of
        // the ruler are laid out as far as a label can reach, so a strip drawn after a scroll
        // holds the same pieces of labels as the whole ruler drawn at once.
        const int reach = widest + kRulerLabelGap + params.spacing + kRulerSize;
        const RulerLayout layout = LayoutRuler(params, origin, start - reach, extent + 2 * reach);
        for (const RulerTick& tick : layout.ticks) {
            if (vertical) {
                dc.MoveTo(16, tick.pos);
                dc.LineTo(15 - tick.length, tick.pos);
            } else {
                dc.MoveTo(tick.pos, 16);
                dc.LineTo(tick.pos, 15 - tick.length);
            }
        }
        // A label stands whole just past its major tick, where only the short ticks of the
        // intervals it spans reach: no tick line runs through its digits. One that the corner box
        // would cut is left out: "0.0" left of the box's edge would read as another value.
        for (const RulerLabel& label : layout.labels) {
            if (label.index % stride != 0)
                continue;
            const std::string text = GetRulerLabel(label.index, params.labelStep);
            if (text.empty())
                continue;
            const int at = label.pos + (vertical ? -kRulerLabelGap : kRulerLabelGap);
            if ((vertical ? at - textWidth(text) - o.y : at - o.x) < kRulerSize)
                continue;
            dc.TextOut(vertical ? 0 : at, vertical ? at : 0, text.data(), int(text.size()));
        }
        dc.RestoreDC(saved);
    };
    strip(false);
    strip(true);

    const int saved = dc.SaveDC();
    dc.SelectClipRgn(clip);
    dc.MoveTo(0, 16);
    dc.LineTo(w, 16);
    dc.MoveTo(16, 0);
    dc.LineTo(16, h);
    dc.RestoreDC(saved);
}

void CZandrelView::DrawGrid(CDC& dc, int x0, int y0)
{
    CZandrelDoc& doc = *m_document;
    const int e = RulerOffset();
    const int r = doc.GetResolutionCode();
    const int c = doc.ScaleByZoom(r) * (r == 28 ? 2 : 1);
    if (c <= 0 || !m_patterns[0])
        return;
    const POINT origin = doc.DocPointToPixels(doc.m_origin);
    const int ox = origin.x - e;
    const int oy = origin.y - e;
    const int W = m_drawingWidth;
    const int H = m_drawingHeight;
    for (int x : GridMajorLines(c, ox, x0, W))
        dc.BitBlt(x + e, e, 1, H + 1, m_patterns[1].get(), 0, c - oy % c, SRCCOPY);
    for (int y : GridMajorLines(c, oy, y0, H))
        dc.BitBlt(e, y + e, W + 1, 1, m_patterns[0].get(), c - ox % c, 0, SRCCOPY);
    if (!GridShowsMinorPoints(r, doc.m_zoom.factor, doc.m_zoom.shift))
        return;
    for (int y : GridMinorRows(r, c, oy, y0, H))
        dc.BitBlt(e, y + e, W + 1, 1, m_patterns[2].get(), c - ox % c, 0, SRCCOPY);
}

void CZandrelView::DrawPageBreaks(CDC& dc, int x0, int y0)
{
    CZandrelDoc& doc = *m_document;
    if (!m_patterns[3])
        return;
    const int e = RulerOffset();
    const SIZE page = doc.GetZoomedPageSize();
    const SIZE area = GetDrawingAreaSize();
    for (int i = 0; i <= doc.m_size.pagesAcross; ++i) {
        const long long x = (long long)i * page.cx;
        if (x >= x0 && x <= x0 + area.cx && x <= m_drawingWidth)
            dc.BitBlt(int(x) + e, e, 1, m_drawingHeight + 1, m_patterns[4].get(), 0, 0, SRCCOPY);
    }
    for (int j = 0; j <= doc.m_size.pagesDown; ++j) {
        const long long y = (long long)j * page.cy;
        if (y >= y0 && y <= y0 + area.cy && y <= m_drawingHeight)
            dc.BitBlt(e, int(y) + e, m_drawingWidth + 1, 1, m_patterns[3].get(), 0, 0, SRCCOPY);
    }
}

// ---------------------------------------------------------------------------------------------
// Cursor marks

bool CZandrelView::IsCrossHairAllowed() const
{
    if (m_pickMode != 0 && m_pickMode != kPickCrosshairKept)
        return false;
    const int t = m_currentTool;
    if (t == kToolArrow && !m_handleDrag)
        return false;
    if (t == kToolRotate || (t >= 41010 && t <= 41016) || t == 41031 || t == 41035 || t == 41050 || t > 41051)
        return false;
    return AppServices().GetCrossCursor();
}

void CZandrelView::DrawCursorMark(bool crosshair)
{
    if (m_document == nullptr)
        return;
    const bool rulers = m_document->m_showRulers;
    if (!crosshair && !rulers)
        return;
    RECT d = GetDrawingClipRect();
    if (IsEmptyRect(d) || m_lastCursor.x < d.left || m_lastCursor.x >= d.right || m_lastCursor.y < d.top ||
        m_lastCursor.y >= d.bottom)
        return;
    // In client pixels: the lines are remembered as drawn, to be taken down as they are.
    const POINT p = m_lastCursor;
    if (rulers) {
        d.left = 0;
        d.top = 0;
    }
    std::vector<CursorMarkLine> lines;
    if (crosshair)
        lines = {{{d.left, p.y}, {d.right, p.y}}, {{p.x, d.top}, {p.x, d.bottom}}};
    else
        lines = {{{0, p.y}, {16, p.y}}, {{p.x, 0}, {p.x, 16}}};
    InvertCursorMarkLines(lines);
    m_shownCursorMarks.insert(m_shownCursorMarks.end(), lines.begin(), lines.end());
}

void CZandrelView::InvertCursorMarkLines(const std::vector<CursorMarkLine>& lines)
{
    if (lines.empty())
        return;
    std::unique_ptr<CDC> dc = m_host.CreateClientDC();
    if (dc == nullptr)
        return;
    // The cursor label keeps the pixels it covers: inverted under it, they would come back
    // as they were when the label goes. It comes down around the inversion and goes up again
    // over the new pixels.
    const bool label = m_labelShown;
    if (label)
        PaintLabel(false);
    const int saved = dc->SaveDC();
    dc->SetViewportOrg(0, 0);
    CPen pen(PS_DOT, 0, RGB(0, 0, 0));
    dc->SelectObject(&pen);
    dc->SetROP2(R2_XORPEN);
    for (const CursorMarkLine& line : lines) {
        dc->MoveTo(line.from.x, line.from.y);
        dc->LineTo(line.to.x, line.to.y);
    }
    dc->RestoreDC(saved);
    if (label)
        PaintLabel(true);
}

void CZandrelView::EraseCursorMarks()
{
    // Taken down in the reverse order of drawing, each line as it was drawn.
    std::vector<CursorMarkLine> lines(m_shownCursorMarks.rbegin(), m_shownCursorMarks.rend());
    m_shownCursorMarks.clear();
    InvertCursorMarkLines(lines);
}

void CZandrelView::DrawCrossHair()
{
    DrawCursorMark(true);
}

void CZandrelView::DrawRulerMarks()
{
    DrawCursorMark(false);
}

void CZandrelView::ShowCursorMarks(bool show)
{
    if (show) {
        if (++m_overlayCount == 1 && IsCrossHairAllowed() && m_shownCursorMarks.empty()) {
            DrawRulerMarks();
            DrawCrossHair();
        }
    } else if (--m_overlayCount == 0) {
        EraseCursorMarks();
    }
}

void CZandrelView::OnMouseLeave()
{
    if (!m_mouseLeaveTracking)
        return;
    m_mouseLeaveTracking = false;
    // The marks and the label go with the pointer, as they came when it entered: none is left
    // behind to be inverted or put back again later.
    HideFeedback();
}
