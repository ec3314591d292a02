#include "app/MainFrame.h"

#include "app/ribbon/CaptionBar.h"
#include "app/ChildFrame.h"
#include "app/DocumentArea.h"
#include "app/FrameEdgeSizer.h"
#include "app/FrameToolTips.h"
#include "app/MoreWindowsDlg.h"
#include "app/TextFieldKeys.h"
#include "dialogs/FindReplaceDlg.h"
#include "platform/settings/SettingsStore.h"
#include "platform/text/StringTable.h"
#include "platform/settings/WindowPlacement.h"
#include "platform/wx/WxCmdUI.h"
#include "shapes/ShapeDocument.h"
#include "view/AppServices.h"
#include "view/StringIds.h"
#include "view/ViewWindow.h"
#include "view/ZandrelView.h"

#include <wx/accel.h>
#include <wx/app.h>
#include <wx/display.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include <algorithm>
#include <string>

namespace {

constexpr int ID_WINDOW_MORE = 65289;
// Document windows show one at a time, each behind its tab (Cascade), or all side by side
// (Tile). None is ever minimised, so Arrange Icons has no icons to arrange.
constexpr int ID_WINDOW_ARRANGE = 57649;
constexpr int ID_WINDOW_CASCADE = 57650;
constexpr int ID_WINDOW_TILE_HORZ = 57651;
constexpr UINT AFX_IDS_IDLEMESSAGE = 57345;

// The window title is the first '\n'-separated field of the main frame's resource string.
std::string FrameTitle()
{
    const std::string resource = LoadString(IDR_MAINFRAME);
    return resource.substr(0, resource.find('\n'));
}

} // namespace

CMainFrame::CMainFrame()
{
    OnCommand(ID_WINDOW_MORE, [this] {
        CMoreWindowsDlg dlg(this);
        dlg.ShowModal();
    });
    OnUpdate(ID_WINDOW_MORE, [this](CCmdUI& ui) { ui.Enable(!m_zOrder.empty()); });
    OnCommand(ID_WINDOW_TILE_HORZ, [this] { m_documentArea->SetTiled(true); });
    OnUpdate(ID_WINDOW_TILE_HORZ, [this](CCmdUI& ui) { ui.Enable(m_documentArea != nullptr && m_documentArea->GetPageCount() > 0); });
    OnCommand(ID_WINDOW_CASCADE, [this] { m_documentArea->SetTiled(false); });
    OnUpdate(ID_WINDOW_CASCADE, [this](CCmdUI& ui) { ui.Enable(m_documentArea != nullptr && m_documentArea->IsTiled()); });
    OnUpdate(ID_WINDOW_ARRANGE, [](CCmdUI& ui) { ui.Enable(false); });
}

CMainFrame::~CMainFrame()
{
    if (&MainFrameServices() == this)
        SetMainFrameServices(nullptr);
    if (wxTheApp != nullptr)
        wxTheApp->Unbind(wxEVT_ACTIVATE_APP, &CMainFrame::OnActivateApp, this);
    m_edgeSizer.reset();
    // Find/Replace goes first, while the drawings it may work on are still there.
    if (m_findReplace != nullptr) {
        if (auto* dialog = dynamic_cast<CFindReplaceDlg*>(m_findReplace.get()))
            dialog->Detach();
        delete m_findReplace.get();
    }
    // The drawing windows go while the main window can still hear of it; each palette takes
    // its floating frame along before the other children go.
    m_closing = true;
    if (m_documentArea != nullptr)
        m_documentArea->DeleteAllPages();
    m_palettes.reset();
    DestroyChildren();
    m_documentArea = nullptr;
    m_caption = nullptr;
}

bool CMainFrame::LoadFrame()
{
    m_productTitle = FrameTitle();
    // No window-manager decorations: the band below is the caption.
    if (!Create(nullptr, wxID_ANY, wxString::FromUTF8(m_productTitle), wxDefaultPosition, wxSize(1000, 740),
                wxBORDER_NONE | wxRESIZE_BORDER | wxMINIMIZE_BOX | wxMAXIMIZE_BOX | wxCLOSE_BOX |
                    wxSYSTEM_MENU | wxCLIP_CHILDREN))
        return false;
    // The 1-pixel border around the bars and the drawing windows shows this colour.
    SetBackgroundColour(*wxBLACK);
    m_menu = LoadDrawingMenu();

    m_caption = new CCaptionBar(this);
    m_edgeSizer = std::make_unique<CFrameEdgeSizer>(this);
    InstallCommandToolTips(this);
    m_documentArea = new CDocumentArea(this, [this](wxWindow* page) {
        auto* child = dynamic_cast<CChildFrame*>(page);
        if (child == nullptr)
            return;
        CChildFrame* previous = MDIGetActive();
        MDIActivate(child);
        // The press that brought the focus into the tile goes on to the tool the palette shows.
        if (previous != nullptr && previous != child)
            if (CZandrelView* view = child->GetActiveView())
                if (const CZandrelView* shown = previous->GetActiveView())
                    view->TakeToolOf(*shown);
    });
    m_content = new wxBoxSizer(wxVERTICAL);
    m_content->Add(m_documentArea, 1, wxEXPAND);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_caption, 0, wxEXPAND);
    sizer->Add(m_content, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, kFrameBorder);
    SetSizer(sizer);
    CreateStatusPanes();
    CreateBars();
    // A drawing window is never smaller than its minimum client area.
    m_documentArea->SetMinClientSize(wxSize(kChildMinClientWidth, kChildMinClientHeight));
    // The band, the border and a drawing window's smallest client area.
    SetMinClientSize(sizer->GetMinSize());
    m_normalRect = GetRect();

    Bind(wxEVT_MENU, &CMainFrame::OnCommandEvent, this);
    Bind(wxEVT_UPDATE_UI, &CMainFrame::OnUpdateCommandEvent, this);
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnCloseFrame, this);
    Bind(wxEVT_SIZE, &CMainFrame::OnSizeFrame, this);
    Bind(wxEVT_MOVE, [this](wxMoveEvent& event) {
        if (!IsMaximized() && !IsIconized())
            m_normalRect = GetRect();
        event.Skip();
    });
    // A text field with the focus takes its editing keys before the shortcuts see them, unless
    // the active window holds the field and handles the command itself.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        const auto activeWindowHandles = [this](wxWindow& field, UINT command) {
            CChildFrame* child = MDIGetActive();
            if (child == nullptr || !child->IsDescendant(&field))
                return false;
            for (CCmdTarget* target : GetCommandRoute()) {
                if (target == this)
                    break;
                if (target->HasCommandHandler(command))
                    return true;
            }
            return false;
        };
        if (!HandleTextFieldKey(*this, event, activeWindowHandles))
            event.Skip();
    });
    // Titles follow the drawing (its active layer and scale) at idle time.
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        if (CChildFrame* child = MDIGetActive())
            child->OnUpdateFrameTitle();
        // A field that lost the focus by being disabled (a symbol library's last symbol
        // removed), or a view gone behind a new drawing while the window was not the active
        // one, leaves none: the keys would reach no window and no shortcut.
        FocusActiveWindow();
        IdleLayerWindows();
        IdleFindReplace();
        if (wxStatusBar* bar = GetStatusBar()) {
            const char* keys[3] = {"CAP", "NUM", "SCRL"};
            const wxKeyCode codes[3] = {WXK_CAPITAL, WXK_NUMLOCK, WXK_SCROLL};
            for (int i = 0; i < 3; ++i) {
                const wxString text = wxGetKeyState(codes[i]) ? wxString(keys[i]) : wxString();
                if (bar->GetStatusText(i + 1) != text)
                    bar->SetStatusText(text, i + 1);
            }
        }
        event.Skip();
    });
    InstallMenuCommands();
    InstallAccelerators();
    if (!CreatePalettes())
        return false;
    // Floating palettes hide while another program is active.
    wxTheApp->Bind(wxEVT_ACTIVATE_APP, &CMainFrame::OnActivateApp, this);
    // The caption follows the frame's activation, and the floating frames follow the frame.
    Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
        NcActivate(event.GetActive());
        CCustomMiniFrameWnd::NotifyFloatingWindows(this, event.GetActive());
        // Keys typed as the window comes back (right after a dialog closed) are handled before
        // the next idle time: the focus is placed now.
        if (event.GetActive())
            FocusActiveWindow();
        event.Skip();
    });
    SetMainFrameServices(this);
    return true;
}

void CMainFrame::NcActivate(bool active)
{
    if (m_captionActive == active)
        return;
    m_captionActive = active;
    if (m_caption != nullptr) {
        m_caption->InvalidateRect(nullptr);
        m_caption->Refresh(false);
    }
}

void CMainFrame::CreateStatusPanes()
{
    wxStatusBar* bar =
        CreateStatusBar(4, wxSTB_SIZEGRIP | wxSTB_SHOW_TIPS | wxSTB_ELLIPSIZE_END | wxFULL_REPAINT_ON_RESIZE);
    const int widths[4] = {-1, 48, 48, 48};
    bar->SetStatusWidths(4, widths);
    SetStatusPrompt({});
}

void CMainFrame::OnSizeFrame(wxSizeEvent& event)
{
    if (!IsMaximized() && !IsIconized())
        m_normalRect = GetRect();
    event.Skip();
    // The band follows the new width at once.
    if (m_caption != nullptr) {
        m_caption->InvalidateRect(nullptr);
        m_caption->Refresh(false);
    }
}

void CMainFrame::PlaceBar(wxWindow* bar, bool top)
{
    if (top)
        m_content->Insert(0, bar, 0, wxEXPAND);
    else
        m_content->Add(bar, 0, wxEXPAND);
    Layout();
}

void CMainFrame::StorePlacement()
{
    WINDOWPLACEMENT placement;
    placement.showCmd = IsMaximized() ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    placement.ptMinPosition = POINT{-1, -1};
    placement.ptMaxPosition = POINT{-1, -1};
    const wxRect r = m_normalRect;
    placement.rcNormalPosition = RECT{r.x, r.y, r.x + r.width, r.y + r.height};
    AppSettings().WriteProfileBinary("MainWindow", "Placement", EncodeWindowPlacement(placement));
}

void CMainFrame::OnCloseFrame(wxCloseEvent& event)
{
    StorePlacement();
    SavePaletteState();
    // The window's own closing (the question about changed drawings) follows.
    event.Skip();
}

std::string CMainFrame::GetCaptionTitle() const
{
    return GetTitle().utf8_string();
}

void CMainFrame::SetStatusPrompt(const std::string& text)
{
    if (wxStatusBar* bar = GetStatusBar())
        bar->SetStatusText(wxString::FromUTF8(text.empty() ? LoadString(AFX_IDS_IDLEMESSAGE) : text), 0);
}

void CMainFrame::SetCoordinateFieldText(int, const std::string&)
{
    // The coordinate panel belongs to the ribbon's properties page; nothing shows it yet.
}

CChildFrame* CMainFrame::CreateChildFrame()
{
    auto* child = new CChildFrame(this);
    AddChildFrame(child);
    return child;
}

void CMainFrame::AddChildFrame(CChildFrame* child)
{
    m_documentArea->AddPage(child);
    m_zOrder.push_back(child);
    MDIActivate(child);
}

CChildFrame* CMainFrame::MDIGetActive() const
{
    return m_zOrder.empty() ? nullptr : m_zOrder.front();
}

void CMainFrame::MDIActivate(CChildFrame* child)
{
    auto found = std::find(m_zOrder.begin(), m_zOrder.end(), child);
    if (found == m_zOrder.end())
        return;
    CChildFrame* previous = MDIGetActive();
    std::rotate(m_zOrder.begin(), found, found + 1);
    const int page = m_documentArea->FindPage(child);
    if (page != wxNOT_FOUND && m_documentArea->GetSelection() != page)
        m_documentArea->ChangeSelection(static_cast<size_t>(page));
    if (previous != child && previous != nullptr)
        if (CZandrelView* view = previous->GetActiveView())
            view->OnActivateView(false);
    if (CZandrelView* view = child->GetActiveView())
        view->OnActivateView(true);
    // The window's contents take the keys; while this window is not the active one (More
    // Windows' dialog still up, a file handed over by a second instance) they take them as it
    // comes back (FocusActiveWindow), for a focus set now would answer for the other window's
    // keys meanwhile.
    if (MayPlaceFocus()) {
        if (CViewWindow* viewWindow = child->GetViewWindow())
            viewWindow->SetFocus();
        else
            FocusActiveWindow();
    }
    child->OnUpdateFrameTitle();
    OnUpdateFrameTitle();
    FindReplaceFollowsActiveDrawing();
}

namespace {

// The window with the keyboard focus when it is shown: a window hidden while it had the focus (a
// drawing window gone behind another) would keep the keys from every window.
wxWindow* ShownFocus()
{
    wxWindow* focus = wxWindow::FindFocus();
    return focus != nullptr && focus->IsShownOnScreen() ? focus : nullptr;
}

// Whether a modal dialog of the program is up: its keys are its own.
bool ModalDialogShown()
{
    for (const wxWindow* window : wxTopLevelWindows)
        if (const auto* dialog = dynamic_cast<const wxDialog*>(window);
            dialog != nullptr && dialog->IsShown() && dialog->IsModal())
            return true;
    return false;
}

} // namespace

bool CMainFrame::MayPlaceFocus()
{
    // A focus set in a window that is not the active one waits for the window's activation,
    // and meanwhile answers every question about the focus: a dialog's keys would go astray.
    return IsShown() && IsActive() && !ModalDialogShown();
}

void CMainFrame::FocusActiveWindow()
{
    if (!MayPlaceFocus())
        return;
    CChildFrame* child = MDIGetActive();
    // A window that placed the focus itself keeps it; only a focus that is nowhere, or on a
    // window no longer shown, moves, and so does one that a new window took as a stand-in
    // before its contents existed, or the empty area's once a window stands there.
    if (wxWindow* focus = ShownFocus();
        focus != nullptr && (child == nullptr || (focus != child && focus != m_documentArea)))
        return;
    // With no drawing the empty area takes the keys, so the main window's shortcuts work.
    if (child == nullptr) {
        m_documentArea->SetFocus();
        return;
    }
    child->FocusContents();
    if (ShownFocus() == nullptr)
        child->SetFocus();
}

void CMainFrame::OnChildViewCreated(CChildFrame* child)
{
    if (child != MDIGetActive())
        return;
    FindReplaceFollowsActiveDrawing();
    // The window was made active before its view existed: the new view takes the keys, or the
    // shortcuts on the drawing would wait for a click. Another window of the program that has
    // them (the Find/Replace window, a palette) keeps them.
    if (!MayPlaceFocus())
        return;
    if (wxWindow* focus = ShownFocus(); focus != nullptr && wxGetTopLevelParent(focus) != this)
        return;
    child->FocusContents();
}

void CMainFrame::OnChildFrameGone(CChildFrame* child)
{
    auto found = std::find(m_zOrder.begin(), m_zOrder.end(), child);
    if (found == m_zOrder.end())
        return;
    const bool wasActive = found == m_zOrder.begin();
    m_zOrder.erase(found);
    if (m_closing)
        return;
    // The container forgets the page before the window is gone.
    const int page = m_documentArea->FindPage(child);
    if (page != wxNOT_FOUND)
        m_documentArea->RemovePage(static_cast<size_t>(page));
    FindReplaceFollowsActiveDrawing();
    if (wasActive && !m_zOrder.empty())
        CallAfter([this, next = m_zOrder.front()] {
            if (!m_zOrder.empty() && m_zOrder.front() == next)
                MDIActivate(next);
        });
    else
        OnUpdateFrameTitle();
}

void CMainFrame::OnUpdateFrameTitle()
{
    std::string title = m_productTitle;
    if (CChildFrame* child = MDIGetActive()) {
        const std::string childTitle = child->GetFrameTitle();
        if (!childTitle.empty())
            title += " - " + childTitle;
    }
    const wxString text = wxString::FromUTF8(title);
    if (GetTitle() != text) {
        SetTitle(text);
        if (m_caption != nullptr) {
            m_caption->InvalidateRect(nullptr);
            m_caption->Refresh(false);
        }
    }
}

std::vector<CCmdTarget*> CMainFrame::GetCommandRoute() const
{
    std::vector<CCmdTarget*> route;
    if (CChildFrame* child = MDIGetActive()) {
        if (CZandrelView* view = child->GetActiveView()) {
            route.push_back(view);
            if (auto* document = dynamic_cast<CCmdTarget*>(view->GetShapeDocument()))
                route.push_back(document);
        }
        child->AddCommandTargets(route);
        if (CChildFrame* drawing = child->GetDrawingFrame())
            route.push_back(drawing->GetDrawingCommands());
        route.push_back(child);
    }
    route.push_back(const_cast<CMainFrame*>(this));
    if (auto* app = dynamic_cast<CCmdTarget*>(wxTheApp))
        route.push_back(app);
    return route;
}

void CMainFrame::PostCommand(UINT command)
{
    wxQueueEvent(this, new wxCommandEvent(wxEVT_MENU, WxIdFromCommand(command)));
}

void CMainFrame::OnCommandEvent(wxCommandEvent& event)
{
    const std::optional<UINT> command = CommandFromWxId(event.GetId());
    if (!command) {
        event.Skip();
        return;
    }
    // Asked again at the moment it runs: a command its update handler disables is dropped,
    // however it was sent.
    const std::vector<CCmdTarget*> route = GetCommandRoute();
    DispatchCommand(route, *command);
}

namespace {

constexpr UINT ID_SMOOTH = 40212;
constexpr UINT ID_UNSMOOTH = 40213;

// Smooth and Unsmooth in an opening menu follow whether the active drawing view's selection can
// be smoothed or unsmoothed (the ribbon's Reshape drop-down, which carries Smooth's id, opens
// whatever the selection); false for other commands.
bool UpdateReshapeMenuItem(const CMainFrame& frame, CCmdUI& ui)
{
    if (ui.m_nID != ID_SMOOTH && ui.m_nID != ID_UNSMOOTH)
        return false;
    const CChildFrame* child = frame.MDIGetActive();
    const CZandrelView* view = child != nullptr ? child->GetActiveView() : nullptr;
    ui.Enable(view != nullptr && view->GetDocument() != nullptr &&
              view->CanSmoothSelection(ui.m_nID == ID_UNSMOOTH));
    return true;
}

} // namespace

void CMainFrame::OnUpdateCommandEvent(wxUpdateUIEvent& event)
{
    const std::optional<UINT> command = CommandFromWxId(event.GetId());
    if (!command) {
        event.Skip();
        return;
    }
    CWxCmdUI ui(event, *command);
    if (dynamic_cast<wxMenu*>(event.GetEventObject()) != nullptr && UpdateReshapeMenuItem(*this, ui))
        return;
    const std::vector<CCmdTarget*> route = GetCommandRoute();
    UpdateCommandUI(route, ui);
}
