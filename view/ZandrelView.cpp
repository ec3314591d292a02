/*
 * Runs the drawing view without a window of its own: scrolling, zooming, saved views, command
 * registration, selection and in-place text editing, with pixels, bars, timers and dialogs asked
 * of the host. Attaching a document makes the view its observer, and the document's changes come
 * back as hints that refresh sizes, scroll bars and the screen. The cached drawing size, the
 * client size and the two scroll bar states are shared by nearly all the geometry here, so the
 * sizes must be current before a scroll position is worked out. Text editing runs between
 * BeginTextEdit and EndTextEdit, and a scroll, a change of layer or a lost activation can end it.
 */
#include "view/ZandrelView.h"

#include "dimensions/QVArea.h"
#include "dimensions/QVDimStr.h"
#include "document/Layer.h"
#include "document/SavedView.h"
#include "document/ZandrelDoc.h"
#include "geometry/DocZoom.h"
#include "geometry/drawing/DrawContext.h"
#include "geometry/drawing/DrawDocument.h"
#include "geometry/drawing/TextLayout.h"
#include "platform/commands/CmdUI.h"
#include "platform/drawing/DC.h"
#include "platform/drawing/GdiObject.h"
#include "platform/drawing/Rgn.h"
#include "platform/text/StringTable.h"
#include "shapes/QVShape.h"
#include "shapes/QVText.h"
#include "tools/Sketcher.h"
#include "view/AppServices.h"
#include "view/ClientRect.h"
#include "view/RulerGrid.h"
#include "view/models/SlideShowModel.h"
#include "view/SnapshotFile.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace {

// Read once per view, in the constructor, so the factory must be set before a view is made; a view
// made earlier keeps empty operation slots.
OperationContextFactory g_contextFactory = nullptr;

// A monochrome dotted line pattern as an image: black every spacing from 0, white between.
std::unique_ptr<CDC> MakePattern(int width, int height, int spacing)
{
    auto dc = std::make_unique<CDC>();
    dc->CreateImage(std::max(width, 1), std::max(height, 1));
    // The longer side gives the run of the dots, and a width above 1 puts them along x, otherwise
    // along y. A strip 100 by 1 with spacing 10 gets dots at x 0, 10 and so on to 90. A spacing of
    // 0 or less draws none, as the loop would not advance.
    const int length = std::max(width, height);
    if (spacing > 0)
        for (int i = 0; i < length; i += spacing)
            dc->SetPixelV(width > 1 ? i : 0, width > 1 ? 0 : i, RGB(0, 0, 0));
    return dc;
}

// Same characters with the same styles: an edit that changed nothing leaves the shape's frame,
// handles and parameters alone.
bool SameStyledText(const CStyledText& a, const CStyledText& b)
{
    // The characters are compared first, so the style loop can run over the length of one text and
    // index both.
    if (a.GetBytes() != b.GetBytes())
        return false;
    for (int i = 0; i < a.GetLength(); ++i) {
        CStyledTextStyle sa;
        CStyledTextStyle sb;
        a.GetStyleAt(i, sa);
        b.GetStyleAt(i, sb);
        if (!(sa == sb))
            return false;
    }
    return true;
}

// A stored factor of 0 means the zoom is held as a shift, so the factor is then worked out from
// the zoom code. Callers divide by the result to turn a target zoom into the relative factor
// ZoomBy takes.
double CurrentFactor(const CZandrelDoc& doc)
{
    return doc.m_zoom.factor != 0 ? doc.m_zoom.factor : ZoomCodeToFactor(doc.m_zoom.GetZoomCode());
}

} // namespace

void SetOperationContextFactory(OperationContextFactory factory)
{
    g_contextFactory = factory;
}

// The in-place editor gets the address of m_mapper, which stays valid for the view's life because
// a later document replaces the mapper's contents and not the object. No document is attached yet,
// so the handlers registered here must cope with a null one.
CZandrelView::CZandrelView(CViewHost& host) : m_host(host)
{
    if (g_contextFactory != nullptr)
        for (int i = 0; i < kOperationSlotCount; ++i)
            m_contexts[std::size_t(i)] = g_contextFactory(OperationSlot(i));
    m_inplaceEdit.SetView(this);
    m_inplaceEdit.SetMapper(&m_mapper);
    RegisterCommands();
}

CZandrelView::~CZandrelView()
{
    OnDestroy();
}

// ---------------------------------------------------------------------------------------------
// Lifecycle

void CZandrelView::OnInitialUpdate(CZandrelDoc& document)
{
    // Called again for the same document, this keeps the selection and undo history and just
    // refreshes sizes and texts. Another document first detaches the old one through OnDestroy, so
    // the view observes one document at a time.
    if (m_document != &document) {
        OnDestroy();
        m_document = &document;
        document.AddObserver(this);
        if (document.GetFirstView() == nullptr)
            document.SetFirstView(this);
    }
    m_mapper = CDocMapper(&document);
    // The client size must be known before UpdateDrawingMetrics, which sets up the scroll bars
    // from it.
    m_client = m_host.GetClientSize();
    UpdateDrawingMetrics();
    m_editedShape = nullptr;
    m_editingText = false;
    UpdateZoomText();
    UpdateStatusTitle();
    // A document with no path yet opens scrolled to its middle if the setting asks for it and Alt
    // is not held. A drawing 2000 wide in an area 800 wide goes to (2000 - 800) / 2 = 600; one
    // that fits gives a negative number and is held at 0.
    if (document.GetPathName().empty() && AppServices().GetOpenAtCenter() &&
        !document.UserInteraction().IsAltKeyDown()) {
        const SIZE area = GetDrawingAreaSize();
        ScrollTo(std::max(0, (m_drawingWidth - area.cx) >> 1), std::max(0, (m_drawingHeight - area.cy) >> 1));
    }
    UpdateSnapGrid(GetSnapGridIndex());
    m_initialised = true;
}

// Detaches from the document and drops what points into it: selection, edited shape, undo states.
// Without a document it returns at once, so the destructor can call it after an earlier detach. A
// running text edit is abandoned here, not written back.
void CZandrelView::OnDestroy()
{
    if (m_document == nullptr)
        return;
    m_document->RemoveObserver(this);
    // Another view may hold the first-view role by now, so it is given up only if it is still this
    // view's.
    if (m_document->GetFirstView() == static_cast<CDocFirstView*>(this))
        m_document->SetFirstView(nullptr);
    m_document = nullptr;
    m_initialised = false;
    m_keptDimTool.reset();
    m_selection.clear();
    m_editedShape = nullptr;
    m_editingText = false;
    // The history holds states of that document only.
    m_undoItems.clear();
    m_undoPosition = 0;
    m_pendingSnapshot.reset();
    // The buffers kept for its next snapshots go with it.
    CSnapshotFile::ReleaseKeptBuffers();
}

// Losing activation writes a running text edit back into its shape before another view takes over.
void CZandrelView::OnActivateView(bool activate)
{
    TouchAttributes();
    if (!activate)
        EndTextEdit();
    else
        AppServices().RefreshLayersWindow();
}

void CZandrelView::OnSize(int width, int height)
{
    m_client = {width, height};
    if (m_document != nullptr)
        UpdateScrollBars();
}

// The bottom row is laid out in units of the scroll bar size: fill swatch 0 to 1, line style
// swatch 1 to 3, status text 3 to 13, zoom text 13 to 15, and the horizontal bar takes what is
// left up to the corner box. The extra pixel on the right of the swatches and the status text
// makes neighbours overlap by one.
ViewChildRects CZandrelView::LayoutChildren(SIZE client)
{
    const int w = client.cx;
    const int h = client.cy;
    const int b = kScrollBarSize;
    const int s = kScrollBarSize;
    ViewChildRects r;
    r.vScrollBar = {w - b, 57, w, h - s};
    r.fillSwatch = {-1, h - s, b + 1, h + 1};
    r.lineStyleSwatch = {b, h - s, 3 * b + 1, h + 1};
    r.statusText = {3 * b, h - s, 13 * b + 1, h + 1};
    r.zoomText = {13 * b, h - s, 15 * b, h + 1};
    r.hScrollBar = {15 * b, h - s, w - b, h};
    r.cornerBox = {w - b, h - s, w, h};
    return r;
}

void CZandrelView::OnSetFocus()
{
    const CChangeScope change(*this);
    if (m_editingText)
        m_inplaceEdit.ShowCaret();
}

void CZandrelView::OnKillFocus()
{
    const CChangeScope change(*this);
    if (m_editingText)
        m_inplaceEdit.HideCaret();
}

void CZandrelView::OnTimer(UINT id)
{
    const CChangeScope change(*this);
    // A drag looks again at the pointer and the keys on each tick.
    if (id == kDragTimerId && m_dragTick)
        m_dragTick();
    // The eye-dropper's miss cursor has been shown long enough.
    if (id == kEyeDropperTimerId) {
        // Killed on its first tick, so the timer works as a one-shot delay.
        m_host.KillTimer(id);
        RefreshCursor();
    }
}

int CZandrelView::RulerOffset() const
{
    return m_document != nullptr && m_document->m_showRulers ? kRulerSize : 0;
}

void CZandrelView::InvalidateAll()
{
    // A null rectangle stands for the whole client area.
    m_host.InvalidateRect(nullptr, true);
}

// ---------------------------------------------------------------------------------------------
// Geometry

SIZE CZandrelView::GetDrawingAreaSize() const
{
    // Not clamped: a window smaller than its bars and ruler yields negative sizes, which is why
    // UpdateScrollBars holds the page at 0 or more.
    const int r = RulerOffset();
    return {m_client.cx - kScrollBarSize - r, m_client.cy - kScrollBarSize - r};
}

// With the margin, this is the drawing pixel shown at the drawing area's top left, negative when
// the drawing starts further in. A drawing narrower than the client is centred: width 600 in a
// client of 1000 at bar position 0 gives x = 0 - 400 / 2 = -200, so it starts 200 pixels in.
// Vertically there is no centring, just the margin. ScrollTo must stay the exact inverse.
POINT CZandrelView::GetScrollOrigin(bool withMargin) const
{
    if (!withMargin)
        return {m_hBar.pos, m_vBar.pos};
    const int x = m_drawingWidth >= m_client.cx ? m_hBar.pos - kDrawingMargin
                                                : m_hBar.pos - (m_client.cx - m_drawingWidth) / 2;
    return {x, m_vBar.pos - kDrawingMargin};
}

RECT CZandrelView::GetDrawingClipRect() const
{
    const int r = RulerOffset();
    const RECT area{r, r, m_client.cx - kScrollBarSize, m_client.cy - kScrollBarSize};
    const POINT o = GetScrollOrigin(true);
    // Subtracting the origin turns drawing pixels into client ones: without rulers, an origin of
    // -200 and a width of 600 place the drawing at 200 to 800. The intersection then cuts off what
    // lies under the rulers and bars.
    const RECT drawing{r - o.x, r - o.y, r - o.x + m_drawingWidth, r - o.y + m_drawingHeight};
    return IntersectRects(area, drawing);
}

// Coordinates carry 16 fraction bits. Adding 0x7FFF before the shift rounds to the nearest whole
// unit with an exact half going down, so 1.5 becomes 1. The far edges count as inside, and the
// 64-bit sums and products keep large coordinates and page counts from overflowing.
bool CZandrelView::IsPointInDrawing(const LongPoint* p)
{
    if (m_document == nullptr || p == nullptr)
        return false;
    if (p->x < 0 || p->y < 0)
        return false;
    const CDrawingSize& size = m_document->m_size;
    const std::int64_t x = (std::int64_t(p->x) + 0x7FFF) >> 16;
    const std::int64_t y = (std::int64_t(p->y) + 0x7FFF) >> 16;
    return x <= std::int64_t(size.pagesAcross) * size.pageWidth &&
           y <= std::int64_t(size.pagesDown) * size.pageHeight;
}

// ---------------------------------------------------------------------------------------------
// Scrolling

ViewScrollBarState& CZandrelView::Bar(int barId)
{
    // An id other than the vertical bar's lands on the horizontal bar.
    return barId == kViewVScrollBarId ? m_vBar : m_hBar;
}

const ViewScrollBarState& CZandrelView::GetScrollBarState(int barId) const
{
    return barId == kViewVScrollBarId ? m_vBar : m_hBar;
}

namespace {

// The furthest position the thumb can reach, following the Windows rule that the page is part of
// the range. A maximum of 1099 with a page of 400 gives 1099 - 400 + 1 = 700. A page of 0 counts
// as 1, and the result does not fall below the minimum.
int ScrollLimit(const ViewScrollBarState& bar)
{
    return std::max(bar.minPos, bar.maxPos - std::max(bar.page, 1) + 1);
}

} // namespace

// Refreshes what depends on the zoomed drawing size, so it must run after a change of zoom or
// drawing size and before a scroll to a position in the new size. The cached width and height come
// first because UpdateScrollBars reads them.
void CZandrelView::UpdateDrawingMetrics()
{
    if (m_document == nullptr)
        return;
    const SIZE size = m_document->GetZoomedDrawingSize();
    m_drawingWidth = size.cx;
    m_drawingHeight = size.cy;
    m_lineStepX = m_lineStepY = 36;
    m_pageStepX = m_pageStepY = 360;
    UpdateScrollBars();
    InvalidateAll();

    // The dotted patterns the grid and page breaks are copied from.
    const int r = m_document->GetResolutionCode();
    const int c = m_document->ScaleByZoom(r) * (r == 28 ? 2 : 1);
    const GridSpacing g = ComputeGridSpacing(r, c);
    const int w = m_drawingWidth + 2 * c + 1;
    const int h = m_drawingHeight + 2 * c + 1;
    // Strips one pixel thick, rebuilt here because both their length and their dot spacing follow
    // the zoom. The last two have a black dot on every second pixel and match the drawing's own
    // size plus one pixel.
    m_patterns[0] = MakePattern(w, 1, g.dot);
    m_patterns[1] = MakePattern(1, h, g.dot);
    m_patterns[2] = MakePattern(w, 1, g.minor);
    m_patterns[3] = MakePattern(m_drawingWidth + 1, 1, 2);
    m_patterns[4] = MakePattern(1, m_drawingHeight + 1, 2);
}

void CZandrelView::UpdateScrollBars()
{
    if (m_document == nullptr)
        return;
    const SIZE area = GetDrawingAreaSize();
    // How far the drawing exceeds the area. A bar is needed from -99 up: a drawing 901 wide in an
    // area of 1000 gives -99 and gets a bar with maximum 1000, page 1000 and one step of travel,
    // while a width of 900 gives -100 and none.
    const int ex = m_drawingWidth - area.cx;
    const int ey = m_drawingHeight - area.cy;
    POINT o = GetScrollOrigin(true);
    if (ex < -99)
        o.x = -100;
    if (ey < -99)
        o.y = -100;
    // An origin the bars still reach stays where it is: a view scrolled into the margin beyond
    // the drawing's far edge does not jump back to that edge when the window changes size. One
    // the new bars no longer reach comes back with their positions below.
    ScrollTo(o.x, o.y);

    // Sets one bar's range and pulls its position back into it. A bar that is no longer needed is
    // reported to the host once, when it goes off; its position is kept and still counts in
    // GetScrollOrigin.
    const auto update = [&](int id, bool needed, int range, int page) {
        ViewScrollBarState& bar = Bar(id);
        if (needed) {
            bar.enabled = true;
            bar.minPos = 0;
            bar.maxPos = range;
            bar.page = std::max(page, 0);
            bar.pos = std::clamp(bar.pos, 0, ScrollLimit(bar));
            m_host.SetScrollBar(id, bar);
        } else if (bar.enabled) {
            bar.enabled = false;
            m_host.SetScrollBar(id, bar);
        }
    };
    update(kViewHScrollBarId, ex >= -99, m_drawingWidth + 99, area.cx);
    update(kViewVScrollBarId, ey >= -99, m_drawingHeight + 99, area.cy);
}

void CZandrelView::ScrollTo(int x, int y)
{
    // The inverse of GetScrollOrigin, so that a scroll origin read before goes back exactly.
    const int tx =
        m_drawingWidth >= m_client.cx ? x + kDrawingMargin : x + (m_client.cx - m_drawingWidth) / 2;
    const int ty = y + kDrawingMargin;
    // The pixels are moved by what the bars really did after clamping, not by what was asked for.
    // Going from 150 to 250 moves the contents by 150 - 250 = -100, to the left. A disabled bar
    // ignores its target and adds nothing.
    const POINT old{m_hBar.pos, m_vBar.pos};
    const auto move = [&](int id, int target) {
        ViewScrollBarState& bar = Bar(id);
        if (!bar.enabled || bar.pos == target)
            return;
        bar.pos = std::clamp(target, bar.minPos, ScrollLimit(bar));
        m_host.SetScrollBar(id, bar);
    };
    move(kViewHScrollBarId, tx);
    move(kViewVScrollBarId, ty);
    ScrollContents(old.x - m_hBar.pos, old.y - m_vBar.pos);
}

void CZandrelView::ScrollContents(int dx, int dy)
{
    if (dx == 0 && dy == 0)
        return;
    // The editor got its scroll offset when the edit began, so the edit is ended before the pixels
    // move, unless the caller has set the flag to keep it.
    if (!m_scrollKeepsTextEdit)
        EndTextEdit();
    const int b = kScrollBarSize;
    const int s = kScrollBarSize;
    const int w = m_client.cx;
    const int h = m_client.cy;
    // The row under the drawing area, behind the scroll bar, scrolls with it but is not painted
    // as the drawing: moved up into view, it is painted afresh.
    const auto repaintRowFromUnderneath = [&] {
        // With the area ending at 500 and dy at -30, the row that stood at 500 now stands at 470,
        // so just that one row is invalidated. Moving down brings nothing up from below.
        if (dy < 0) {
            const RECT row{0, h - s + dy, w - b, h - s + dy + 1};
            m_host.InvalidateRect(&row, false);
        }
    };
    if (RulerOffset() == 0) {
        const RECT rc{0, 0, w - b, h - s + 1};
        m_host.ScrollWindow(dx, dy, &rc, &rc);
        repaintRowFromUnderneath();
        return;
    }
    const RECT area{kRulerSize, kRulerSize, w - b, h - s + 1};
    // A move along one axis takes the ruler of that axis along in the same rectangle and leaves
    // the other ruler still. A diagonal move needs three scrolls: the area by both amounts, the
    // top ruler by dx and the left one by dy.
    if (dx == 0) {
        const RECT rc{0, kRulerSize, area.right, area.bottom};
        m_host.ScrollWindow(0, dy, &rc, &rc);
    } else if (dy == 0) {
        const RECT rc{kRulerSize, 0, area.right, area.bottom};
        m_host.ScrollWindow(dx, 0, &rc, &rc);
    } else {
        m_host.ScrollWindow(dx, dy, &area, &area);
        const RECT top{kRulerSize, 0, area.right, kRulerSize - 1};
        m_host.ScrollWindow(dx, 0, &top, &top);
        const RECT left{0, kRulerSize, kRulerSize - 1, area.bottom};
        m_host.ScrollWindow(0, dy, &left, &left);
    }
    // A ruler moves with the drawing and only the strip the scroll uncovers is drawn (the window
    // marks it). Near the corner box the moved labels may be wrong: a label the box would now cut
    // is left out, and one it cut before may now stand whole. That end is drawn again, as far as
    // a label and the scroll reach; all of the ruler before its labels were first measured.
    const auto redrawCornerEnd = [&](bool vertical, int moved) {
        const int widest = m_rulerWidestLabel[vertical ? 1 : 0];
        const int end = vertical ? area.bottom : area.right;
        // A negative width means the labels are not measured yet, so the band runs the whole
        // length. Otherwise a widest label of 30 and a move of 36 make it reach 68 pixels plus the
        // label gap past the ruler's corner.
        const int reach = widest < 0 ? end : kRulerSize + widest + kRulerLabelGap + std::abs(moved) + 2;
        const RECT band = vertical ? RECT{0, kRulerSize, kRulerSize, std::min(reach, end)}
                                   : RECT{kRulerSize, 0, std::min(reach, end), kRulerSize};
        m_host.InvalidateRect(&band, false);
    };
    if (dx != 0)
        redrawCornerEnd(false, dx);
    if (dy != 0)
        redrawCornerEnd(true, dy);
    repaintRowFromUnderneath();
}

// The low byte of code is the horizontal request and the high byte the vertical one. Each is
// turned into a target position, then into a distance for OnScrollBy, which does the limiting.
// With doScroll false nothing moves and the result tells whether it would.
bool CZandrelView::OnScroll(UINT code, int pos, bool doScroll)
{
    const auto request = [&](UINT req, int current, bool vertical) -> long long {
        switch (req) {
        case SB_LINEUP:
            return current - 36LL;
        case SB_LINEDOWN:
            return current + 36LL;
        case SB_PAGEUP:
            return current - 360LL;
        case SB_PAGEDOWN:
            return current + 360LL;
        case SB_THUMBTRACK:
            // The one request with an absolute position; the line, page and 0x10 requests are
            // relative to the current one.
            return pos;
        case SB_TOP:
            return 0;
        case SB_BOTTOM:
            return INT_MAX;
        case 0x10:
            return vertical ? current + (long long)pos : current;
        default:
            // Other codes, the filler byte 0xFF among them, leave the position where it is.
            return current;
        }
    };
    const long long nx = request(code & 0xFF, m_hBar.pos, false);
    // A high byte above 0x10 means no vertical request, which is how OnHScroll leaves the vertical
    // bar alone.
    const long long ny = code > 0x10FF ? m_vBar.pos : request((code >> 8) & 0xFF, m_vBar.pos, true);
    const auto delta = [](long long target, int current) {
        // Halving the int range keeps the distance representable when SB_BOTTOM asks for INT_MAX;
        // OnScrollBy then stops it at the bar's limit.
        return int(std::clamp(target - current, (long long)INT_MIN / 2, (long long)INT_MAX / 2));
    };
    const bool scrolled = OnScrollBy({delta(nx, m_hBar.pos), delta(ny, m_vBar.pos)}, doScroll);
    if (scrolled && doScroll)
        m_host.UpdateWindow();
    return scrolled;
}

bool CZandrelView::OnScrollBy(SIZE d, bool doScroll)
{
    // The sum is made in 64 bits so a huge distance cannot wrap before it is clamped to 0 and the
    // scroll limit. A disabled bar answers with its own position and so does not move.
    const auto target = [](const ViewScrollBarState& bar, int delta) {
        if (!bar.enabled)
            return bar.pos;
        return int(std::clamp((long long)bar.pos + delta, (long long)0, (long long)ScrollLimit(bar)));
    };
    const int nx = target(m_hBar, d.cx);
    const int ny = target(m_vBar, d.cy);
    // Already at the limit, or both bars disabled: report that nothing would move, which also
    // spares the caller a repaint.
    if (nx == m_hBar.pos && ny == m_vBar.pos)
        return false;
    if (!doScroll)
        return true;
    const int dx = m_hBar.pos - nx;
    const int dy = m_vBar.pos - ny;
    // The positions first: the strips the scroll uncovers are painted at the new origin.
    if (nx != m_hBar.pos) {
        m_hBar.pos = nx;
        m_host.SetScrollBar(kViewHScrollBarId, m_hBar);
    }
    if (ny != m_vBar.pos) {
        m_vBar.pos = ny;
        m_host.SetScrollBar(kViewVScrollBarId, m_vBar);
    }
    ScrollContents(dx, dy);
    return true;
}

void CZandrelView::OnHScroll(UINT code, int pos)
{
    // Packs the request into the low byte: SB_LINEDOWN, 1, becomes 0xFF01.
    OnScroll((code & 0xFF) | 0xFF00, pos, true);
}

void CZandrelView::OnVScroll(UINT code, int pos)
{
    // Packs the request into the high byte over a filler: SB_LINEDOWN, 1, becomes 0x01FF, and the
    // horizontal position stays.
    OnScroll(((code & 0xFF) << 8) | 0xFF, pos, true);
}

bool CZandrelView::OnMouseWheel(int delta)
{
    // The marks and the cursor label belong where the pointer is, not to the pixels that move.
    HideFeedback();
    // 0x10FF asks for a relative vertical move. One wheel notch of 120 gives -60, so turning the
    // wheel forward scrolls up by 60 pixels.
    OnScroll(0x10FF, -delta / 2, true);
    ShowFeedback();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Zoom and saved views

std::string FormatZoomText(std::int32_t shift, double factor)
{
    char buffer[32];
    // A factor of 0 means a zoom by powers of two: shift 2 reads "4" and shift -1 reads "-2", the
    // minus marking a reduction. Otherwise 1.5 reads "1.5" and 0.25 reads "-4.0". The cap of 30
    // keeps the 1 within an int. String 737 is appended in each case.
    if (factor == 0) {
        const int magnitude = 1 << std::min(std::abs(shift), 30);
        std::snprintf(buffer, sizeof buffer, "%s%d", shift < 0 ? "-" : "", magnitude);
    } else if (factor > 1) {
        std::snprintf(buffer, sizeof buffer, "%.1f", factor);
    } else {
        std::snprintf(buffer, sizeof buffer, "-%.1f", 1.0 / factor);
    }
    return buffer + LoadString(737);
}

// While the setting to show the cursor position is on, the status field is left alone, so the
// title does not overwrite it.
void CZandrelView::UpdateStatusTitle()
{
    if (m_document != nullptr && !AppServices().GetShowCursorPosition())
        m_host.SetChildText(kViewStatusTextId, m_document->GetTitle());
}

void CZandrelView::UpdateZoomText()
{
    if (m_document != nullptr)
        m_host.SetChildText(kViewZoomTextId,
                            FormatZoomText(m_document->m_zoom.shift, m_document->m_zoom.factor));
}

// The document sets the upper bound and a constant the lower one. With a maxShift of 5 and a shift
// of 4, one step in is allowed and two are not.
bool CZandrelView::CanZoomIn(int steps) const
{
    return m_document != nullptr && m_document->m_zoom.maxShift >= m_document->m_zoom.shift + steps;
}

bool CZandrelView::CanZoomOut(int steps) const
{
    return m_document != nullptr && m_document->m_zoom.shift - steps >= kMinZoomShift;
}

SIZE CZandrelView::ShownDrawingSize() const
{
    const SIZE area = GetDrawingAreaSize();
    return {std::min(m_drawingWidth, int(area.cx)), std::min(m_drawingHeight, int(area.cy))};
}

// Notes the document point in the middle of the view, zooms, then scrolls so that the same point
// is in the middle again. Without rulers, an origin of 100 with 400 pixels shown has its middle at
// 300; at double zoom that point lies at 600, so the new origin is 600 - 200 = 400.
void CZandrelView::ZoomAroundCentre(double factor, int steps)
{
    if (m_document == nullptr)
        return;
    // Computed in drawing pixels, so the middle point stays exactly where it was whether or
    // not the rulers are shown.
    const int r = RulerOffset();
    const SIZE shown = ShownDrawingSize();
    const POINT o = GetScrollOrigin(true);
    const POINT c{std::min(m_drawingWidth, int(o.x + shown.cx / 2)), std::min(m_drawingHeight, int(o.y + shown.cy / 2))};
    // Must be read before ZoomBy, while the mapper still works at the old zoom. The mapper's view
    // coordinates include the ruler offset, hence the added r here and the subtracted r after.
    const LongPoint middle = m_mapper.PointToDoc({c.x + r, c.y + r});
    m_document->ZoomBy(factor, steps, o.x, o.y);
    const POINT p = m_mapper.PointToView(middle);
    POINT n{p.x - r - shown.cx / 2, p.y - r - shown.cy / 2};
    if (n.x < 0 || shown.cx >= m_drawingWidth)
        n.x = 0;
    if (n.y < 0 || shown.cy >= m_drawingHeight)
        n.y = 0;
    ScrollTo(n.x, n.y);
}

// Brings a given document point to the middle of the drawing area, or to its top left corner when
// centre is false, by taking half the area or nothing off its new position.
void CZandrelView::ZoomAboutPoint(double factor, int steps, const LongPoint& point, bool centre)
{
    if (m_document == nullptr)
        return;
    const int r = RulerOffset();
    const POINT o = GetScrollOrigin(true);
    m_document->ZoomBy(factor, steps, o.x, o.y);
    // The middle of the drawing area, whatever part of it the drawing filled before the zoom;
    // the scroll bars keep the origin inside the drawing.
    const SIZE area = centre ? GetDrawingAreaSize() : SIZE{0, 0};
    const POINT p = m_mapper.PointToView(point);
    ScrollTo(std::max<int>(0, p.x - r - area.cx / 2), std::max<int>(0, p.y - r - area.cy / 2));
}

void CZandrelView::RestorePreviousZoom()
{
    CZandrelDoc& doc = *m_document;
    // A copy, so the earlier shift, factor and scroll position are still at hand once ZoomBy has
    // changed the document's zoom.
    const CZoomState before = doc.m_zoom;
    const POINT o = GetScrollOrigin(true);
    // ZoomBy takes relative values: going from factor 2 back to 0.5 passes 0.25, and from shift 1
    // back to -1 passes -2.
    doc.ZoomBy(before.prevFactor / CurrentFactor(doc), before.prevShift - before.shift, o.x, o.y);
    ScrollTo(before.prevScrollX, before.prevScrollY);
}

// An index past the list is ignored, so the five fixed menu commands can pass 0 to 4 however many
// views are saved. The stored zoom is absolute and is turned into a change from the current one;
// the scroll follows the zoom, since the saved origin is in pixels of that zoom.
void CZandrelView::GoToSavedView(int index)
{
    if (m_document == nullptr || index < 0 || std::size_t(index) >= m_document->m_savedViews.size())
        return;
    CZandrelDoc& doc = *m_document;
    const CSavedView entry = *doc.m_savedViews[std::size_t(index)];
    std::int32_t shift = 0;
    double factor = 0;
    DecodeZoom(entry.zoomCode, shift, factor);
    const POINT o = GetScrollOrigin(true);
    doc.ZoomBy(factor / CurrentFactor(doc), shift - doc.m_zoom.shift, o.x, o.y);
    ScrollTo(entry.x, entry.y);
    SaveUndo(0);
}

void CZandrelView::SaveView()
{
    if (m_document == nullptr || m_document->m_savedViews.size() >= CSavedView::kMaxViews)
        return;
    std::optional<SaveViewChoice> choice = m_host.AskSaveView(*m_document);
    if (!choice)
        return;
    CZandrelDoc& doc = *m_document;
    auto view = std::make_unique<CSavedView>();
    view->name = choice->name;
    const POINT o = GetScrollOrigin(true);
    view->x = o.x;
    view->y = o.y;
    view->zoomCode = EncodeZoom(doc.m_zoom.shift, doc.m_zoom.factor);
    view->shortcut = std::clamp(choice->shortcut, 0, CSavedView::kMaxShortcut);
    auto& list = doc.m_savedViews;
    // Keeps the list ordered by shortcut, with views that have none (0) at the end. Saving
    // shortcut 2 into 1, 3, 0 puts it before the 3; a view without a shortcut is appended, and one
    // with a shortcut already in use goes after its equals.
    auto at = list.end();
    if (view->shortcut != 0)
        at = std::find_if(list.begin(), list.end(), [&](const std::unique_ptr<CSavedView>& v) {
            return v->shortcut == 0 || v->shortcut > view->shortcut;
        });
    list.insert(at, std::move(view));
    doc.SetModifiedFlag(true);
}

void CZandrelView::DeleteAllViews()
{
    if (m_document == nullptr || !m_document->UserInteraction().AskYesNo(249, false))
        return;
    m_document->DeleteSavedViews();
}

// ---------------------------------------------------------------------------------------------
// Commands

void CZandrelView::OnCommand(UINT id, std::function<void()> handler)
{
    // Wraps the handler so that it runs inside a change scope, which single commands and ranges
    // registered through this class thereby share.
    CCmdTarget::OnCommand(id, [this, run = std::move(handler)] {
        const CChangeScope change(*this);
        run();
    });
}

void CZandrelView::OnCommandRange(UINT first, UINT last, std::function<void(UINT)> handler)
{
    CCmdTarget::OnCommandRange(first, last, [this, run = std::move(handler)](UINT id) {
        const CChangeScope change(*this);
        run(id);
    });
}

std::uint64_t CZandrelView::DrawingStamp() const
{
    // Adds the view's own counter to the document's change count. While both only grow, an equal
    // stamp means that neither has moved.
    return m_attributeStamp + (m_document != nullptr ? m_document->GetChangeCount() : 0);
}

void CZandrelView::OnUpdate(UINT id, std::function<void(CCmdUI&)> handler)
{
    OnUpdateRange(id, id, std::move(handler));
}

void CZandrelView::OnUpdateRange(UINT first, UINT last, std::function<void(CCmdUI&)> handler)
{
    CCmdTarget::OnUpdateRange(first, last, [this, run = std::move(handler)](CCmdUI& ui) {
        // The earlier value is put back rather than false, so an update handler that runs inside
        // another does not clear the flag for the outer one; the catch does the same when a
        // handler throws.
        const bool outer = m_inUpdateHandler;
        m_inUpdateHandler = true;
        try {
            run(ui);
        } catch (...) {
            m_inUpdateHandler = outer;
            throw;
        }
        m_inUpdateHandler = outer;
    });
}

void CZandrelView::RegisterCommands()
{
    const auto haveDoc = [this](CCmdUI& ui) { ui.Enable(m_document != nullptr); };
    OnCommand(kViewStatusTextId, [this] { OnStatusTextMenu(); });
    OnUpdate(kViewStatusTextId, haveDoc);
    OnCommand(kViewZoomTextId, [this] { OnZoomTextMenu(); });
    OnUpdate(kViewZoomTextId, haveDoc);
    // Factor and step say the same thing in two forms, half the size being one step down. The
    // update handler tests the same number of steps as the command takes.
    OnCommand(40502, [this] { ZoomAroundCentre(0.5, -1); });
    OnUpdate(40502, [this](CCmdUI& ui) { ui.Enable(CanZoomOut(1)); });
    OnCommand(40503, [this] { ZoomAroundCentre(0.25, -2); });
    OnUpdate(40503, [this](CCmdUI& ui) { ui.Enable(CanZoomOut(2)); });
    OnCommand(40504, [this] { RestorePreviousZoom(); });
    OnUpdate(40504, haveDoc);
    OnCommand(40505, [this] {
        // Undoes the current shift and goes to the drawing's top left, while 41115 undoes the
        // shift but keeps the middle in place.
        ZoomAroundCentre(0, -m_document->m_zoom.shift);
        ScrollTo(0, 0);
    });
    OnUpdate(40505, haveDoc);
    OnCommand(41115, [this] { ZoomAroundCentre(0, -m_document->m_zoom.shift); });
    OnUpdate(41115, haveDoc);
    OnCommand(40506, [this] {
        const bool show = !AppServices().GetShowCursorPosition();
        AppServices().SetShowCursorPosition(show);
        UpdateStatusTitle();
    });
    OnUpdate(40506, [](CCmdUI& ui) { ui.SetCheck(AppServices().GetShowCursorPosition() ? 1 : 0); });
    OnCommand(40510, [this] { SaveView(); });
    OnUpdate(40510, [this](CCmdUI& ui) {
        ui.Enable(m_document != nullptr && m_document->m_savedViews.size() < CSavedView::kMaxViews);
    });
    OnCommand(40511, [this] { DeleteAllViews(); });
    OnUpdate(40511, haveDoc);
    OnCommandRange(40512, 40516, [this](UINT id) { GoToSavedView(int(id) - 40512); });
    OnUpdateRange(40512, 40516, haveDoc);
    OnCommand(40517, [this] {
        if (m_document == nullptr)
            return;
        if (std::optional<int> index = m_host.AskSelectView(*m_document))
            GoToSavedView(*index);
    });
    OnUpdate(40517, haveDoc);
    OnCommandRange(40530, 40534, [this](UINT id) {
        if (m_document == nullptr)
            return;
        const auto& list = m_document->m_savedViews;
        // Shortcut 1 answers to 40530, shortcut 2 to 40531 and so on. A view without a shortcut
        // would need 40529, which is outside the range. When two views share a shortcut the first
        // in the list is taken.
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i]->shortcut + 40529 == int(id)) {
                GoToSavedView(int(i));
                return;
            }
    });
    OnUpdateRange(40530, 40534, haveDoc);
    constexpr UINT kFirstDelete = CSavedView::kFirstDeleteCommand;
    constexpr UINT kLastDelete = kFirstDelete + CSavedView::kMaxViews - 1;
    OnCommandRange(kFirstDelete, kLastDelete, [this](UINT id) {
        if (m_document == nullptr)
            return;
        auto& list = m_document->m_savedViews;
        const std::size_t i = id - kFirstDelete;
        // The range covers the largest possible list, so an id may lie past the views there are;
        // such an id does nothing.
        if (i < list.size()) {
            list.erase(list.begin() + std::ptrdiff_t(i));
            m_document->SetModifiedFlag(true);
        }
    });
    OnUpdateRange(kFirstDelete, kLastDelete, haveDoc);
    // The slide show comes with its own window, installed by the dialogs' layer.
    OnCommand(40509, [this] {
        if (SlideShowCommand() && GetDocument() != nullptr)
            SlideShowCommand()(*GetDocument());
    });
    // Enabled under the same two conditions that the command checks before it starts the show.
    OnUpdate(40509, [this](CCmdUI& ui) { ui.Enable(SlideShowCommand() != nullptr && GetDocument() != nullptr); });
    RegisterEditCommands();
    RegisterClipboardCommands();
    RegisterDuplicateCommands();
    RegisterLayoutCommands();
    RegisterToolCommands();
    RegisterShapeOperationCommands();
    RegisterPanelCommands();
    RegisterArrangeCommands();
    RegisterAlignCommands();
    RegisterTransformCommands();
    RegisterTrimCommands();
    RegisterMirrorCommands();
    RegisterClickRows();
    RegisterAttributeCommands();
    RegisterTextAttributeCommands();
}

// ---------------------------------------------------------------------------------------------
// Document updates

void CZandrelView::OnDocumentUpdate(CZandrelDoc& document, CDocObserver*, int hint,
                                    const DocHintPayload& payload)
{
    // Hints of a document this view is not attached to are ignored.
    if (&document != m_document)
        return;
    TouchAttributes();
    switch (hint) {
    case kHintRecompute:
        UpdateScrollBars();
        InvalidateAll();
        break;
    case kHintZoomChanged:
        UpdateZoomText();
        [[fallthrough]];
    case kHintDrawingSize:
        // Sizes and bars first: ScrollTo clamps against them, so scrolling before the update would
        // be cut to the old drawing's limits. A zoom change falls through to here because it
        // alters the drawing's pixel size too.
        UpdateDrawingMetrics();
        if (payload.point)
            ScrollTo(payload.point->x, payload.point->y);
        break;
    case kHintRepaintAll:
        UpdateSnapGrid(GetSnapGridIndex());
        InvalidateAll();
        m_lastCreatedShape = nullptr;
        AppServices().RefreshLayersWindow();
        break;
    case kHintActiveLayer:
        UpdateSnapGrid(GetSnapGridIndex());
        // The edit is ended while its shape is still selected and before SaveUndo, so the typed
        // text is already in the shape when the state is recorded.
        EndTextEdit();
        ClearSelection(false);
        InvalidateAll();
        SaveUndo(0);
        break;
    case kHintClearSelection:
        ClearSelection(false);
        break;
    case kHintShapeChanged:
        if (payload.shape != nullptr)
            InvalidateShape(payload.shape, true);
        AppServices().RefreshLayersWindow();
        break;
    case kHintShapesChanged:
        if (payload.shapes != nullptr)
            for (CQVShape* shape : *payload.shapes)
                InvalidateShape(shape, true);
        break;
    case kHintEndTextEdit:
        EndTextEdit();
        break;
    case kHintBeforeRestore:
        ForgetDrawingPointers();
        break;
    case kHintLockUpdates:
        m_host.LockWindowUpdate(true);
        break;
    case kHintUnlockUpdates:
        m_host.LockWindowUpdate(false);
        break;
    case kHintRepaintSelection:
        InvalidateSelection();
        break;
    case kHintTitleChanged:
        UpdateStatusTitle();
        break;
    case kHintApplyNewestFill:
        if (!m_document->GetFillList().empty()) {
            // The newest fill is the last in the list: with 12 fills it is index 11. It takes the
            // opacity of the document's current fill.
            FillModel newest(kAttrFillIndex, std::int32_t(m_document->GetFillList().size()) - 1);
            newest.opacity = m_document->m_fill.opacity;
            ApplyFillToSelection(newest, false);
        }
        break;
    default:
        // 21 and 51 need nothing here.
        break;
    }
}

COperationContext* CZandrelView::GetOperationContext(OperationSlot slot) const
{
    return m_contexts[std::size_t(slot)].get();
}

// ---------------------------------------------------------------------------------------------
// Selection

void CZandrelView::DropFromSelection(int flags)
{
    // Bit 1 of flags drops locked shapes and bit 2 drops dimension labels; 3 drops both. erase
    // returns the next element, so the iterator is advanced by hand just for shapes that stay. A
    // shape is redrawn after it has left the list.
    for (auto it = m_selection.begin(); it != m_selection.end();) {
        CQVShape* shape = *it;
        const bool drop = ((flags & 1) != 0 && shape->locked) ||
                          ((flags & 2) != 0 && shape->IsKindOf(RUNTIME_CLASS(CQVDimStr)));
        if (drop) {
            it = m_selection.erase(it);
            InvalidateShape(shape, true);
        } else {
            ++it;
        }
    }
}

void CZandrelView::DeleteSelection()
{
    if (m_document == nullptr)
        return;
    // Locked shapes leave the selection first and so survive the deletion.
    DropFromSelection(1);
    // Takes from the front until the list is empty instead of walking it, because deleting a shape
    // may also take its label out of the list, which could invalidate a held iterator.
    while (!m_selection.empty()) {
        CQVShape* shape = m_selection.front();
        m_selection.pop_front();
        if (shape->IsKindOf(RUNTIME_CLASS(CQVArea))) {
            // An area label leaves its shape, which stays: shown or hidden, the shape must not
            // keep pointing at it.
            auto* label = static_cast<CQVArea*>(shape);
            if (label->owner != nullptr && label->owner->GetAttachedLabel() == label)
                label->owner->DetachAreaLabel();
        } else {
            // The shape deletes its own label: a selected label must leave the list first.
            if (CQVDimStr* label = shape->GetAttachedLabel())
                m_selection.remove(static_cast<CQVShape*>(label));
            shape->RemoveAreaLabel(this);
            // A label the shape no longer measures (it has no area now) goes with it too,
            // rather than keep an owner that is about to be freed.
            if (CQVDimStr* label = shape->DetachAreaLabel()) {
                InvalidateShape(label, false);
                m_document->DeleteShape(label);
            }
        }
        // Invalidated before the deletion, while the shape still exists to say where it lies.
        InvalidateShape(shape, false);
        m_document->DeleteShape(shape);
    }
}

void CZandrelView::InvalidateSelection()
{
    for (CQVShape* shape : m_selection)
        InvalidateShape(shape, true);
}

void CZandrelView::ShowSelectionHandles(bool, bool redrawNow)
{
    // The first argument makes no difference: the selected shapes are redrawn either way, and
    // redrawNow decides whether that happens at once.
    InvalidateSelection();
    if (redrawNow)
        m_host.UpdateWindow();
}

CLinkVertexList* CZandrelView::GetActiveLinkList()
{
    CLayer* layer = m_document != nullptr ? m_document->GetActiveLayer() : nullptr;
    return layer != nullptr ? &layer->m_links : nullptr;
}

CShapeDocument* CZandrelView::GetShapeDocument()
{
    return m_document;
}

CToolDocument* CZandrelView::GetToolDocument() const
{
    return m_document;
}

// ---------------------------------------------------------------------------------------------
// In-place text editing

void CZandrelView::BeginTextEdit(CQVShape* shape)
{
    // Comes before the type check, so a call with a shape that is not a text still finishes the
    // running edit.
    EndTextEdit();
    auto* text = dynamic_cast<CQVText*>(shape);
    if (text == nullptr || m_document == nullptr)
        return;
    // The state before the edit goes into the view's history, and the editor starts with an empty
    // history of its own, so its undo cannot reach back into an earlier edit.
    SaveUndo(0);
    m_inplaceEdit.DiscardUndo();
    m_editedShape = shape;

    // Edited unturned; ending the edit turns it again about the same centre. The upright frame
    // and its handles reach past the turned text's box wherever the text stood more upright
    // than it lies, so both boxes are drawn again.
    m_editRotation.reset();
    if (shape->rotation != 0) {
        const LongPoint centre = shape->GetExtents()->Center();
        m_editRotation = std::pair{shape->rotation, centre};
        InvalidateShape(shape, true);
        shape->DoShapeRotate(-shape->rotation, 2, &centre);
        InvalidateShape(shape, true);
    }

    // The box inside the margin the text keeps round its letters.
    const Fixed margin = kTextMarginFixed;
    LongPoint topLeft;
    LongPoint bottomRight;
    // Handles 0 and 2 are opposite corners. They are read after the text has been turned upright,
    // because on a turned shape they would not span an upright box.
    shape->GetShapeHandle(&topLeft, 0);
    shape->GetShapeHandle(&bottomRight, 2);
    const POINT a = m_mapper.PointToView({topLeft.x + margin, topLeft.y + margin});
    const POINT b = m_mapper.PointToView({bottomRight.x - margin, bottomRight.y - margin});
    const RECT frame{a.x, a.y, b.x, b.y};
    // A frame text is edited in its whole box. Other texts have no fixed width and grow from an
    // anchor on the top edge: the middle for alignment 1, the right for 2, the left otherwise.
    if (text->kind == CQVText::kFrame)
        m_inplaceEdit.SetFrame(frame);
    else if (text->textParams.hAlign == 1)
        m_inplaceEdit.SetAnchor((frame.left + frame.right) / 2, frame.top);
    else if (text->textParams.hAlign == 2)
        m_inplaceEdit.SetAnchor(frame.right, frame.top);
    else
        m_inplaceEdit.SetAnchor(frame.left, frame.top);

    m_inplaceEdit.SetTextParams(text->textParams);
    m_inplaceEdit.SetText(text->styledText);
    m_inplaceEdit.SetSelection(0, 0, 0);
    if (shape->pen.kind == kAttrColor)
        m_inplaceEdit.SetTypingColor(COLORREF(shape->pen.value));
    // Behind the letters: the fill's colour, white behind a pattern, black behind a text in
    // the palette's first colour (white) with nothing under it.
    COLORREF back = RGB(255, 255, 255);
    if (text->fill.kind == kAttrColor)
        back = ResolvePaletteColor(m_document->GetColorPalette(), COLORREF(text->fill.value));
    else if (text->fill.kind == kAttrNone && shape->pen.kind == kAttrColor && shape->pen.value == kPaletteRef)
        back = RGB(0, 0, 0);
    m_inplaceEdit.SetBackgroundColor(back);

    m_inplaceEdit.SetView(this);
    m_inplaceEdit.SetMapper(&m_mapper);
    const POINT o = GetScrollOrigin(true);
    // The offset is fixed at the start of the edit, so the view must not scroll under the editor
    // without ending the edit or taking care of it.
    m_inplaceEdit.SetScrollOffset(o.x, o.y);
    m_editingText = true;
    m_inplaceEdit.UpdateDisplay(false);
}

// Writes the edited text back: an empty text deletes its shape, a changed one is stored with a new
// box, and an unchanged one is just redrawn. A shape that was turned upright for the edit is
// turned back in the last two cases. Without a running edit it returns at once, so callers need
// not check.
void CZandrelView::EndTextEdit()
{
    if (!m_editingText)
        return;
    m_inplaceEdit.HideCaret();
    CStyledText text;
    m_inplaceEdit.GetText(text);
    CQVShape* shape = m_editedShape;
    auto* textShape = dynamic_cast<CQVText*>(shape);
    if (shape == nullptr) {
        // nothing to put the text into
    } else if (text.IsEmpty()) {
        // Only the edited text (and its label) goes, whatever else is selected.
        SaveUndo(kUndoDelete);
        // DeleteSelection works on the selection, so that is replaced by the one edited shape. The
        // undo state is saved before this, while the shape is still there.
        m_selection.clear();
        m_selection.push_back(shape);
        DeleteSelection();
        shape = nullptr;
    } else {
        if (textShape != nullptr && !SameStyledText(text, textShape->styledText)) {
            // Saved before the shape is touched, so that undo brings back the old text and box.
            SaveUndo(kUndoTyping);
            InvalidateShape(shape, true);
            textShape->styledText.Copy(text);
            LongRect frame;
            // A frame text keeps the editor's rectangle, which is in view pixels and is mapped
            // back to the document. Other texts shrink or grow to the bounds of their letters.
            if (textShape->kind == CQVText::kFrame) {
                RECT edit{};
                m_inplaceEdit.GetEditRect(edit);
                frame = m_mapper.RectToDoc(edit);
            } else {
                m_inplaceEdit.GetTextBounds(frame);
            }
            // The box holds the text and its margins.
            frame.left -= kTextMarginFixed;
            frame.top -= kTextMarginFixed;
            frame.right += kTextMarginFixed;
            frame.bottom += kTextMarginFixed;
            // Each of the four handles is set to the corner of the same number, and UpdateExtents
            // then follows, once the text parameters are in place too.
            for (int i = 0; i < 4; ++i)
                shape->SetShapeHandle(i, frame.GetCorner(i));
            TextParams params;
            m_inplaceEdit.GetTypingParams(params);
            shape->SetTextParams(params);
            shape->UpdateExtents();
            if (m_document != nullptr)
                m_document->SetModifiedFlag(true);
        }
        InvalidateShape(shape, true);
        if (m_editRotation && m_editRotation->first != 0) {
            // The centre from before the edit is used, not that of the new box: if the text grew,
            // its centre has moved, and turning about that would shift the text from where it
            // stood.
            const LongPoint centre = m_editRotation->second;
            shape->DoShapeRotate(m_editRotation->first, 2, &centre);
            InvalidateShape(shape, true);
        }
    }
    m_editedShape = nullptr;
    m_editRotation.reset();
    m_editingText = false;
}

// ---------------------------------------------------------------------------------------------
// Host services

std::unique_ptr<CDC> CZandrelView::CreateClientDC()
{
    return m_host.CreateClientDC();
}

std::unique_ptr<CDC> CZandrelView::CreateFeedbackDC()
{
    return m_host.CreateFeedbackDC();
}

CTrackEventSource& CZandrelView::GetTrackEvents()
{
    return m_host.GetTrackEvents();
}

void CZandrelView::CreateCaret(int width, int height)
{
    m_host.CreateCaret(width, height);
}

void CZandrelView::SetCaretPos(POINT client)
{
    m_host.SetCaretPos(client);
}

void CZandrelView::ShowCaret()
{
    m_host.ShowCaret();
}

void CZandrelView::HideCaret()
{
    m_host.HideCaret();
}

void CZandrelView::DestroyCaret()
{
    m_host.DestroyCaret();
}

void CZandrelView::InvalidateRect(const RECT& client, bool erase)
{
    // The host takes a pointer whose null means everything; the reference here limits this call to
    // a given rectangle, and InvalidateAll serves for the rest.
    m_host.InvalidateRect(&client, erase);
}

void CZandrelView::UpdateWindow()
{
    m_host.UpdateWindow();
}

CClipboard& CZandrelView::GetClipboard()
{
    return m_host.GetClipboard();
}

void CZandrelView::GrowDrawingToRect(const LongRect& rect)
{
    if (m_document != nullptr)
        m_document->GrowDrawingSizeToRect(rect);
}

// Asks whether growing would be possible without changing the document, as GrowDrawingToRect does;
// without a document the answer is false.
bool CZandrelView::DrawingCanGrowToHold(const LongRect& rect) const
{
    return m_document != nullptr && m_document->m_size.CanGrowToHold(rect);
}
