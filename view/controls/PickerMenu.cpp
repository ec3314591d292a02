/*
 * Keeps a list of items, lays them out in columns and runs them as a pop-up menu. Layout turns the
 * items into rectangles when they are first needed and caches them; the menu's size, its painting
 * and its hit test all use that cache, so a click lands on the item that is seen there. Track
 * shows the pop-up and waits in a nested event loop for a choice, and SendToOwner passes the
 * chosen id on as a menu command. The functions at the end convert between cell numbers and
 * command ids.
 */
#include "view/controls/PickerMenu.h"
#include "view/controls/ControlPaint.h"

#include "platform/commands/ListCommandIds.h"
#include "platform/drawing/DC.h"
#include "platform/wx/DialogButtons.h"
#include "platform/wx/SurfaceWindow.h"
#include "platform/wx/WxCmdUI.h"
#include "platform/wx/WxGtkServices.h"

#include <wx/display.h>
#include <wx/evtloop.h>
#include <wx/popupwin.h>
#include <wx/utils.h>

CPickerMenu::~CPickerMenu() = default;

void CPickerMenu::AppendItem(UINT id, std::intptr_t data, bool menuBreak, bool grayed)
{
    m_items.push_back(PickerItem{id, data, menuBreak, grayed, false});
    m_layoutKnown = false;
}

// Answers false when no item that can be chosen has the id, since FindItem passes over grayed
// ones.
bool CPickerMenu::CheckItem(UINT id, bool check)
{
    const int index = FindItem(id);
    if (index < 0)
        return false;
    m_items[static_cast<std::size_t>(index)].checked = check;
    // Sizes come from the virtual MeasureItem, which can depend on the checked flag, so the
    // rectangles are worked out again.
    m_layoutKnown = false;
    return true;
}

// Grayed items are skipped, so a header that shares an id with a cell is not found in its place.
// Of several matches the first wins.
int CPickerMenu::FindItem(UINT id) const
{
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].id == id && !m_items[i].grayed)
            return static_cast<int>(i);
    return -1;
}

std::vector<std::vector<int>> CPickerMenu::Columns() const
{
    std::vector<std::vector<int>> columns;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        // The first item opens a column even without a break. Five items with breaks at 0 and 3
        // give {0, 1, 2} and {3, 4}.
        if (columns.empty() || (m_items[i].menuBreak && !columns.back().empty()))
            columns.emplace_back();
        columns.back().push_back(static_cast<int>(i));
    }
    return columns;
}

const std::vector<RECT>& CPickerMenu::Layout() const
{
    // Pickers that fill their items again clear the list first and append anew.
    if (m_layoutKnown && m_layout.size() == m_items.size())
        return m_layout;
    // The result is the cache itself, so a reference to it shows new rectangles after the next
    // rebuild.
    std::vector<RECT>& rects = m_layout;
    rects.assign(m_items.size(), RECT{});
    int x = kMenuBorder;
    for (const std::vector<int>& column : Columns()) {
        // The widest item sets the width for the whole column, and narrower items get rectangles
        // of that width too, so their spare room on the right also takes clicks.
        int width = 0;
        for (int index : column)
            width = std::max(width, static_cast<int>(MeasureItem(index).cx));
        int y = kMenuBorder;
        for (int index : column) {
            const int height = MeasureItem(index).cy;
            rects[static_cast<std::size_t>(index)] = RECT{x, y, x + width, y + height};
            y += height;
        }
        x += width;
    }
    m_layoutKnown = true;
    return rects;
}

SIZE CPickerMenu::GetMenuSize() const
{
    int right = 0;
    int bottom = 0;
    for (const RECT& r : Layout()) {
        right = std::max(right, static_cast<int>(r.right));
        bottom = std::max(bottom, static_cast<int>(r.bottom));
    }
    return SIZE{right + kMenuBorder, bottom + kMenuBorder};
}

int CPickerMenu::ChoosableItemAt(POINT pt) const
{
    const std::vector<RECT>& rects = Layout();
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const RECT& r = rects[i];
        // The right and bottom edges are left out, so a point where two items meet belongs to one
        // of them. A hit on a grayed item or one with id 0 counts as no item.
        if (pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom)
            return m_items[i].grayed || m_items[i].id == 0 ? -1 : static_cast<int>(i);
    }
    return -1;
}

void CPickerMenu::PaintMenu(CDC& dc, int selected)
{
    const SIZE size = GetMenuSize();
    // Background first, then the items in list order, then the border, so that nothing an item
    // draws can cover the border.
    dc.FillSolidRect(RECT{0, 0, size.cx, size.cy}, GetSysColor(COLOR_MENU));
    const std::vector<RECT>& rects = Layout();
    for (std::size_t i = 0; i < rects.size(); ++i)
        DrawItem(dc, static_cast<int>(i), rects[i], static_cast<int>(i) == selected);
    // A thin grey border around the whole menu.
    const COLORREF border = GetSysColor(COLOR_BTNSHADOW);
    dc.FillSolidRect(RECT{0, 0, size.cx, 1}, border);
    dc.FillSolidRect(RECT{0, size.cy - 1, size.cx, size.cy}, border);
    dc.FillSolidRect(RECT{0, 0, 1, size.cy}, border);
    dc.FillSolidRect(RECT{size.cx - 1, 0, size.cx, size.cy}, border);
}

int PickerRowsForWorkArea(int workAreaHeight)
{
    // A work area of 1080 gives 780 / 22 = 35 rows. The lower bound of 400 means at least 18 rows,
    // even for a height of 0.
    return std::max(workAreaHeight - 300, 400) / 22;
}

int PickerWorkAreaHeight()
{
    wxWindow* main = AppTopWindow();
    int index = main != nullptr ? wxDisplay::GetFromWindow(main) : wxNOT_FOUND;
    // Without a main window, or with one that is on no display, the first display counts.
    if (index == wxNOT_FOUND)
        index = 0;
    if (static_cast<unsigned>(index) >= wxDisplay::GetCount())
        return 0;
    return wxDisplay(static_cast<unsigned>(index)).GetClientArea().height;
}

POINT CPickerMenu::CursorPos()
{
    const wxPoint p = wxGetMousePosition();
    return POINT{p.x, p.y};
}

POINT CPickerMenu::BesideCursor()
{
    // Below and right of the pointer, so that the menu does not open under it.
    const POINT cursor = CursorPos();
    return POINT{cursor.x + 18, cursor.y + 9};
}

void CPickerMenu::SendToOwner(wxWindow* owner, UINT id)
{
    // An id of 0 is what Track answers when the menu closes without a choice.
    if (owner == nullptr || id == 0)
        return;
    wxCommandEvent event(wxEVT_MENU, WxIdFromCommand(id));
    event.SetEventObject(owner);
    // The handler runs inside this call, so the command has been carried out by the time it
    // returns.
    owner->GetEventHandler()->ProcessEvent(event);
}

namespace {

// The pop-up: the menu painted on a window surface, tracked in a nested loop.
class CPickerSurface : public CSurfaceWindow {
public:
    CPickerSurface(wxWindow* parent, CPickerMenu& menu) : CSurfaceWindow(parent, wxID_ANY), m_menu(menu) {}

    CPickerMenu& m_menu;
    int m_selected = -1;
    UINT m_chosen = 0;
    bool m_done = false;
    // A release chooses only once the pointer moved in the menu or a press happened in it: the
    // release of the press that opened the menu does not.
    bool m_armed = false;
    // The pointer's screen position at opening. A motion event that reports this same spot is no
    // real movement and does not arm the menu.
    wxPoint m_openedAt;

    void SetSelected(int index)
    {
        // Motion events come in far more often than the item changes; this spares a repaint for
        // each of them.
        if (index == m_selected)
            return;
        m_selected = index;
        InvalidateRect(nullptr);
        Refresh(false);
        const std::string tip = index >= 0 ? m_menu.ItemTip(index) : std::string();
        if (tip.empty())
            UnsetToolTip();
        else
            SetToolTip(wxString::FromUTF8(tip));
    }

protected:
    void OnDraw(CDC* dc) override { m_menu.PaintMenu(*dc, m_selected); }
};

} // namespace

// Blocks until an item is chosen or the menu is dismissed, and answers the item's id or 0. The
// handlers below refer to this function's locals, which works because the pop-up is deleted before
// it returns.
UINT CPickerMenu::Track(wxWindow* owner, POINT screen)
{
    if (m_items.empty())
        return 0;
    wxWindow* parent = owner != nullptr ? wxGetTopLevelParent(owner) : AppTopWindow();
    auto* popup = new wxPopupWindow(parent, wxBORDER_NONE);
    // The surface is a child of the pop-up, so deleting the pop-up deletes it as well.
    auto* surface = new CPickerSurface(popup, *this);
    const SIZE size = GetMenuSize();
    surface->SetSize(0, 0, size.cx, size.cy);
    popup->SetClientSize(size.cx, size.cy);
    // Kept on the monitor it opens on.
    wxPoint pos(screen.x, screen.y);
    int display = wxDisplay::GetFromPoint(pos);
    if (display == wxNOT_FOUND)
        display = 0;
    if (static_cast<unsigned>(display) < wxDisplay::GetCount()) {
        const wxRect area = wxDisplay(static_cast<unsigned>(display)).GetGeometry();
        // On a monitor from 0 to 1919, a menu 200 wide starts at 1720 at the latest. The outer max
        // wins when the menu is larger than the monitor, which keeps its top-left corner in view.
        pos.x = std::max(area.x, std::min(pos.x, area.GetRight() + 1 - size.cx));
        pos.y = std::max(area.y, std::min(pos.y, area.GetBottom() + 1 - size.cy));
    }
    popup->Position(pos, wxSize(0, 0));
    popup->Show();
    // Opened from a modal dialog, the pop-up must take input past the dialog's hold on it.
    const bool grabbed = TakeInputGrab(*popup);
    surface->m_openedAt = wxGetMousePosition();

    wxGUIEventLoop loop;
    // The first call decides. Later ones, such as a lost capture after a choice, must not replace
    // the chosen id with 0.
    auto finish = [&](UINT chosen) {
        if (surface->m_done)
            return;
        surface->m_done = true;
        surface->m_chosen = chosen;
        if (loop.IsRunning())
            loop.Exit();
    };
    auto itemAt = [surface, this](const wxPoint& client) {
        return ChoosableItemAt(POINT{client.x, client.y});
    };
    auto inside = [surface](const wxPoint& client) {
        const wxSize s = surface->GetClientSize();
        return client.x >= 0 && client.y >= 0 && client.x < s.x && client.y < s.y;
    };
    // The event's position is relative to the surface, so the surface's screen position is added
    // before comparing it with m_openedAt.
    surface->Bind(wxEVT_MOTION, [&, surface](wxMouseEvent& e) {
        if (e.GetPosition() + surface->GetScreenPosition() != surface->m_openedAt && inside(e.GetPosition()))
            surface->m_armed = true;
        surface->SetSelected(inside(e.GetPosition()) ? itemAt(e.GetPosition()) : -1);
    });
    // With the mouse captured, presses outside the menu arrive here too, and they close it.
    surface->Bind(wxEVT_LEFT_DOWN, [&, surface](wxMouseEvent& e) {
        if (!inside(e.GetPosition()))
            finish(0);
        else
            surface->m_armed = true;
    });
    surface->Bind(wxEVT_LEFT_UP, [&, surface](wxMouseEvent& e) {
        if (!surface->m_armed || !inside(e.GetPosition()))
            return;
        const int index = itemAt(e.GetPosition());
        // A release over a grayed item or a gap finds no index and leaves the menu open.
        if (index >= 0)
            finish(m_items[static_cast<std::size_t>(index)].id);
    });
    auto otherButton = [&](wxMouseEvent& e) {
        if (!inside(e.GetPosition()))
            finish(0);
    };
    surface->Bind(wxEVT_RIGHT_DOWN, otherButton);
    surface->Bind(wxEVT_MIDDLE_DOWN, otherButton);
    // Other keys are not skipped on, so they do nothing while the menu is open.
    surface->Bind(wxEVT_KEY_DOWN, [&](wxKeyEvent& e) {
        if (e.GetKeyCode() == WXK_ESCAPE)
            finish(0);
    });
    surface->Bind(wxEVT_MOUSE_CAPTURE_LOST, [&](wxMouseCaptureLostEvent&) { finish(0); });
    surface->SetFocus();
    surface->CaptureMouse();
    // finish may already have been called, when there was no running loop to exit; Run would then
    // wait for an exit that had been and gone.
    if (!surface->m_done)
        loop.Run();
    // Read now, since the surface goes away with the pop-up below.
    const UINT chosen = surface->m_chosen;
    if (surface->HasCapture())
        surface->ReleaseMouse();
    if (grabbed)
        ReleaseInputGrab(*popup);
    popup->Hide();
    delete popup;
    return chosen;
}

UINT PickerCellId(UINT firstId, int cell)
{
    if (cell < 0)
        return 0;
    // Cell 0 is not in the entry list, so the others shift by one: cell 5 asks for entry 4.
    return cell == 0 ? firstId : ListCommandIds::EntryCommand(firstId, std::size_t(cell - 1));
}

int PickerCellOf(UINT firstId, UINT id)
{
    if (id == firstId)
        return 0;
    // The way back from PickerCellId: it adds the one again, and answers -1 for an id that is no
    // entry of this list.
    const std::optional<std::size_t> entry = ListCommandIds::EntryIndex(firstId, id);
    return entry ? int(*entry) + 1 : -1;
}
