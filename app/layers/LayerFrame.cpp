/*
 * Runs a tool window of picture buttons above a layer list. A button released over itself sends a
 * command event to the header, where the frame's handler turns it into a command id for
 * RunCommand. The header's menu and the list's Delete key end in the same RunCommand, which checks
 * the command before it calls the one CLayerDoc that the frame owns and the panes share. Sizes
 * travel the other way: the frame places the main view, and the main view places header and list.
 * Calls meant for the list pass through the frame, which ignores them until the list exists.
 */
#include "app/layers/LayerFrame.h"

#include "app/CommandMenu.h"
#include "app/FrameMinimumSize.h"
#include "app/layers/LayerListView.h"
#include "view/controls/ControlPaint.h"
#include "view/layers/LayerImages.h"

#include "platform/SteadyClock.h"
#include "platform/drawing/DC.h"
#include "platform/text/StringTable.h"
#include "platform/wx/CreateViewWindow.h"
#include "platform/wx/WxCmdUI.h"

#include <wx/dcscreen.h>
#include <wx/menu.h>
#include <wx/time.h>

namespace {

constexpr UINT IDS_LAYER_TITLE = 1160;
// The grip is a square in the corner of the strip, so it must stay within
// CLayerMainView::kGripStrip (16).
constexpr int kGripSize = 12;
constexpr int kGripPostMs = 50;

} // namespace

// ---- picture buttons ----

CBtnStatic::CBtnStatic(wxWindow* parent, UINT id, UINT normal, UINT pressed, UINT disabled)
    : CSurfaceWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(kLayerButtonWidth, kLayerButtonHeight)),
      m_command(id), m_ids{normal, pressed, disabled}, m_menuButton(id == ID_LAYER_MENU_BUTTON)
{
    // A picture id of 0 means that the button has no such picture; its slot stays empty and
    // UpdateImage falls back to the normal one.
    for (int i = 0; i < 3; ++i)
        if (m_ids[i] != 0)
            LoadLayerImage(m_ids[i], m_bitmaps[i]);
    m_shown = normal;
    auto press = [this](wxMouseEvent&) {
        if (m_menuButton) {
            // The menu button acts on the press, as a static control's click does.
            if (auto* header = dynamic_cast<CLayerHeader*>(GetParent()))
                header->CallAfter([header] { header->OnMenuButton(); });
            return;
        }
        // With the mouse captured, a release outside the button still arrives here and can end the
        // press without firing.
        if (!HasCapture())
            CaptureMouse();
        m_pressed = true;
        UpdateImage();
    };
    // A quick second click presses the button again.
    Bind(wxEVT_LEFT_DOWN, press);
    Bind(wxEVT_LEFT_DCLICK, press);
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
        if (m_menuButton)
            return;
        // The flag is read before it is cleared: a press that was cancelled by a lost capture must
        // not fire on a later release.
        const bool wasPressed = m_pressed;
        m_pressed = false;
        UpdateImage();
        // The capture goes before the command runs, since the command is processed synchronously
        // and may open a window that needs the mouse.
        if (HasCapture())
            ReleaseMouse();
        if (wasPressed && IsEnabled() && GetClientRect().Contains(e.GetPosition())) {
            // The command travels as a wx id; the handler that CLayerFrame::Create binds on the
            // header turns it back with CommandFromWxId.
            wxCommandEvent command(wxEVT_MENU, WxIdFromCommand(m_command));
            command.SetEventObject(this);
            GetParent()->GetEventHandler()->ProcessEvent(command);
        }
    });
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        m_pressed = false;
        UpdateImage();
    });
}

bool CBtnStatic::Enable(bool enable)
{
    // The base class reports whether the state changed, and callers get that answer unaltered; the
    // picture is chosen anew in either case.
    const bool changed = CSurfaceWindow::Enable(enable);
    UpdateImage();
    return changed;
}

// For the menu button this flag is more than a look: OnMenuButton reads it back through IsPressed
// to tell whether its menu is up.
void CBtnStatic::ShowPressedLook(bool pressed)
{
    m_pressed = pressed;
    UpdateImage();
}

// Disabled wins over pressed, and a missing picture falls back to the normal one. Delete, built
// with 64006, 64008 and 64007, shows 64007 when disabled and 64008 while pressed; New has 0 for
// disabled and keeps 64004.
void CBtnStatic::UpdateImage()
{
    UINT shown = m_ids[0];
    if (!IsEnabled() && m_ids[2] != 0)
        shown = m_ids[2];
    else if (m_pressed && m_ids[1] != 0)
        shown = m_ids[1];
    m_shown = shown;
    InvalidateRect(nullptr);
    Refresh(false);
    // Update paints at once, so the new look is visible before a command that follows takes its
    // time.
    Update();
}

void CBtnStatic::OnDraw(CDC* dc)
{
    for (int i = 0; i < 3; ++i)
        if (m_ids[i] == m_shown && m_bitmaps[i].GetSafeHandle()) {
            CDC from;
            from.CreateCompatibleDC(nullptr);
            CBitmap* old = from.SelectObject(&m_bitmaps[i]);
            dc->BitBlt(0, 0, kLayerButtonWidth, kLayerButtonHeight, &from, 0, 0, SRCCOPY);
            // The button keeps its bitmaps for later paints, so the picture must be selected out
            // again before the memory DC is destroyed.
            from.SelectObject(old);
            return;
        }
}

// ---- header ----

CLayerHeader::CLayerHeader(wxWindow* parent, wxWindowID id, CLayerDoc& doc)
    : CSurfaceWindow(parent, id), m_doc(doc)
{
    // The three numbers are the normal, pressed and disabled pictures, in that order.
    m_new = new CBtnStatic(this, ID_LAYER_NEW, 64004, 64005, 0);
    m_delete = new CBtnStatic(this, ID_LAYER_DELETE, 64006, 64008, 64007);
    m_merge = new CBtnStatic(this, ID_LAYER_MERGE, 64011, 64013, 64012);
    m_menuButton = new CBtnStatic(this, ID_LAYER_MENU_BUTTON, 64010, 64009, 0);
    const int y = (CLayerMainView::HeaderHeight() - kLayerButtonHeight) / 2;
    m_new->Move(8, y);
    m_delete->Move(8 + kLayerButtonWidth + 4, y);
    m_merge->Move(8 + 2 * (kLayerButtonWidth + 4), y);
    // This fourth place in the row is only the starting one: the size handler below moves the
    // button to 10 pixels from the right edge, keeping its y.
    m_menuButton->Move(8 + 3 * (kLayerButtonWidth + 4), y);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        const wxSize size = e.GetSize();
        if (size.x > 0 && size.y > 0)
            m_menuButton->Move(size.x - 10 - kLayerButtonWidth, m_menuButton->GetPosition().y);
    });
}

CBtnStatic* CLayerHeader::GetButton(UINT id) const
{
    switch (id) {
    case ID_LAYER_NEW:
        return m_new;
    case ID_LAYER_DELETE:
        return m_delete;
    case ID_LAYER_MERGE:
        return m_merge;
    case ID_LAYER_MENU_BUTTON:
        return m_menuButton;
    default:
        return nullptr;
    }
}

// Uses the same document tests as CLayerFrame::IsCommandEnabled, so a button and its menu entry
// agree.
void CLayerHeader::UpdateButtons()
{
    m_new->Enable(m_doc.CanNew());
    m_delete->Enable(m_doc.CanDelete());
    m_merge->Enable(m_doc.CanMerge());
}

// Reached through CallAfter, once the press event has been dealt with. The gate gets the pressed
// look and the time; when it refuses, the click only resets the look and no menu appears.
void CLayerHeader::OnMenuButton()
{
    if (!m_menuGate.MayOpen(m_menuButton->IsPressed(), SteadyMilliseconds())) {
        m_menuButton->ShowPressedLook(false);
        return;
    }
    auto* frame = dynamic_cast<CLayerFrame*>(wxGetTopLevelParent(this));
    if (frame == nullptr)
        return;
    m_menuButton->ShowPressedLook(true);
    std::unique_ptr<wxMenu> menu = frame->CreateLayerMenu();
    const wxPoint at = m_menuButton->GetPosition() + wxPoint(0, m_menuButton->GetSize().y + 9);
    // The menu's command comes back through the menu's own event; the frame runs it.
    UINT chosen = 0;
    // The handler writes into a local variable, which works because PopupMenu returns only when
    // the menu has been dismissed; until then both the menu and chosen are alive.
    menu->Bind(wxEVT_MENU, [&chosen](wxCommandEvent& e) {
        if (auto command = CommandFromWxId(e.GetId()))
            chosen = *command;
    });
    m_menuGate.Opened();
    PopupMenu(menu.get(), at);
    m_menuGate.Closed(SteadyMilliseconds());
    m_menuButton->ShowPressedLook(false);
    // The command runs last, with the gate closed and the button back to normal, so a command that
    // opens a prompt does not leave the button looking pressed. 0 means that the menu was
    // dismissed without a choice.
    if (chosen != 0)
        frame->RunCommand(chosen);
}

void CLayerHeader::OnDraw(CDC* dc)
{
    const wxSize size = GetClientSize();
    dc->FillSolidRect(RECT{0, 0, size.x, size.y}, GetSysColor(COLOR_BTNFACE));
}

// ---- frame ----

CLayerFrame::CLayerFrame() : m_doc(*this)
{
}

// Left to the base class, the panes would be deleted after the members of this class, when m_doc
// is already gone.
CLayerFrame::~CLayerFrame()
{
    // The panes refer to the document: they go first.
    DestroyChildren();
}

// The panes are built from the outside in: the main view needs the client window, and header and
// list need the main view as parent. Size events may arrive in between, which is why RecalcLayout
// and LayoutChildren test for null panes.
bool CLayerFrame::Create(wxWindow* owner, DrawingChooser chooser)
{
    m_chooser = std::move(chooser);
    SetResizable(true);
    SetBottomRightGrip(true);
    if (!CCustomMiniFrameWnd::Create(owner, wxString::FromUTF8(LoadString(IDS_LAYER_TITLE)),
                                     wxPoint(100, 400), wxSize(280, 400)))
        return false;
    SetMinSize(wxSize(kMinWidth, kMinHeight));
    m_mainView = new CLayerMainView(GetClientWindow(), this);
    m_header = CreateViewWindow<CLayerHeader>(m_mainView, 1, m_doc);
    m_list = CreateViewWindow<CLayerListView>(m_mainView, 2, this, m_doc);
    if (m_header == nullptr || m_list == nullptr)
        return false;
    // The header's buttons send their commands here.
    m_header->Bind(wxEVT_MENU, [this](wxCommandEvent& e) {
        if (auto command = CommandFromWxId(e.GetId()))
            RunCommand(*command);
    });
    Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& e) {
        e.Skip();
        // The refresh is posted so that it runs after the activation is complete, and it is left
        // out while the document has marked the window busy.
        if (e.GetActive() && !m_busy)
            CallAfter([this] { RefreshLayers(); });
    });
    // Earlier layout calls returned early for want of panes, so the first real layout is made
    // here.
    RecalcLayout();
    UpdateButtons();
    return true;
}

void CLayerFrame::DoSetSize(int x, int y, int width, int height, int sizeFlags)
{
    // Neither the border nor the grip makes the window smaller than its minimum.
    CCustomMiniFrameWnd::DoSetSize(x, y, AtLeastMinimum(width, kMinWidth), AtLeastMinimum(height, kMinHeight),
                                   sizeFlags);
}

// The base class lays out its own parts first, and it may do so before the main view has been
// created.
void CLayerFrame::RecalcLayout()
{
    CCustomMiniFrameWnd::RecalcLayout();
    if (m_mainView == nullptr)
        return;
    const RECT inner = GetInnerRect();
    m_mainView->SetSize(inner.left, inner.top, inner.right - inner.left, inner.bottom - inner.top);
    // Called directly as well, because setting an unchanged size need not send a size event.
    m_mainView->LayoutChildren();
}

void CLayerFrame::RefreshLayers()
{
    // The chooser is given the drawing shown now and answers with the one to show; without a
    // chooser the binding stays as it is.
    if (m_chooser)
        m_doc.Bind(m_chooser(m_doc.GetDrawing()));
    if (m_doc.GetDrawing() != nullptr)
        UpdateButtons();
    if (m_list != nullptr)
        m_list->RefreshIfChanged();
}

// An active window had its refresh when it was activated; this one serves the time when the user
// works in another window.
void CLayerFrame::RefreshIfInactive()
{
    if (!IsActive())
        RefreshLayers();
}

// Rename shares New's condition. Any id not listed, the menu button's included, is disabled, so
// RunCommand ignores it.
bool CLayerFrame::IsCommandEnabled(UINT id) const
{
    switch (id) {
    case ID_LAYER_NEW:
    case ID_LAYER_RENAME:
        return m_doc.CanNew();
    case ID_LAYER_DELETE:
        return m_doc.CanDelete();
    case ID_LAYER_MERGE:
        return m_doc.CanMerge();
    case ID_LAYER_SHOW:
        return m_doc.CanShow();
    case ID_LAYER_HIDE:
        return m_doc.CanHide();
    case ID_LAYER_GRAY:
        return m_doc.CanGray();
    default:
        return false;
    }
}

void CLayerFrame::RunCommand(UINT id)
{
    // Checked here and not left to the callers: the Delete key comes without a check of its own,
    // and the state may have changed since a button or menu entry was enabled.
    if (!IsCommandEnabled(id))
        return;
    switch (id) {
    case ID_LAYER_NEW:
        m_doc.NewLayer();
        // A new layer adds a row, and RefreshIfChanged also renews the scroll range when the
        // document reports changed rows.
        if (m_list != nullptr)
            m_list->RefreshIfChanged();
        break;
    case ID_LAYER_DELETE:
        m_doc.DeleteLayers();
        break;
    case ID_LAYER_MERGE:
        m_doc.MergeSelection();
        break;
    case ID_LAYER_RENAME:
        m_doc.RenameFirstSelected();
        break;
    case ID_LAYER_SHOW:
        m_doc.ShowLayers();
        break;
    case ID_LAYER_HIDE:
        m_doc.HideLayers();
        break;
    case ID_LAYER_GRAY:
        m_doc.GrayLayers();
        break;
    default:
        break;
    }
}

// The caller owns the menu. Its entries ask IsCommandEnabled, the same test that RunCommand makes
// when one of them is chosen.
std::unique_ptr<wxMenu> CLayerFrame::CreateLayerMenu() const
{
    return MakeCommandMenu({{ID_LAYER_NEW, 10300},
                            {ID_LAYER_DELETE, 10301},
                            {ID_LAYER_RENAME, 10302},
                            {0, 0},
                            {ID_LAYER_SHOW, 10303},
                            {ID_LAYER_HIDE, 10304},
                            {ID_LAYER_GRAY, 10305},
                            {0, 0},
                            {ID_LAYER_MERGE, 10306}},
                           [this](UINT id) { return IsCommandEnabled(id); });
}

void CLayerFrame::RepaintList()
{
    if (m_list != nullptr)
        m_list->Redraw();
}

void CLayerFrame::UpdateButtons()
{
    if (m_header != nullptr)
        m_header->UpdateButtons();
}

void CLayerFrame::ShowRenameEditor(int row, const std::string& name)
{
    if (m_list != nullptr)
        m_list->ShowRenameEditor(row, name);
}

// Without a list the answer is the same as for an editor that is not open: no value, which differs
// from an empty name.
std::optional<std::string> CLayerFrame::TakeRenameText()
{
    return m_list != nullptr ? m_list->TakeRenameText() : std::nullopt;
}

void CLayerFrame::ShowScaleChoice(int row, const std::vector<std::string>& entries, int selected)
{
    if (m_list != nullptr)
        m_list->ShowScaleChoice(row, entries, selected);
}

std::optional<int> CLayerFrame::TakeScaleChoice()
{
    return m_list != nullptr ? m_list->TakeScaleChoice() : std::nullopt;
}

// ---- main view ----

CLayerMainView::CLayerMainView(wxWindow* parent, CLayerFrame* frame) : CSurfaceWindow(parent), m_frame(frame)
{
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        LayoutChildren();
    });
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
        if (!HitSizeGrip(e.GetPosition()))
            return;
        // The press is kept in screen coordinates, which stay comparable while the window changes
        // size under the pointer.
        m_pressPoint = ClientToScreen(e.GetPosition());
        m_pressSize = m_frame->GetSize();
        m_resizing = true;
        if (!HasCapture())
            CaptureMouse();
    });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
        SetCursor(m_resizing || HitSizeGrip(e.GetPosition()) ? wxCursor(wxCURSOR_SIZENWSE) : wxNullCursor);
        TrackSizeGrip(e.GetPosition(), false);
    });
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
        // The release is forced past the time limit, so the window ends at the pointer's last
        // position. It must come before m_resizing is cleared, since TrackSizeGrip does nothing
        // without that flag.
        TrackSizeGrip(e.GetPosition(), true);
        if (HasCapture())
            ReleaseMouse();
        m_resizing = false;
    });
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_resizing = false; });
}

// Scales 40 pixels at 96 dpi, multiplying before dividing to keep the precision: 144 dpi gives 60,
// 100 dpi gives 41. A reported resolution of 0 counts as 96.
int CLayerMainView::HeaderHeight()
{
    const int dpi = wxScreenDC().GetPPI().y;
    return (dpi > 0 ? dpi : 96) * 40 / 96;
}

// Leaves a one-pixel gap under the header and the strip below the list. For a client area 350 high
// with a header of 40, the list starts at 41 and is 350 - 16 - 40 - 1 = 293 high, ending just
// above the strip at 334. In a very low window its height stops at 0.
void CLayerMainView::LayoutChildren()
{
    CLayerHeader* header = m_frame->GetHeader();
    CLayerListView* list = m_frame->GetList();
    if (header == nullptr || list == nullptr)
        return;
    const wxSize client = GetClientSize();
    const int h = HeaderHeight();
    const int bottom = client.y - kGripStrip;
    header->SetSize(0, 0, client.x, h);
    list->SetSize(0, h + 1, client.x, std::max(0, bottom - h - 1));
    InvalidateRect(nullptr);
    Refresh(false);
}

bool CLayerMainView::HitSizeGrip(const wxPoint& point) const
{
    // During a drag each point counts as the grip, however far the pointer has strayed.
    if (m_resizing)
        return true;
    const wxSize client = GetClientSize();
    return point.x >= client.x - kGripSize && point.y >= client.y - kGripSize && point.x < client.x &&
           point.y < client.y;
}

void CLayerMainView::TrackSizeGrip(const wxPoint& point, bool forced)
{
    if (!m_resizing)
        return;
    const long long now = SteadyMilliseconds();
    // A move that comes too soon is dropped, not queued; a later move or the release carries the
    // newer position anyway.
    if (!forced && now - m_lastPost < kGripPostMs)
        return;
    m_lastPost = now;
    const wxPoint d = ClientToScreen(point) - m_pressPoint;
    // The whole distance since the press is added to the size at the press, so dropped moves cause
    // no drift: a frame pressed at 280 by 400 and dragged 30 right and 20 down becomes 310 by 420.
    // DoSetSize then applies the minimum.
    const wxSize size(m_pressSize.x + d.x, m_pressSize.y + d.y);
    // Posted, so that a burst of moves makes one resize.
    m_frame->CallAfter([frame = m_frame, size] {
        frame->SetSize(size);
        frame->Update();
    });
}

void CLayerMainView::OnDraw(CDC* dc)
{
    const wxSize client = GetClientSize();
    dc->FillSolidRect(RECT{0, 0, client.x, client.y}, GetSysColor(COLOR_BTNFACE));
    const int h = HeaderHeight();
    const int b = client.y - kGripStrip;
    // These two lines fall on the gap under the header and on the strip's first row, which
    // LayoutChildren keeps clear of the panes.
    dc->FillSolidRect(RECT{0, h, client.x, h + 1}, GetSysColor(COLOR_3DLIGHT));
    dc->FillSolidRect(RECT{0, b, client.x, b + 1}, GetSysColor(COLOR_3DLIGHT));
    DrawSizeGrip(*dc, client.x, client.y);
}
