/*
 * Builds and runs the form that lists a library's symbols, shows the chosen one's texts, units and
 * picture, and edits it. The list is sorted, so each item carries the symbol's index in the
 * library as client data, and GetSelectedSymbol goes through that index. Changes to the set of
 * symbols go through RefreshList, which rebuilds the items and their indices, and selection
 * changes end in ShowSelectedSymbol, which makes the symbol the library's current one and fills
 * the fields. Menu commands and the context menu share the handlers set up in RegisterCommands.
 */
#include "app/symbols/SymbolLibraryView.h"

#include "app/symbols/SymbolScrollView.h"
#include "app/symbols/SymbolWindowStrings.h"
#include "library/SymbolClipboard.h"
#include "platform/commands/CmdUI.h"
#include "platform/text/CodePage.h"
#include "platform/text/StringTable.h"
#include "platform/wx/WxClipboard.h"
#include "platform/wx/WxCmdUI.h"
#include "platform/wx/WxCodePage.h"
#include "shapes/QVShape.h"
#include "view/CommandIds.h"
#include "view/StringIds.h"

#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/listbox.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

constexpr UINT kStrEnglish = 188;
constexpr UINT kStrMetric = 190;
constexpr UINT kStrFirstEnglishScale = 139;
constexpr UINT kStrFirstMetricScale = 164;
constexpr UINT kStrDatum = 1003;
constexpr UINT kStrDone = 1004;
constexpr std::int32_t kMetricResolution = 28;

} // namespace

wxBitmap SymbolSwitchPicture(bool toToolWindow)
{
    wxBitmap bitmap(16, 16);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(*wxBLACK_PEN);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    if (toToolWindow) {
        // A small window with a drop-down arrow.
        dc.DrawRectangle(1, 3, 14, 10);
        // The end point of a line is not drawn, so 15 ends it at column 14, the last column of the
        // rectangle that starts at 1 and is 14 wide.
        dc.DrawLine(1, 6, 15, 6);
        dc.SetBrush(*wxBLACK_BRUSH);
        const wxPoint arrow[3] = {{9, 8}, {13, 8}, {11, 11}};
        dc.DrawPolygon(3, arrow);
    } else {
        // A window with its form.
        dc.DrawRectangle(1, 1, 14, 14);
        dc.DrawLine(1, 4, 15, 4);
        dc.DrawLine(3, 7, 13, 7);
        dc.DrawLine(3, 10, 13, 10);
    }
    // The bitmap must leave the DC before it is used elsewhere.
    dc.SelectObject(wxNullBitmap);
    return bitmap;
}

// The scale index counts from 1 within the unit system's own run of strings: a metric symbol with
// index 1 gets string 164 + 1 - 1 = 164, an English one with index 3 gets 139 + 3 - 1 = 141.
std::string SymbolUnitsText(const CSymLibEntry& symbol)
{
    const bool metric = symbol.m_resolutionCode == kMetricResolution;
    const UINT scale = (metric ? kStrFirstMetricScale : kStrFirstEnglishScale) + UINT(symbol.m_scaleIndex) - 1;
    return LoadString(metric ? kStrMetric : kStrEnglish) + " " + LoadString(scale);
}

CSymbolLibraryView::CSymbolLibraryView(wxWindow* parent, CSymbolLibraryDoc& library)
    : wxPanel(parent, wxID_ANY), m_library(library), m_clipboard(std::make_unique<CWxClipboard>())
{
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* header = new wxBoxSizer(wxHORIZONTAL);
    m_units = new wxStaticText(this, 1131, wxEmptyString);
    m_unscaled = new wxCheckBox(this, 1128, wxString::FromUTF8(LoadString(kIdsSymbolUnscaled)));
    m_center = new wxButton(this, 1130, wxString::FromUTF8(LoadString(kIdsSymbolCenter)));
    m_toolButton = new wxBitmapButton(this, 1169, SymbolSwitchPicture(true));
    header->Add(m_units, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    header->Add(m_unscaled, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    header->Add(m_center, 0, wxRIGHT, 4);
    header->Add(m_toolButton, 0);
    top->Add(header, 0, wxEXPAND | wxALL, 5);

    auto* middle = new wxBoxSizer(wxHORIZONTAL);
    // Sorted by the control itself, so an item's position says nothing about the symbol's index in
    // the library.
    m_list = new wxListBox(this, 1121, wxDefaultPosition, wxSize(150, 120), 0, nullptr, wxLB_SINGLE | wxLB_SORT);
    middle->Add(m_list, 1, wxEXPAND | wxRIGHT, 5);
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    m_datum = new wxButton(this, 1129, wxString::FromUTF8(LoadString(kStrDatum)));
    m_find = new wxButton(this, 1106, wxString::FromUTF8(LoadString(kIdsSymbolFind)));
    m_rename = new wxButton(this, 1104, wxString::FromUTF8(LoadString(kIdsSymbolRename)));
    buttons->Add(m_datum, 0, wxEXPAND | wxBOTTOM, 4);
    buttons->Add(m_find, 0, wxEXPAND | wxBOTTOM, 4);
    buttons->Add(m_rename, 0, wxEXPAND);
    middle->Add(buttons, 0);
    top->Add(middle, 0, wxEXPAND | wxLEFT | wxRIGHT, 5);

    auto* fields = new wxFlexGridSizer(2, 4, 6);
    fields->AddGrowableCol(1);
    const int ids[5] = {4, 1132, 1133, 1134, 1135};
    for (int i = 0; i < 5; ++i) {
        // The five labels are consecutive strings, and the fields stand in the order of the
        // shape's value strings, the name first. ShowSelectedSymbol and Rename rely on that order.
        const wxString label = wxString::FromUTF8(LoadString(kIdsSymbolNameLabel + UINT(i)));
        fields->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        m_edits[std::size_t(i)] = new wxTextCtrl(this, ids[i], wxEmptyString);
        fields->Add(m_edits[std::size_t(i)], 1, wxEXPAND);
    }
    top->Add(fields, 0, wxEXPAND | wxALL, 5);

    m_picture = new CSymbolScrollView(this, 1136, library);
    m_picture->SetMinSize(wxSize(100, 100));
    top->Add(m_picture, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 5);
    SetSizer(top);

    // Nothing can be edited until OnInitialUpdate fills the list and finds a symbol.
    m_unscaled->Disable();
    m_center->Disable();
    m_find->Disable();
    m_rename->Disable();
    EnableEditing(false);

    m_list->Bind(wxEVT_LISTBOX, [this](wxCommandEvent&) { ShowSelectedSymbol(); });
    m_list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { ToggleDatumMode(); });
    m_datum->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ToggleDatumMode(); });
    // Takes effect only while the picture has a shape. The button is enabled in datum mode alone,
    // by ToggleDatumMode.
    m_center->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (CQVShape* shape = m_picture->GetShape()) {
            shape->SetDatumType(kDatumCentre);
            m_library.SetModifiedFlag(true);
            m_picture->InvalidateRect(nullptr);
            m_picture->Refresh(false);
        }
    });
    m_rename->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Rename(); });
    m_find->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Find(); });
    // Follows the user's typing. ChangeValue sends no text event, so ShowSelectedSymbol sets these
    // two buttons itself.
    m_edits[0]->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        const bool any = !m_edits[0]->GetValue().empty();
        m_rename->Enable(any);
        m_find->Enable(any);
    });
    // The call is queued on the application, with its own copy of the function, because both the
    // button and m_toToolWindow are gone once the form is.
    m_toolButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // After the click is done: the switch takes this form away.
        if (m_toToolWindow)
            wxTheApp->CallAfter([toToolWindow = m_toToolWindow] { toToolWindow(); });
    });
    Bind(wxEVT_CHAR_HOOK, &CSymbolLibraryView::OnCharHook, this);
    Bind(wxEVT_CONTEXT_MENU, &CSymbolLibraryView::OnContextMenu, this);
    RegisterCommands();
    m_library.AddObserver(this);
}

// Needs the library still alive, so the owner of the library destroys this form first.
CSymbolLibraryView::~CSymbolLibraryView()
{
    m_library.RemoveObserver(this);
}

void CSymbolLibraryView::RegisterCommands()
{
    const auto hasSelection = [this](CCmdUI& ui) { ui.Enable(GetSelectedSymbol() != nullptr); };
    OnCommand(kCmdClear, [this] { ClearSelectedSymbol(); });
    OnCommand(kCmdCopy, [this] { CopySelectedSymbol(); });
    // The symbol is removed only when the copy succeeded, so a failed Cut loses nothing.
    OnCommand(kCmdCut, [this] {
        if (CopySelectedSymbol())
            ClearSelectedSymbol();
    });
    OnCommand(kCmdPaste, [this] { PasteSymbol(); });
    OnUpdate(kCmdClear, hasSelection);
    OnUpdate(kCmdCopy, hasSelection);
    OnUpdate(kCmdCut, hasSelection);
    OnUpdate(kCmdPaste, [this](CCmdUI& ui) { ui.Enable(CanPasteSymbol(*m_clipboard)); });
}

void CSymbolLibraryView::OnInitialUpdate(CSymbolLibraryDoc&)
{
    m_list->SetSelection(wxNOT_FOUND);
    RefreshList(true);
}

// Turns the selected item into a library entry through the index in its client data: for a library
// holding Valve, then Pump, the list shows Pump as item 0 with index 1. Null without a selection.
CSymLibEntry* CSymbolLibraryView::GetSelectedSymbol() const
{
    const int item = m_list->GetSelection();
    if (item == wxNOT_FOUND)
        return nullptr;
    const auto index = int(reinterpret_cast<std::intptr_t>(m_list->GetClientData(unsigned(item))));
    return m_library.GetSymbol(index); // out of range: the invalid-argument error
}

void CSymbolLibraryView::EnableEditing(bool enable)
{
    m_datum->Enable(enable);
    m_list->Enable(enable);
    for (wxTextCtrl* edit : m_edits)
        edit->Enable(enable);
}

// Rebuilds every item, as adding or deleting a symbol can shift the library indices the items
// carry. It then selects the library's current symbol, or with false the item before the one
// selected until now.
void CSymbolLibraryView::RefreshList(bool selectCurrent)
{
    // Read before Clear() drops the selection. Deleting item 3 selects item 2 next; deleting item
    // 0, or having no selection, gives 0.
    const int remembered = std::max(0, m_list->GetSelection() - 1);
    m_list->Clear();
    int currentItem = wxNOT_FOUND;
    for (int i = 0; i < m_library.GetSymbolCount(); ++i) {
        const CSymLibEntry* symbol = m_library.GetSymbol(i);
        CQVShape::InfoStrings info;
        symbol->m_shape->GetValueStrings(info);
        const int item = m_list->Append(CodePageToWx(info[0]), reinterpret_cast<void*>(std::intptr_t(i)));
        if (symbol == m_library.GetCurrentSymbol())
            currentItem = item;
    }
    // Appending to a sorted list moves items already placed: find the current one again.
    if (currentItem != wxNOT_FOUND)
        for (unsigned item = 0; item < m_list->GetCount(); ++item)
            if (m_library.GetSymbol(int(reinterpret_cast<std::intptr_t>(m_list->GetClientData(item)))) ==
                m_library.GetCurrentSymbol())
                currentItem = int(item);
    if (m_library.GetSymbolCount() > 0) {
        // Without a current symbol in the list the first item is taken. The limit below keeps the
        // choice inside a list that has become shorter.
        int select = selectCurrent ? (currentItem == wxNOT_FOUND ? 0 : currentItem) : remembered;
        select = std::min(select, int(m_list->GetCount()) - 1);
        m_list->SetSelection(select);
        EnableEditing(true);
        m_edits[0]->SetFocus();
        m_edits[0]->SelectAll();
    } else {
        // An empty library leaves datum mode and lets go of the picture's shape before the fields
        // are cleared and disabled.
        if (!m_normalMode)
            ToggleDatumMode();
        m_picture->SetShape(nullptr);
        for (wxTextCtrl* edit : m_edits)
            edit->ChangeValue(wxEmptyString);
        EnableEditing(false);
    }
    // SetSelection sends no event, so the fields are filled by this call. With an empty list it
    // clears the units text.
    ShowSelectedSymbol();
}

// Brings the form in line with the list's selection. Datum mode always ends here, so it never
// carries over from one symbol to the next.
void CSymbolLibraryView::ShowSelectedSymbol()
{
    if (!m_normalMode)
        ToggleDatumMode();
    CSymLibEntry* symbol = GetSelectedSymbol();
    if (symbol == nullptr) {
        m_units->SetLabel(wxEmptyString);
        m_unscaled->Disable();
        return;
    }
    // The library remembers the choice, which lets RefreshList(true) find the same symbol again
    // after a rebuild.
    m_library.SetCurrentSymbol(symbol);
    CQVShape::InfoStrings info;
    symbol->m_shape->GetValueStrings(info);
    for (std::size_t i = 0; i < info.size(); ++i)
        m_edits[i]->ChangeValue(CodePageToWx(info[i]));
    m_rename->Enable(!info[0].empty());
    m_find->Enable(!info[0].empty());
    m_picture->SetShape(symbol->m_shape);
    m_units->SetLabel(wxString::FromUTF8(SymbolUnitsText(*symbol)));
    m_unscaled->Enable();
    m_edits[0]->SetFocus();
    m_edits[0]->SelectAll();
}

// The one place where the mode changes: the button's label, the Center button and the picture are
// switched together so that they agree. The label names what the next click does, Done while the
// mode is on.
void CSymbolLibraryView::ToggleDatumMode()
{
    m_normalMode = !m_normalMode;
    m_datum->SetLabel(wxString::FromUTF8(LoadString(m_normalMode ? kStrDatum : kStrDone)));
    m_center->Enable(!m_normalMode);
    m_picture->SetDatumMode(!m_normalMode);
}

void CSymbolLibraryView::ClearSelectedSymbol()
{
    CSymLibEntry* symbol = GetSelectedSymbol();
    if (symbol == nullptr)
        return;
    for (int i = 0; i < m_library.GetSymbolCount(); ++i)
        if (m_library.GetSymbol(i) == symbol) {
            // The picture gives up the shape before the library deletes the entry it belongs to.
            m_picture->SetShape(nullptr);
            m_library.DeleteSymbol(i);
            break;
        }
    m_library.SetModifiedFlag(true);
    RefreshList(false);
}

bool CSymbolLibraryView::CopySelectedSymbol()
{
    CSymLibEntry* symbol = GetSelectedSymbol();
    return symbol != nullptr && CopySymbolToClipboard(*m_clipboard, m_library, *symbol);
}

void CSymbolLibraryView::PasteSymbol()
{
    // Only an added symbol needs the list rebuilt. Refused data is reported to the user, and a
    // clipboard with nothing to paste is passed over silently.
    switch (PasteSymbolFromClipboard(*m_clipboard, m_library)) {
    case SymbolPaste::Added:
        RefreshList(true);
        break;
    case SymbolPaste::Refused:
        m_library.UserInteraction().ShowMessage(kStrDamagedShapeData, LoadString(kStrDamagedShapeData));
        break;
    case SymbolPaste::Nothing:
        break;
    }
}

// Writes all the fields back to the shape, not just the name, and converts them to the code page
// the shape's strings use.
void CSymbolLibraryView::Rename()
{
    CSymLibEntry* symbol = GetSelectedSymbol();
    if (symbol == nullptr)
        return;
    CQVShape::InfoStrings info;
    for (std::size_t i = 0; i < info.size(); ++i)
        info[i] = WxToCodePage(m_edits[i]->GetValue());
    symbol->m_shape->SetValueStrings(info);
    m_library.SetModifiedFlag(true);
    const int item = m_list->GetSelection();
    // The library index stays the same under a new name, so it is kept and given to the new item.
    // Deleting and appending is what moves the item to its sorted place, with the list frozen to
    // avoid flicker.
    void* data = m_list->GetClientData(unsigned(item));
    m_list->Freeze();
    m_list->Delete(unsigned(item));
    const int placed = m_list->Append(CodePageToWx(info[0]), data);
    m_list->SetSelection(placed);
    m_list->Thaw();
}

// Selects the first item from the top whose name begins with the typed text, ignoring case: "pu"
// finds "Pump". Without a match the selection and the fields stay as they are.
void CSymbolLibraryView::Find()
{
    const wxString prefix = m_edits[0]->GetValue().Lower();
    for (unsigned item = 0; item < m_list->GetCount(); ++item)
        if (m_list->GetString(item).Lower().StartsWith(prefix)) {
            m_list->SetSelection(int(item));
            ShowSelectedSymbol();
            return;
        }
}

// Moves one item up or down and wraps round: in a list of three, down from item 2 goes to 0 and up
// from item 0 goes to 2. Without a selection, down takes the first item and up the last.
void CSymbolLibraryView::StepSelection(int step)
{
    const int count = int(m_list->GetCount());
    if (count == 0)
        return;
    const int item = m_list->GetSelection();
    int next = 0;
    if (step < 0)
        next = item == wxNOT_FOUND || item == 0 ? count - 1 : item - 1;
    else
        next = item == wxNOT_FOUND || item == count - 1 ? 0 : item + 1;
    m_list->SetSelection(next);
    ShowSelectedSymbol();
}

// The hook sees keys before the focused control, so Up and Down step through the list even while
// the cursor is in a text field. Other keys must be skipped on, or the fields would get no typing.
void CSymbolLibraryView::OnCharHook(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    if ((key == WXK_UP || key == WXK_DOWN) && m_library.GetSymbolCount() > 0 && m_list->GetCount() > 0) {
        StepSelection(key == WXK_UP ? -1 : 1);
        return;
    }
    event.Skip();
}

void CSymbolLibraryView::OnContextMenu(wxContextMenuEvent& event)
{
    wxMenu menu;
    menu.Append(WxIdFromCommand(kCmdCut), wxString::FromUTF8(LoadString(kIdsSymbolCut)));
    menu.Append(WxIdFromCommand(kCmdCopy), wxString::FromUTF8(LoadString(kIdsSymbolCopy)));
    menu.Append(WxIdFromCommand(kCmdPaste), wxString::FromUTF8(LoadString(kIdsSymbolPaste)));
    menu.Enable(WxIdFromCommand(kCmdCut), GetSelectedSymbol() != nullptr);
    menu.Enable(WxIdFromCommand(kCmdCopy), GetSelectedSymbol() != nullptr);
    menu.Enable(WxIdFromCommand(kCmdPaste), CanPasteSymbol(*m_clipboard));
    // The menu returns the choice instead of sending a command event, so it is run here through
    // the handlers of RegisterCommands. A dismissed menu matches none of the three ids and does
    // nothing.
    const int chosen = GetPopupMenuSelectionFromUser(menu, ScreenToClient(event.GetPosition()));
    if (chosen == WxIdFromCommand(kCmdCut) || chosen == WxIdFromCommand(kCmdCopy) ||
        chosen == WxIdFromCommand(kCmdPaste))
        if (const std::optional<UINT> command = CommandFromWxId(chosen))
            RunCommand(*command);
}
