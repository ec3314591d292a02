/*
 * Builds the Library window from nested views and connects tree, grid and footer through
 * callbacks, so that the panes need not know each other. The frame owns the document and decides
 * which menu commands may run. The main view fills the frame's inner area and turns drags of its
 * bottom-right corner into new frame sizes; the split view inside it creates the panes and wires
 * them. Layout runs from the outside in, from RecalcLayout through FitInto and LayoutPanes to
 * LayoutForDpi. The pane getters return null until Create has built the views.
 */
#include "app/library/LibraryFrame.h"

#include "app/CommandMenu.h"
#include "app/FrameMinimumSize.h"
#include "app/library/LibraryFooter.h"
#include "app/library/LibraryListView.h"
#include "app/library/LibraryTreeView.h"
#include "dialogs/LibraryFolderDlg.h"
#include "library/FolderHelpers.h"
#include "library/LibraryItem.h"
#include "library/LibraryStore.h"
#include "view/controls/ControlPaint.h"

#include "platform/drawing/DC.h"
#include "platform/text/AsciiCase.h"
#include "platform/text/StringTable.h"
#include "platform/wx/CreateViewWindow.h"
#include "platform/wx/WxCmdUI.h"

#include <wx/dcscreen.h>
#include <wx/menu.h>
#include <wx/splitter.h>
#include <wx/time.h>

#include <algorithm>
#include <cctype>

namespace {

constexpr UINT IDS_LIBRARY_TITLE = 65012;
constexpr int kTreeHeight = 150;

// Falls back to 96 when the screen reports no usable resolution, since a zero here would give the
// footer no height.
int ScreenDpi()
{
    const int dpi = wxScreenDC().GetPPI().y;
    return dpi > 0 ? dpi : 96;
}

} // namespace

// ---- frame ----

CLibraryFrame::CLibraryFrame() = default;

// Members are destroyed before the base class destructor runs, so without this call m_doc would be
// gone while the child windows still existed.
CLibraryFrame::~CLibraryFrame()
{
    // The panes refer to the document: they go first.
    DestroyChildren();
}

// Fails when the base window cannot be made or the main view has no pane. The main view exists
// only from here on, so any earlier layout has skipped it and RecalcLayout has to be called once
// more at the end.
bool CLibraryFrame::Create(wxWindow* owner)
{
    SetResizable(true);
    if (!CCustomMiniFrameWnd::Create(owner, wxString::FromUTF8(LoadString(IDS_LIBRARY_TITLE)), wxPoint(100, 100),
                                     wxSize(kMinWidth, kMinHeight)))
        return false;
    SetMinSize(wxSize(kMinWidth, kMinHeight));
    m_mainView = new CLibraryMainView(GetClientWindow(), this);
    if (m_mainView->GetPane() == nullptr)
        return false;
    RecalcLayout();
    return true;
}

CLibrarySplitView* CLibraryFrame::GetSplitView() const
{
    return m_mainView != nullptr ? m_mainView->GetPane() : nullptr;
}

CLibraryListView* CLibraryFrame::GetListView() const
{
    return GetSplitView() != nullptr ? GetSplitView()->GetList() : nullptr;
}

CLibraryTreeView* CLibraryFrame::GetTreeView() const
{
    return GetSplitView() != nullptr ? GetSplitView()->GetTree() : nullptr;
}

CLibraryFooter* CLibraryFrame::GetFooter() const
{
    return GetSplitView() != nullptr ? GetSplitView()->GetFooter() : nullptr;
}

// Sizes set through SetSize, including those from the grip, pass through here, so the minimum is
// applied in one place.
void CLibraryFrame::DoSetSize(int x, int y, int width, int height, int sizeFlags)
{
    CCustomMiniFrameWnd::DoSetSize(x, y, AtLeastMinimum(width, kMinWidth), AtLeastMinimum(height, kMinHeight),
                                   sizeFlags);
}

void CLibraryFrame::RecalcLayout()
{
    CCustomMiniFrameWnd::RecalcLayout();
    // The base layout runs first because the inner rectangle is read after it. The null check
    // covers layouts that happen before Create has made the main view.
    if (m_mainView != nullptr)
        m_mainView->FitInto(GetInnerRect());
}

// Used by both the menu and RunCommand, so what is offered and what is accepted follow one rule.
// Renaming needs a list that is visible on screen and a single selected item; unknown ids are
// disabled.
bool CLibraryFrame::IsCommandEnabled(UINT id) const
{
    switch (id) {
    case ID_LIBRARY_NEW:
    case ID_LIBRARY_OPEN:
        return true;
    case ID_LIBRARY_RENAME_ITEM: {
        CLibraryListView* list = GetListView();
        return list != nullptr && list->IsShownOnScreen() && list->GetGrid().GetSingleSelection() >= 0;
    }
    default:
        return false;
    }
}

void CLibraryFrame::RunCommand(UINT id)
{
    // Checked again here because a caller need not come from the menu. It also guarantees that
    // GetListView is not null in the rename case below.
    if (!IsCommandEnabled(id))
        return;
    switch (id) {
    case ID_LIBRARY_NEW:
        OnNewLibrary();
        break;
    case ID_LIBRARY_OPEN:
        OnOpenLibrary();
        break;
    case ID_LIBRARY_RENAME_ITEM:
        GetListView()->GetGrid().BeginRename();
        break;
    default:
        break;
    }
}

std::unique_ptr<wxMenu> CLibraryFrame::CreateLibraryMenu() const
{
    return MakeCommandMenu(
        {{ID_LIBRARY_NEW, 10400}, {ID_LIBRARY_OPEN, 10401}, {ID_LIBRARY_RENAME_ITEM, 10402}},
        [this](UINT id) { return IsCommandEnabled(id); });
}

void CLibraryFrame::OnNewLibrary()
{
    CLibraryFolderDlg dialog(this, CLibraryFolderDlg::Mode::NewLibrary);
    if (dialog.ShowModal() != wxID_OK)
        return;
    m_doc.AddLibrary(dialog.GetResultPath());
    m_doc.UpdateAllViews(kHintLibraryListChanged);
}

// Unlike OnNewLibrary, this skips the default folder. Trailing separators and letter case are
// ignored for that comparison only; AddLibrary receives the path just as the dialog returned it.
void CLibraryFrame::OnOpenLibrary()
{
    CLibraryFolderDlg dialog(this, CLibraryFolderDlg::Mode::OpenLibrary);
    if (dialog.ShowModal() != wxID_OK)
        return;
    // The default library is always in the tree.
    if (EqualNoCase(RemoveTrailingSeparators(dialog.GetResultPath()), GetDefaultLibraryFolder()))
        return;
    m_doc.AddLibrary(dialog.GetResultPath());
    m_doc.UpdateAllViews(kHintLibraryListChanged);
}

// ---- main view ----

CLibraryMainView::CLibraryMainView(wxWindow* parent, CLibraryFrame* frame)
    : CSurfaceWindow(parent, wxID_ANY), m_frame(frame)
{
    m_pane = CreateViewWindow<CLibrarySplitView>(this, 1, frame);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        LayoutPanes();
    });
    // The drag is measured in screen coordinates, since the client area changes along with the
    // frame being resized. Capturing the mouse keeps the moves coming once the pointer leaves the
    // view.
    Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
        if (!IsOnGrip(e.GetPosition()))
            return;
        const wxPoint screen = ClientToScreen(e.GetPosition());
        const wxSize size = m_frame->GetSize();
        m_grip.Begin(POINT{screen.x, screen.y}, SIZE{size.x, size.y});
        if (!HasCapture())
            CaptureMouse();
    });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
        SetCursor(IsOnGrip(e.GetPosition()) ? wxCursor(wxCURSOR_SIZENWSE) : wxNullCursor);
        TrackGrip(e.GetPosition(), false);
    });
    // The forced update has to come before End, while the tracker still knows the drag, so that
    // the frame gets the size at the release point.
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
        TrackGrip(e.GetPosition(), true);
        m_grip.End();
        if (HasCapture())
            ReleaseMouse();
    });
    // Losing the capture means no button release may arrive. Without ending the drag here,
    // IsOnGrip would go on returning true everywhere.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_grip.End(); });
}

// During a drag every point counts as the grip, so the sizing cursor stays when the pointer runs
// ahead of the corner. Otherwise it is the 12 x 12 corner: in a 320 x 450 client, x 308 to 319 and
// y 438 to 449.
bool CLibraryMainView::IsOnGrip(const wxPoint& p) const
{
    if (m_grip.IsTracking())
        return true;
    const wxSize client = GetClientSize();
    return p.x >= client.x - kGripStrip && p.y >= client.y - kGripStrip && p.x < client.x && p.y < client.y;
}

void CLibraryMainView::TrackGrip(const wxPoint& client, bool force)
{
    const wxPoint screen = ClientToScreen(client);
    const std::optional<SIZE> size =
        m_grip.Move(POINT{screen.x, screen.y}, wxGetLocalTimeMillis().GetValue(), force);
    // The tracker returns no size for moves it holds back; force asks for one regardless of the
    // interval.
    if (!size)
        return;
    // Posted, so that a burst of moves makes one resize.
    m_frame->CallAfter([frame = m_frame, size = wxSize(size->cx, size->cy)] {
        // The call is queued on the frame it resizes, so it is dropped if the frame is destroyed
        // first.
        frame->SetSize(size);
        frame->Update();
    });
}

// An unchanged size raises no size event, so the panes are laid out here explicitly.
void CLibraryMainView::FitInto(const RECT& r)
{
    SetSize(r.left, r.top, r.right - r.left, r.bottom - r.top);
    LayoutPanes();
}

void CLibraryMainView::LayoutPanes()
{
    if (m_pane == nullptr)
        return;
    const wxSize client = GetClientSize();
    // The strip left free at the bottom is where OnDraw paints the grip and where the mouse
    // handlers see it; the pane would cover it otherwise.
    m_pane->SetSize(0, 0, client.x, std::max(0, client.y - kGripStrip));
    m_pane->Show();
    InvalidateRect(nullptr);
    Refresh(false);
}

void CLibraryMainView::OnDraw(CDC* dc)
{
    const wxSize client = GetClientSize();
    dc->FillSolidRect(RECT{0, 0, client.x, client.y}, GetSysColor(COLOR_BTNFACE));
    DrawSizeGrip(*dc, client.x, client.y);
}

// ---- split view ----

CLibrarySplitView::CLibrarySplitView(wxWindow* parent, wxWindowID id, CLibraryFrame* frame)
    : CSurfaceWindow(parent, id), m_footerHeight(CLibraryFooter::kDesignHeight)
{
    m_splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxSize(200, 300),
                                      wxSP_LIVE_UPDATE | wxSP_3DSASH);
    // A minimum above zero also keeps the user from dragging a pane shut, which would make
    // wxSplitterWindow remove the split.
    m_splitter->SetMinimumPaneSize(40);
    m_tree = CreateViewWindow<CLibraryTreeView>(m_splitter, wxID_ANY, frame->GetDoc());
    m_list = CreateViewWindow<CLibraryListView>(m_splitter, wxID_ANY);
    m_splitter->SplitHorizontally(m_tree, m_list, kTreeHeight);
    m_footer = CreateViewWindow<CLibraryFooter>(this, 3);

    // The handlers below hold the grid by reference and the panes and frame by plain pointer, so
    // none of them may be called after its target is destroyed.
    CLibraryGrid& grid = m_list->GetGrid();
    m_list->SetCountSink([footer = m_footer](const std::string& text) { footer->SetCountText(text); });
    m_list->SetTreeEnabler([tree = m_tree](bool enable) { tree->Enable(enable); });
    // Slider positions 0 to 100 become scales 0.0 to 1.0; position 35 gives 0.35.
    m_footer->SetSliderHandler([&grid](int position) { grid.SetCellScale(position * 0.01, true); });
    m_footer->SetSearchHandler([&grid](const std::string& text) { grid.SetSearchText(text); });
    m_footer->SetMenu([frame] { return frame->CreateLibraryMenu(); }, [frame](int id) { frame->RunCommand(UINT(id)); });
    m_tree->SetSelectHandler([&grid](const std::string& path) { grid.SelectLibrary(path); });
    m_tree->SetItemHandler([&grid](std::unique_ptr<CLibraryItem> item) { grid.OnItemDropped(std::move(item)); });

    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        e.Skip();
        // The resolution is read again at each size event, so the footer height follows a change
        // of it at the next resize.
        LayoutForDpi(ScreenDpi());
    });
    // The tree lists the libraries and selects the default one, which the grid starts loading.
    m_tree->RebuildTree();
}

// Gives the footer its scaled height and the splitter the rest, with a margin between them. For a
// 320 x 438 client at 96 dpi the splitter is 304 x 362 at (8, 8) and ends at y 370, and the footer
// takes y 378 to 438. At 144 dpi the footer is 90 high.
void CLibrarySplitView::LayoutForDpi(int dpi)
{
    m_footerHeight = CLibraryFooter::HeightForDpi(dpi);
    const wxSize client = GetClientSize();
    m_splitter->SetSize(kMargin, kMargin, std::max(0, client.x - 2 * kMargin),
                        std::max(0, client.y - kMargin - (m_footerHeight + kMargin)));
    m_footer->SetSize(kMargin, client.y - m_footerHeight, std::max(0, client.x - 2 * kMargin), m_footerHeight);
    m_footer->Show();
    InvalidateRect(nullptr);
    Refresh(false);
}

void CLibrarySplitView::OnDraw(CDC* dc)
{
    const wxSize client = GetClientSize();
    dc->FillSolidRect(RECT{0, 0, client.x, client.y}, GetSysColor(COLOR_BTNFACE));
}
