// The main window's floating palettes: created with the window, floated at their first places,
// shown and hidden by their commands, kept between runs and hidden while the program is
// inactive; and the view's services that reach them.

#include "app/MainFrame.h"

#include "app/palettes/AccPalette.h"
#include "app/palettes/AlignPalette.h"
#include "app/ChildFrame.h"
#include "app/palettes/DimPalette.h"
#include "app/palettes/PaletteState.h"
#include "app/palettes/ResizePalette.h"
#include "app/palettes/ShowSizePalette.h"
#include "app/palettes/ToolPalette.h"
#include "platform/settings/ApplicationRecord.h"
#include "platform/commands/CmdUI.h"
#include "platform/settings/SettingsStore.h"
#include "view/ZandrelView.h"

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <array>

namespace {

constexpr UINT ID_SHOW_HIDE_ALL_PALETTES = 40520;

// The palette commands of the View menu and the palette each toggles.
constexpr struct {
    UINT command;
    int palette;
} kPaletteCommands[] = {
    {40521, kToolPalette},     {40523, kAccPalette},    {40524, kDimPalette},
    {40525, kShowSizePalette}, {40526, kResizePalette}, {40527, kAlignPalette},
};

} // namespace

// A palette's floating frame as the kept state sees it. Not file-private: CMainFrame::PaletteSet
// holds them.
class CFloatingPaletteRef : public CPaletteWindowRef {
public:
    explicit CFloatingPaletteRef(CFloatingPalette& palette) : m_palette(palette) {}
    bool IsVisible() const override { return m_palette.IsPaletteVisible(); }
    void Show(bool show) override { m_palette.ShowPalette(show); }
    POINT GetPosition() const override
    {
        const wxPoint at = m_palette.GetFloatPosition();
        return POINT{at.x, at.y};
    }
    void MoveTo(POINT screen) override { m_palette.FloatAt(wxPoint(screen.x, screen.y)); }
    int GetBarId() const override { return m_palette.GetBarId(); }

private:
    CFloatingPalette& m_palette;
};

struct CMainFrame::PaletteSet {
    CToolPalette tool;
    CAccPalette acc;
    CDimPalette dim;
    CResizePalette resize;
    CShowSizePalette showSize;
    CAlignPalette align;
    std::array<CFloatingPaletteRef, kPaletteCount> refs{
        CFloatingPaletteRef(tool),   CFloatingPaletteRef(acc),      CFloatingPaletteRef(dim),
        CFloatingPaletteRef(resize), CFloatingPaletteRef(showSize), CFloatingPaletteRef(align)};
    CPaletteState state{{&refs[0], &refs[1], &refs[2], &refs[3], &refs[4], &refs[5]}};

    std::array<CFloatingPalette*, kPaletteCount> All()
    {
        return {&tool, &acc, &dim, &resize, &showSize, &align};
    }
    // Where each palette was first put; one still there has not been moved since.
    std::array<wxPoint, kPaletteCount> firstPlaces;
    bool placedOnShow = false;

    // Palettes still at their first places take them again by the main window where it now
    // stands: beside it where the work area has room, else within its edges.
    void PlaceByFrame(const wxWindow& mainWindow)
    {
        constexpr int kGap = 4;
        const int index = wxDisplay::GetFromWindow(&mainWindow);
        const wxRect area =
            wxDisplay(index == wxNOT_FOUND ? 0u : static_cast<unsigned>(index)).GetClientArea();
        const wxRect onArea = mainWindow.GetScreenRect().Intersect(area);
        const wxRect frame = onArea.IsEmpty() ? area : onArea;
        const int left = frame.GetLeft();
        const int top = frame.GetTop();
        const int right = frame.GetRight() + 1;
        const int bottom = frame.GetBottom() + 1;
        const std::array<CFloatingPalette*, kPaletteCount> all = All();
        std::array<wxSize, kPaletteCount> sizes;
        for (std::size_t i = 0; i < std::size_t(kPaletteCount); ++i)
            sizes[i] = all[i]->GetDockFrame() != nullptr ? all[i]->GetDockFrame()->GetSize() : wxSize();
        // Within: fixed points of the main window, the tool palette at its top left, the
        // dimension and resize palettes at its top right, the others along its bottom.
        const std::array<wxPoint, kPaletteCount> within{
            wxPoint(left + 10, top + 50),    wxPoint(left + 250, bottom - 90),
            wxPoint(right - 100, top + 50),  wxPoint(right - 230, top + 50),
            wxPoint(left + 45, bottom - 95), wxPoint(left + 100, bottom - 170)};
        // Beside: the same sides, just outside (the resize palette under the dimension palette);
        // the bottom row side by side just under the window.
        const int belowShowSize = left + 45;
        const int belowAcc = belowShowSize + sizes[kShowSizePalette].x + kGap;
        const int belowAlign = belowAcc + sizes[kAccPalette].x + kGap;
        const std::array<wxPoint, kPaletteCount> beside{
            wxPoint(left - kGap - sizes[kToolPalette].x, top + 50),
            wxPoint(belowAcc, bottom + kGap),
            wxPoint(right + kGap, top + 50),
            wxPoint(right + kGap, top + 50 + sizes[kDimPalette].y + kGap),
            wxPoint(belowShowSize, bottom + kGap),
            wxPoint(belowAlign, bottom + kGap)};
        for (std::size_t i = 0; i < std::size_t(kPaletteCount); ++i) {
            CFloatingPalette* palette = all[i];
            if (palette->GetFloatPosition() != firstPlaces[i])
                continue;
            wxPoint at = beside[i];
            if (!area.Contains(wxRect(at, sizes[i]))) {
                at = within[i];
                at.x = std::max(std::min(at.x, right - sizes[i].x), left);
                at.y = std::max(std::min(at.y, bottom - sizes[i].y), top);
            }
            palette->FloatAt(at);
            firstPlaces[i] = palette->GetFloatPosition();
        }
    }
};

void CMainFrame::PaletteSetDeleter::operator()(PaletteSet* palettes) const
{
    delete palettes;
}

bool CMainFrame::CreatePalettes()
{
    m_palettes.reset(new PaletteSet);
    for (CFloatingPalette* palette : m_palettes->All())
        if (!palette->Create(this))
            return false;

    for (std::size_t i = 0; i < std::size_t(kPaletteCount); ++i)
        m_palettes->firstPlaces[i] = m_palettes->All()[i]->GetFloatPosition();
    m_palettes->PlaceByFrame(*this);
    // The window takes its place after this (the kept placement, or the desktop's): palettes
    // still at their first places move with it when it is first shown.
    Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
        if (event.IsShown() && m_palettes && !m_palettes->placedOnShow) {
            m_palettes->placedOnShow = true;
            m_palettes->PlaceByFrame(*this);
        }
        event.Skip();
    });

    const ApplicationDefaults& app = AppRecord().app;
    m_palettes->state.Restore(AppSettings(), app.toolDisplay, app.toolSaveLocation);
    m_palettes->dim.RedrawFrame();
    m_palettes->resize.RedrawFrame();
    return true;
}

void CMainFrame::SavePaletteState()
{
    if (!m_palettes)
        return;
    const ApplicationDefaults& app = AppRecord().app;
    m_palettes->state.Save(AppSettings(), app.toolDisplay, app.toolSaveLocation);
}

void CMainFrame::OnActivateApp(wxActivateEvent& event)
{
    if (m_palettes)
        m_palettes->state.OnActivateApp(event.GetActive());
    event.Skip();
}

void CMainFrame::InstallPaletteCommands()
{
    OnCommand(ID_SHOW_HIDE_ALL_PALETTES, [this] {
        if (m_palettes)
            m_palettes->state.ShowHideAll();
    });
    for (const auto& entry : kPaletteCommands) {
        OnCommand(entry.command, [this, palette = entry.palette] {
            if (m_palettes)
                m_palettes->state.Toggle(palette);
        });
        OnUpdate(entry.command, [this, palette = entry.palette](CCmdUI& ui) {
            ui.SetCheck(m_palettes && m_palettes->state.IsVisible(palette) ? 1 : 0);
        });
    }
    // The status bar is shown and hidden from the same menu; the drawing windows take its room.
    OnCommand(kCmdStatusBar, [this] {
        if (wxStatusBar* bar = GetStatusBar()) {
            bar->Show(!bar->IsShown());
            SendSizeEvent();
        }
    });
    OnUpdate(kCmdStatusBar, [this](CCmdUI& ui) {
        const wxStatusBar* bar = GetStatusBar();
        ui.Enable(bar != nullptr);
        ui.SetCheck(bar != nullptr && bar->IsShown() ? 1 : 0);
    });
}

bool CMainFrame::IsPaletteVisible(int palette) const
{
    return m_palettes && m_palettes->state.IsVisible(palette);
}

CFloatingPalette* CMainFrame::GetPalette(int palette) const
{
    if (!m_palettes || palette < 0 || palette >= kPaletteCount)
        return nullptr;
    return m_palettes->All()[static_cast<std::size_t>(palette)];
}

void CMainFrame::SelectTool(int toolId)
{
    if (m_palettes)
        m_palettes->tool.SelectTool(static_cast<UINT>(toolId));
}

void CMainFrame::FocusResizePalette()
{
    if (m_palettes && m_palettes->resize.IsPaletteVisible())
        m_palettes->resize.FocusFirstField();
}

void CMainFrame::OnResizeFieldKillFocus(UINT controlId, const std::string& text)
{
    if (IsBeingDeleted())
        return;
    if (CChildFrame* child = MDIGetActive())
        if (CZandrelView* view = child->GetActiveView())
            view->OnPanelFieldKillFocus(controlId, text);
}

void CMainFrame::SetShowSizeText(int field, const std::string& text)
{
    if (m_palettes)
        m_palettes->showSize.SetFieldText(field, text);
}

void CMainFrame::SetResizeFieldText(UINT controlId, const std::string& text)
{
    if (!m_palettes)
        return;
    if (auto* field = dynamic_cast<wxTextCtrl*>(m_palettes->resize.GetControl(controlId)))
        field->ChangeValue(wxString::FromUTF8(text));
}

std::string CMainFrame::GetResizeFieldText(UINT controlId) const
{
    if (!m_palettes)
        return {};
    if (auto* field = dynamic_cast<wxTextCtrl*>(m_palettes->resize.GetControl(controlId)))
        return field->GetValue().utf8_string();
    return {};
}

void CMainFrame::ShowResizeField(UINT controlId, bool show)
{
    if (!m_palettes)
        return;
    if (wxWindow* field = m_palettes->resize.GetControl(controlId))
        field->Show(show);
}

int CMainFrame::GetDimensionTypeChoice() const
{
    if (!m_palettes || m_palettes->dim.GetChainMode() == nullptr)
        return -1;
    return m_palettes->dim.GetChainMode()->GetSelection();
}
