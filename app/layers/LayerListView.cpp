/*
 * Shows the layers as rows of two state icons, name, scale and shape count, and passes input on to
 * CLayerDoc. The view holds the scroll position, pictures and editors, while the document holds
 * selection, drag state and the row and column geometry that FitColumns gives it. Mouse positions
 * are turned into list coordinates before the document sees them, and its answers come back as
 * scroll, timer and repaint requests. Painting fits the columns first, so drawing and cell
 * positions use the same geometry. The name and scale editors are opened over a cell and emptied
 * through the Take methods.
 */
#include "app/layers/LayerListView.h"

#include "app/layers/LayerFrame.h"
#include "view/controls/ControlPaint.h"
#include "view/layers/LayerDoc.h"
#include "view/layers/LayerImages.h"

#include "platform/SteadyClock.h"
#include "platform/drawing/DC.h"
#include "platform/drawing/FontEngine.h"
#include "platform/drawing/Graphics.h"
#include "platform/wx/ListEditControls.h"
#include "platform/wx/ScrollWinTarget.h"

#include <wx/dcscreen.h>
#include <wx/settings.h>
#include <wx/time.h>

#include <algorithm>
#include <cstring>

namespace {

// These values index both kImageIds and m_images, so the enum and the id table must keep the same
// order.
enum { kActive, kLocked, kVisible, kGrayed, kHidden, kChevron };
constexpr UINT kImageIds[6] = {366, 371, 368, 367, 369, 372};
constexpr int kLayerNameEditId = 2;
constexpr int kScaleId = 3;
constexpr int kDragTimerMs = 300;
// The scale box has its own width, whatever the width of the scale column below it.
constexpr int kScaleBoxWidth = 80;
constexpr const char* kEllipsis = "\xE2\x80\xA6";

LOGFONTA RowFont(int rowHeight)
{
    LOGFONTA lf{};
    // A negative height asks for the character height without the internal leading: a row of 24
    // pixels gives a font of 16.
    lf.lfHeight = -(rowHeight - 8);
    lf.lfWeight = 400;
    // The structure starts zeroed and the copy leaves out the last byte, so the face name stays
    // terminated.
    std::strncpy(lf.lfFaceName, "Segoe UI", sizeof(lf.lfFaceName) - 1);
    return lf;
}

// The text cut at a character boundary, with an ellipsis, so that it fits the width.
std::string FitText(const LOGFONTA& lf, const std::string& text, int width)
{
    CFontEngine& fonts = CFontEngine::Shared();
    if (fonts.GetTextExtentUtf8(lf, text).cx <= width)
        return text;
    std::string cut = text;
    while (!cut.empty()) {
        // Takes continuation bytes off the end and then the lead byte they belonged to, so the
        // text never ends inside a character: the bytes 61 C3 A9 lose A9, then C3, and 61 remains.
        do
            cut.pop_back();
        while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80);
        if (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0xC0)
            cut.pop_back();
        if (fonts.GetTextExtentUtf8(lf, cut + kEllipsis).cx <= width)
            return cut + kEllipsis;
    }
    // Not even the ellipsis alone fits; CellText then draws nothing.
    return {};
}

// One line of text in the cell, its bottom on the cell's bottom, left or right aligned.
void CellText(CGraphics& g, const LOGFONTA& lf, const std::string& text, const RECT& cell, bool right,
              COLORREF colour)
{
    // The 2 pixels are the margin on the side where the text is aligned. A right-aligned text 30
    // wide in a cell that ends at 180 starts at 180 - 2 - 30 = 148.
    const std::string shown = FitText(lf, text, cell.right - cell.left - 2);
    if (shown.empty())
        return;
    const SIZE size = CFontEngine::Shared().GetTextExtentUtf8(lf, shown);
    const float x = right ? float(cell.right - 2 - size.cx) : float(cell.left + 2);
    const float y = float(cell.bottom - size.cy);
    g.DrawString(shown, lf, GpPointF{x, y}, CGpSolidBrush(ColorRefToARGB(colour, 255)));
}

void DrawImage(CDC& dc, const CBitmap& image, int x, int y)
{
    const SIZE size = image.GetSize();
    CDC from;
    from.CreateCompatibleDC(nullptr);
    // The cast is only there because SelectObject takes a non-const bitmap; the image is read and
    // never drawn on.
    CBitmap* old = from.SelectObject(const_cast<CBitmap*>(&image));
    dc.BitBlt(x, y, size.cx, size.cy, &from, 0, 0, SRCCOPY);
    from.SelectObject(old);
}

} // namespace

CLayerListView::CLayerListView(wxWindow* parent, wxWindowID id, CLayerFrame* frame, CLayerDoc& doc)
    : CSurfaceWindow(parent, id, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxWANTS_CHARS), m_frame(frame),
      m_doc(doc), m_dragTimer(this)
{
    for (int i = 0; i < 6; ++i)
        LoadLayerImage(kImageIds[i], m_images[i]);
    // One editor and one scale box serve all rows: they are created once as children of the list
    // and placed over a cell when needed.
    m_edit = new CListEditBox(this, kLayerNameEditId);
    m_scale = new CListComboBox(this, kScaleId);
    m_edit->SetOwner(this);
    m_scale->SetOwner(this);
    wxFont font(wxFontInfo(11).FaceName("Segoe UI"));
    m_edit->SetFont(font);
    m_scale->SetFont(font);
    Bind(wxEVT_LIST_EDIT_DONE, [this](wxCommandEvent& e) {
        // Both controls send the same event, so the sender decides which edit has ended.
        if (e.GetEventObject() == m_edit)
            m_doc.EndRename();
        else if (e.GetEventObject() == m_scale)
            m_doc.EndScaleChoice();
    });
    Bind(wxEVT_LEFT_DOWN, &CLayerListView::OnMouse, this);
    // The second press of a double click is a press like any other (each click on a state
    // icon counts).
    Bind(wxEVT_LEFT_DCLICK, &CLayerListView::OnMouse, this);
    Bind(wxEVT_LEFT_UP, &CLayerListView::OnMouse, this);
    Bind(wxEVT_MOTION, &CLayerListView::OnMouse, this);
    // wxWidgets raises an assertion when a window that captures the mouse has no handler for this
    // event, so the empty one has to stay.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [](wxMouseCaptureLostEvent&) {});
    Bind(wxEVT_SCROLLWIN_TOP, &CLayerListView::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_BOTTOM, &CLayerListView::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_LINEUP, &CLayerListView::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_LINEDOWN, &CLayerListView::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_PAGEUP, &CLayerListView::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_PAGEDOWN, &CLayerListView::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_THUMBTRACK, &CLayerListView::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_THUMBRELEASE, &CLayerListView::OnScroll, this);
    Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) {
        // One notch is one row, and a positive rotation goes up: a rotation of -240 with a delta
        // of 120 scrolls two rows down. The lower bound of 1 avoids a division by zero.
        ScrollTo(m_scrollY - e.GetWheelRotation() / std::max(1, e.GetWheelDelta()) * RowHeight());
    });
    Bind(wxEVT_KEY_DOWN, &CLayerListView::OnKey, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        // Posted, because setting the scroll bar can itself change the client size and would
        // otherwise do so in the middle of a size event.
        CallAfter([this] { UpdateScrollSizes(); });
    });
    // A timer event carries no position, so the pointer is read from the screen. This repeats the
    // drag step while the pointer is held still.
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { DragTo(ScreenToClient(wxGetMousePosition()).y); });
}

CLayerListView::~CLayerListView()
{
    m_dragTimer.Stop();
}

// The taller of the two icons plus 2 pixels: icons of 20 and 18 give 22. The pictures must be
// loaded before this is meaningful, as the font size, the scroll range and the geometry all follow
// from it.
int CLayerListView::RowHeight() const
{
    return std::max(m_images[kActive].GetSize().cy, m_images[kVisible].GetSize().cy) + 2;
}

void CLayerListView::RefreshIfChanged()
{
    const CLayerDoc::ListChange change = m_doc.TakeListChange();
    if (change == CLayerDoc::ListChange::None)
        return;
    // Changed rows alter the total height, so the scroll range is brought up to date before the
    // repaint; other changes need only the repaint.
    if (change == CLayerDoc::ListChange::Rows)
        UpdateScrollSizes();
    Redraw();
}

void CLayerListView::UpdateScrollSizes()
{
    const wxSize client = GetClientSize();
    FitColumns();
    const int total = m_doc.GetLayerCount() * RowHeight();
    const int page = std::max(1, client.y);
    // Fewer rows or a taller window can leave the old position past the end. With 10 rows of 22
    // and 150 pixels visible the limit is 70, so a position of 100 becomes 70; when everything
    // fits it becomes 0.
    m_scrollY = std::clamp(m_scrollY, 0, std::max(0, total - page));
    SetScrollbar(wxVERTICAL, m_scrollY, page, std::max(total, 0));
    InvalidateRect(nullptr);
    Refresh(false);
}

// Sizes the count column by its widest text, measured in the row font, and leaves the division of
// the width to LayerListColumns. It runs at every paint, so the document is told only when the row
// height or a column width really differs.
void CLayerListView::FitColumns()
{
    const LOGFONTA font = RowFont(RowHeight());
    int widestCount = 0;
    for (int i = 0; i < m_doc.GetLayerCount(); ++i)
        widestCount = std::max(widestCount, int(CFontEngine::Shared().GetTextExtentUtf8(font, m_doc.GetLayerShapeCountText(i)).cx));
    const LayerListColumns columns = LayerListColumns::ForWidth(
        GetClientSize().x, m_images[kActive].GetSize().cx, m_images[kVisible].GetSize().cx, widestCount);
    if (m_doc.GetRowHeight() != RowHeight() ||
        !std::equal(std::begin(columns.widths), std::end(columns.widths), std::begin(m_doc.GetColumns().widths)))
        m_doc.SetGeometry(RowHeight(), columns);
}

void CLayerListView::Redraw()
{
    InvalidateRect(nullptr);
    Refresh(false);
    Update();
}

// The one way to move the list by input: the target is limited to the scrollable range, and
// m_scrollY, the scroll bar and the picture change together. A target equal to the present
// position costs no repaint.
void CLayerListView::ScrollTo(int y)
{
    const int total = m_doc.GetLayerCount() * RowHeight();
    const int limit = std::max(0, total - GetClientSize().y);
    const int to = std::clamp(y, 0, limit);
    if (to == m_scrollY)
        return;
    m_scrollY = to;
    SetScrollPos(wxVERTICAL, m_scrollY);
    InvalidateRect(nullptr);
    Refresh(false);
}

void CLayerListView::OnScroll(wxScrollWinEvent& event)
{
    // A line step is a third of the visible height and a page step all of it, so 300 pixels give
    // 100 and 300. Both stay at least 1 in a window without height.
    const int line = std::max(1, GetClientSize().y / 3);
    const int page = std::max(1, GetClientSize().y);
    ScrollTo(ScrollWinTarget(event, m_scrollY, line, page, m_doc.GetLayerCount() * RowHeight()));
}

// Gives client coordinates, which may lie outside the window for a row scrolled away. Row 3 at a
// height of 22 with the list scrolled by 50 starts at 66 - 50 = 16.
wxRect CLayerListView::CellRect(int row, int column) const
{
    const LayerListColumns& columns = m_doc.GetColumns();
    const int h = m_doc.GetRowHeight();
    return wxRect(columns.Left(column), row * h - m_scrollY, columns.widths[column], h);
}

wxRect CLayerListView::RowRect(int row) const
{
    const int h = m_doc.GetRowHeight();
    return wxRect(0, row * h - m_scrollY, GetClientSize().x, h);
}

// Paints from back to front: row backgrounds, icons, texts and chevron, then the empty area, the
// grid over the cells, and the drop line on top of everything.
void CLayerListView::OnDraw(CDC* pdc)
{
    CDC& dc = *pdc;
    const wxSize client = GetClientSize();
    const int h = RowHeight();
    const int count = m_doc.GetLayerCount();
    // A count that grew past its column's width widens the column first: counts show whole.
    FitColumns();
    const LayerListColumns& columns = m_doc.GetColumns();
    const LOGFONTA font = RowFont(h);
    const int top = -m_scrollY;
    {
        for (int i = 0; i < count; ++i) {
            const int y = top + i * h;
            // Rows wholly above or below the window are skipped, which spares measuring and
            // drawing their texts.
            if (y + h < 0 || y > client.y)
                continue;
            const bool selected = m_doc.IsSelected(i);
            // The fill starts one pixel down, because a row's first pixel belongs to the grid line
            // under the row above.
            dc.FillSolidRect(RECT{0, y + 1, client.x, y + h},
                             GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
            const COLORREF text = selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : RGB(0, 0, 0);
            auto cell = [&](int c) {
                const int left = columns.Left(c);
                return RECT{left, y + 1, left + columns.widths[c], y + h};
            };
            auto icon = [&](int c, const CBitmap& image) {
                const RECT r = cell(c);
                // Icons are copied as opaque rectangles, so their cells get the pictures' own
                // background and do not show the selection colour.
                dc.FillSolidRect(r, kLayerImageBackground);
                const SIZE size = image.GetSize();
                DrawImage(dc, image, r.left + (columns.widths[c] - size.cx) / 2, y + (h - size.cy) / 2);
            };
            icon(0, m_images[m_doc.IsInactiveLayer(i) ? kLocked : kActive]);
            const int state = m_doc.GetLayerState(i);
            icon(1, m_images[state == kLayerHidden ? kHidden : state == kLayerGrayed ? kGrayed : kVisible]);
            {
                // The block ends the graphics object, and with it the text drawing, before the
                // plain DC goes on with the chevron.
                CGraphics g(dc);
                CellText(g, font, m_doc.GetLayerName(i), cell(2), false, text);
                CellText(g, font, m_doc.GetLayerScaleText(i), cell(3), false, text);
                CellText(g, font, m_doc.GetLayerShapeCountText(i), cell(4), true, text);
            }
            const RECT scale = cell(3);
            const SIZE chevron = m_images[kChevron].GetSize();
            // The chevron sits in the lower right corner over the scale text and is left out when
            // the column is narrower than the picture.
            if (scale.right - scale.left >= chevron.cx)
                DrawImage(dc, m_images[kChevron], scale.right - chevron.cx, y + h - chevron.cy);
        }
    }
    if (top + count * h < client.y)
        dc.FillSolidRect(RECT{0, std::max(0, top + count * h), client.x, client.y},
                         GetSysColor(COLOR_BTNFACE));
    CPen grid(PS_SOLID, 1, GetSysColor(COLOR_3DLIGHT));
    CPen* oldPen = dc.SelectObject(&grid);
    for (int i = 0; i < count; ++i) {
        const int y = top + i * h;
        for (int c = 1; c <= 4; ++c) {
            // The separator takes the pixel just left of each column's start; column 0 needs none.
            const int x = columns.Left(c) - 1;
            dc.MoveTo(x, y);
            dc.LineTo(x, y + h);
        }
        dc.MoveTo(0, y + h);
        dc.LineTo(client.x, y + h);
    }
    // The grid pen is a local object and must be out of the DC before it is destroyed.
    dc.SelectObject(oldPen);
    if (m_doc.IsDragging() && m_doc.GetDropRow() >= 0) {
        // The line marks the upper edge of the drop row: row 2 at a height of 22 in an unscrolled
        // list gives 44.
        const int y = top + m_doc.GetDropRow() * h;
        dc.FillSolidRect(RECT{0, y, client.x, y + 1}, GetSysColor(COLOR_HIGHLIGHT));
    }
}

void CLayerListView::OnMouse(wxMouseEvent& event)
{
    const int x = event.GetX();
    // The document counts y from the top of the first row, not of the window; x needs no change,
    // as the list scrolls only vertically.
    const int y = event.GetY() + m_scrollY;
    if (event.LeftDown() || event.LeftDClick()) {
        SetFocus();
        m_doc.Press(x, y, std::uint32_t(m_holdClock.Press(event)));
        // The capture keeps moves and the release coming when the pointer leaves the list, which
        // dragging past an edge depends on.
        if (!HasCapture())
            CaptureMouse();
        Redraw();
    } else if (event.LeftUp()) {
        // Capture and timer end before the document acts on the release, so nothing it starts runs
        // with the mouse held or a drag tick pending.
        if (HasCapture())
            ReleaseMouse();
        m_dragTimer.Stop();
        m_doc.Release(x, y, std::uint32_t(m_holdClock.Release(event)), event.ControlDown(), event.ShiftDown());
    } else if (event.Dragging()) {
        // DragTo adds the scroll position itself, so it gets the window's y and not the converted
        // one.
        DragTo(event.GetY());
    }
}

// Called by mouse moves and by the timer. The document decides the step and this method carries it
// out, scrolling before repainting so that the drop line appears at its place in the scrolled
// list.
void CLayerListView::DragTo(int clientY)
{
    if (!m_doc.IsDragging())
        return;
    const CLayerDoc::DragStep step = m_doc.DragMove(clientY + m_scrollY, m_scrollY, GetClientSize().y,
                                                    std::uint32_t(SteadyMilliseconds()));
    if (step.scrollTo)
        ScrollTo(*step.scrollTo);
    if (step.startTimer)
        m_dragTimer.Start(kDragTimerMs);
    if (step.stopTimer)
        m_dragTimer.Stop();
    if (step.repaint)
        Redraw();
}

void CLayerListView::OnKey(wxKeyEvent& event)
{
    if ((event.GetKeyCode() == WXK_DELETE || event.GetKeyCode() == WXK_NUMPAD_DELETE) &&
        !m_doc.GetSelection().empty()) {
        // The Delete key deletes the selected layers, with the command's own checks.
        m_frame->RunCommand(ID_LAYER_DELETE);
        return;
    }
    // Other keys go on to the default handling, as does Delete when nothing is selected.
    event.Skip();
}

void CLayerListView::ShowRenameEditor(int row, const std::string& name)
{
    wxRect r = CellRect(row, 2);
    m_edit->Begin(r, wxString::FromUTF8(name));
}

// Hands the text out once: the editor is hidden afterwards, so a second call returns no value. An
// open editor with nothing in it returns an empty string instead.
std::optional<std::string> CLayerListView::TakeRenameText()
{
    if (!m_edit->IsShown())
        return std::nullopt;
    // The limit counts characters before the conversion, so the UTF-8 result can be longer than
    // 1023 bytes but never ends inside a character.
    const std::string text = m_edit->GetValue().Left(1023).utf8_string();
    m_edit->Stop();
    m_edit->Hide();
    return text;
}

void CLayerListView::ShowScaleChoice(int row, const std::vector<std::string>& entries, int selected)
{
    wxArrayString items;
    for (const std::string& entry : entries)
        items.Add(wxString::FromUTF8(entry));
    const wxRect cell = CellRect(row, 3);
    m_scale->Begin(wxRect(cell.x, cell.y, kScaleBoxWidth, cell.height), items, selected);
}

// There are three outcomes: no value when the box is not open, -1 when it is open with nothing
// chosen, and otherwise the index into the entries given to ShowScaleChoice.
std::optional<int> CLayerListView::TakeScaleChoice()
{
    if (!m_scale->IsShown())
        return std::nullopt;
    const int chosen = m_scale->GetSelection();
    m_scale->Stop();
    m_scale->Hide();
    return chosen == wxNOT_FOUND ? -1 : chosen;
}
