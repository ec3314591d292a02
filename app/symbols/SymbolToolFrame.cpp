/*
 * Carries a symbol library from its full window into a small floating one and back, handing over
 * ownership each time. SwitchFrom takes the library out of the frame and Build makes the controls,
 * fills the list and shows the window. Choosing an item makes it the library's current symbol, so
 * the choice survives a switch in either direction. Each list item carries its symbol's index in
 * the library, because the sorted position says nothing about it. After SwitchBack m_library is
 * null while the window may still exist, which SwitchBack and SaveModified check for.
 */
#include "app/symbols/SymbolToolFrame.h"

#include "app/MainFrame.h"
#include "app/symbols/SymbolFrame.h"
#include "app/symbols/SymbolLibraryView.h"
#include "app/symbols/SymbolWindowStrings.h"
#include "library/SymbolClipboard.h"
#include "library/SymbolLibraryDoc.h"
#include "platform/text/CodePage.h"
#include "platform/text/StringTable.h"
#include "shapes/QVShape.h"
#include "view/ZandrelView.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

CSymbolToolFrame::CSymbolToolFrame(CMainFrame& mainFrame, std::unique_ptr<CSymbolLibraryDoc> library)
    : m_mainFrame(mainFrame), m_library(std::move(library))
{
}

// Returns null and leaves the frame as it was when it has no library or does not sit in a main
// window.
CSymbolToolFrame* CSymbolToolFrame::SwitchFrom(CSymbolFrame& frame)
{
    CMainFrame* mainFrame = dynamic_cast<CMainFrame*>(wxGetTopLevelParent(&frame));
    if (mainFrame == nullptr || !frame.HasLibrary())
        return nullptr;
    // Read while the old window still stands, as it is closed further down.
    const wxPoint where = frame.GetScreenPosition();
    auto* tool = new CSymbolToolFrame(*mainFrame, frame.ReleaseLibrary());
    if (!tool->Build(where)) {
        tool->Destroy();
        return nullptr;
    }
    // The library went with the tool window: its window closes without asking.
    frame.Close(true);
    return tool;
}

bool CSymbolToolFrame::Build(const wxPoint& screen)
{
    if (!Create(&m_mainFrame, wxString::FromUTF8(m_library->GetTitle()), screen))
        return false;
    m_panel = new wxPanel(GetClientWindow(), wxID_ANY);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* right = new wxBoxSizer(wxVERTICAL);
    m_symbols = new wxChoice(m_panel, 1121, wxDefaultPosition, wxSize(180, -1), 0, nullptr, wxCB_SORT);
    m_units = new wxStaticText(m_panel, 1131, wxEmptyString);
    left->Add(m_symbols, 0, wxEXPAND | wxBOTTOM, 3);
    left->Add(m_units, 0, wxEXPAND);
    m_place = new wxButton(m_panel, 1170, wxString::FromUTF8(LoadString(kIdsSymbolPlace)));
    m_unscaled = new wxCheckBox(m_panel, 1128, wxString::FromUTF8(LoadString(kIdsSymbolUnscaled)));
    m_back = new wxBitmapButton(m_panel, 1168, SymbolSwitchPicture(false));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(m_place, 0, wxRIGHT, 3);
    buttons->Add(m_back, 0);
    right->Add(buttons, 0, wxBOTTOM, 3);
    right->Add(m_unscaled, 0);
    row->Add(left, 1, wxEXPAND | wxALL, 4);
    row->Add(right, 0, wxALL, 4);
    m_panel->SetSizer(row);
    // Asked for after the sizer is set, so that the size comes from the laid out controls.
    const wxSize best = m_panel->GetBestSize();
    SetInnerSize(best.x, best.y);

    m_symbols->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnSelectionChange(); });
    m_place->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Place(); });
    // SwitchBack destroys this window and the button with it, so it is put off until the button's
    // own event handler has returned.
    m_back->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CallAfter([this] { SwitchBack(); }); });
    Bind(wxEVT_CLOSE_WINDOW, &CSymbolToolFrame::OnCloseFrame, this);
    // Needs all the controls above, since it fills the list, the label and the enabled states.
    OnInitialUpdate();
    RecalcLayout();
    Show();
    return true;
}

void CSymbolToolFrame::RecalcLayout()
{
    CCustomMiniFrameWnd::RecalcLayout();
    // m_panel is null until Build has created the window itself, so a layout pass before that does
    // only the base class's part.
    if (m_panel != nullptr) {
        const RECT inner = GetInnerRect();
        m_panel->SetSize(inner.left, inner.top, inner.right - inner.left, inner.bottom - inner.top);
    }
}

void CSymbolToolFrame::OnInitialUpdate()
{
    m_symbols->Clear();
    int chosen = wxNOT_FOUND;
    for (int i = 0; i < m_library->GetSymbolCount(); ++i) {
        CQVShape::InfoStrings info;
        m_library->GetSymbol(i)->m_shape->GetValueStrings(info);
        // The control sorts as it appends, so the library index travels as client data. Symbols
        // "Valve" (0) and "Bolt" (1) are listed as Bolt with 1, then Valve with 0.
        m_symbols->Append(wxString::FromUTF8(ToUtf8(info[0])), reinterpret_cast<void*>(std::intptr_t(i)));
    }
    // A separate pass, because a later Append can shift the position of an item already in the
    // list.
    for (unsigned item = 0; item < m_symbols->GetCount(); ++item)
        if (m_library->GetSymbol(int(reinterpret_cast<std::intptr_t>(m_symbols->GetClientData(item)))) ==
            m_library->GetCurrentSymbol())
            chosen = int(item);
    if (m_symbols->GetCount() > 0)
        m_symbols->SetSelection(chosen == wxNOT_FOUND ? 0 : chosen);
    m_place->Enable(m_library->GetSymbolCount() > 0);
    // SetSelection sends no choice event, so the label and the current symbol are updated by hand.
    // When the first item was chosen for want of a current symbol, this makes it the current one.
    OnSelectionChange();
}

// Without a selection, as in an empty library, the units are blanked and Unscaled is disabled; the
// library's current symbol is left alone.
void CSymbolToolFrame::OnSelectionChange()
{
    const int item = m_symbols->GetSelection();
    if (item == wxNOT_FOUND) {
        m_units->SetLabel(wxEmptyString);
        m_unscaled->Disable();
        return;
    }
    CSymLibEntry* symbol =
        m_library->GetSymbol(int(reinterpret_cast<std::intptr_t>(m_symbols->GetClientData(unsigned(item)))));
    m_library->SetCurrentSymbol(symbol);
    m_units->SetLabel(wxString::FromUTF8(SymbolUnitsText(*symbol)));
    m_unscaled->Enable();
}

// True means that the view has begun placing, not that the symbol is already in the drawing.
bool CSymbolToolFrame::Place()
{
    CChildFrame* child = m_mainFrame.MDIGetActive();
    CZandrelView* view = child != nullptr ? child->GetActiveView() : nullptr;
    const int item = m_symbols->GetSelection();
    if (view == nullptr || view->GetDocument() == nullptr || item == wxNOT_FOUND)
        return false;
    const CSymLibEntry* symbol =
        m_library->GetSymbol(int(reinterpret_cast<std::intptr_t>(m_symbols->GetClientData(unsigned(item)))));
    view->BeginPlaceData(MakeSymbolShapeList(*m_library, *symbol), m_unscaled->GetValue());
    return true;
}

// A second queued click finds m_library null and does nothing. The library moves to the new frame
// before Destroy, so it does not die with this window.
CSymbolFrame* CSymbolToolFrame::SwitchBack()
{
    if (!m_library)
        return nullptr;
    auto* frame = new CSymbolFrame(&m_mainFrame, std::move(m_library));
    Destroy();
    return frame;
}

bool CSymbolToolFrame::SaveModified()
{
    return !m_library || SaveLibraryModified(*m_library, this);
}

void CSymbolToolFrame::OnCloseFrame(wxCloseEvent& event)
{
    // A forced close cannot be vetoed, so it skips the question and any unsaved changes go with
    // the library.
    if (event.CanVeto() && !SaveModified()) {
        event.Veto();
        return;
    }
    Destroy();
}
