/*
 * Runs the layer setup window: a list drawn by the program itself, next to controls that rename,
 * add, flag, scale, reorder, merge and delete the layers of one drawing. RefreshLayers asks the
 * chooser which drawing that is; m_drawing is null when there is none, and the handlers then do
 * nothing. The list holds copies of the names and visibility, so handlers that change layers
 * refill it with FillList. UpdateControls then sets the other controls from the selected rows and
 * the caret row. Selecting rows from code does not notify the dialog, so the handlers call
 * UpdateControls themselves where the pick may have changed.
 */
#include "dialogs/LayerSetupDlg.h"

#include "document/ZandrelDoc.h"
#include "platform/wx/WxStringTable.h"
#include "view/controls/ControlPaint.h"
#include "view/layers/LayerSetupModel.h"

#include "platform/drawing/DC.h"
#include "platform/drawing/FontEngine.h"
#include "platform/drawing/Graphics.h"
#include "platform/text/CodePage.h"
#include "platform/text/StringTable.h"
#include "platform/wx/WxCmdUI.h"
#include "view/CommandIds.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr UINT IDS_SETUP_TITLE = 650;
constexpr UINT IDS_SETUP_TITLE_NONE = 651;
// Used for drawing and for finding the clicked row alike, so the two must go on sharing it. The
// list's initial height is eight rows, 144 pixels.
constexpr int kLayerRowHeight = 18;

wxCheckBoxState CheckState(int check)
{
    return check == kChecked ? wxCHK_CHECKED : check == kIndeterminate ? wxCHK_UNDETERMINED : wxCHK_UNCHECKED;
}

// Whether a top-level window of the program other than `self` is the active one.
bool OtherWindowActive(const wxWindow* self)
{
    for (wxWindow* window : wxTopLevelWindows) {
        // The toolkit's list holds plain window pointers, while IsActive belongs to
        // wxTopLevelWindow.
        auto* top = dynamic_cast<wxTopLevelWindow*>(window);
        if (top != nullptr && top != self && top->IsActive())
            return true;
    }
    return false;
}

} // namespace

// ---- list ----

CLayerListBox::CLayerListBox(wxWindow* parent, wxWindowID id)
    : CSurfaceWindow(parent, id, wxDefaultPosition, wxSize(220, 8 * kLayerRowHeight),
                     wxBORDER_SUNKEN | wxWANTS_CHARS)
{
    Bind(wxEVT_LEFT_DOWN, &CLayerListBox::OnClick, this);
    // The second press of a double click comes as this event instead of another button-down, so
    // the row is picked here before the callback acts on it.
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& e) {
        OnClick(e);
        if (onDoubleClick)
            onDoubleClick();
    });
}

int CLayerListBox::RowHeight() const
{
    return kLayerRowHeight;
}

// The two vectors run in parallel, one entry per layer, and the drawing code indexes both by row.
// Selected rows past the new end are dropped and the caret pulled back: going from five layers to
// three, rows 3 and 4 go and a caret on 4 moves to 2. An empty list leaves the caret at -1. Rows
// that still exist stay selected.
void CLayerListBox::SetLayers(std::vector<std::string> names, std::vector<bool> visible, int active)
{
    m_names = std::move(names);
    m_visible = std::move(visible);
    m_active = active;
    const int count = GetCount();
    m_selected.erase(std::remove_if(m_selected.begin(), m_selected.end(), [&](int r) { return r >= count; }),
                     m_selected.end());
    if (m_caret >= count)
        m_caret = count - 1;
    InvalidateRect(nullptr);
    Refresh(false);
}

// A row outside the list selects nothing, though the caret and anchor still take its number.
// onSelectionChange is not called; that is for the user's clicks.
void CLayerListBox::SelectOnly(int row)
{
    m_selected.clear();
    if (row >= 0 && row < GetCount())
        m_selected.push_back(row);
    m_caret = row;
    m_anchor = row;
    InvalidateRect(nullptr);
    Refresh(false);
}

void CLayerListBox::OnClick(wxMouseEvent& event)
{
    SetFocus();
    // Rows are counted from the window's top, so y = 40 falls in row 2. A click below the last row
    // leaves the selection alone.
    const int row = event.GetY() / kLayerRowHeight;
    if (row < 0 || row >= GetCount())
        return;
    // The anchor stays where it is on a Shift click, so the range can be drawn again from the same
    // row: with the anchor on 1, a click on 4 selects 1 to 4 and a following click on 2 selects 1
    // and 2. With Ctrl held as well, the range is added to what was selected, and the search keeps
    // a row from going in twice.
    if (event.ShiftDown() && m_anchor >= 0) {
        if (!event.ControlDown())
            m_selected.clear();
        for (int r = std::min(m_anchor, row); r <= std::max(m_anchor, row); ++r)
            if (std::find(m_selected.begin(), m_selected.end(), r) == m_selected.end())
                m_selected.push_back(r);
    } else if (event.ControlDown()) {
        auto at = std::find(m_selected.begin(), m_selected.end(), row);
        if (at != m_selected.end())
            m_selected.erase(at);
        else
            m_selected.push_back(row);
        m_anchor = row;
    } else {
        m_selected = {row};
        m_anchor = row;
    }
    // Clicks add rows in any order; readers of the selection get them ascending, so 3 followed by
    // 1 becomes 1, 3.
    std::sort(m_selected.begin(), m_selected.end());
    // The caret follows the click even when Ctrl has just taken the row out of the selection.
    m_caret = row;
    InvalidateRect(nullptr);
    Refresh(false);
    // Called last, so the listener sees the finished selection and caret.
    if (onSelectionChange)
        onSelectionChange();
}

void CLayerListBox::OnDraw(CDC* dc)
{
    const wxSize client = GetClientSize();
    dc->FillSolidRect(RECT{0, 0, client.x, client.y}, GetSysColor(COLOR_WINDOW));
    LOGFONTA lf{};
    lf.lfHeight = -12;
    lf.lfWeight = 400;
    std::strncpy(lf.lfFaceName, "Segoe UI", sizeof(lf.lfFaceName) - 1);
    const int h = kLayerRowHeight;
    for (int i = 0; i < GetCount(); ++i) {
        const int top = i * h;
        const bool selected = std::find(m_selected.begin(), m_selected.end(), i) != m_selected.end();
        const COLORREF back = GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
        const COLORREF text = selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : RGB(0, 0, 0);
        dc->FillSolidRect(RECT{0, top, client.x, top + h}, back);
        const SIZE size = CFontEngine::Shared().GetTextExtentUtf8(lf, m_names[std::size_t(i)]);
        {
            // The graphics object lives for the text alone and is gone before the marker is drawn
            // on the same device context. The text starts one row height from the left, which
            // leaves a square for the marker.
            CGraphics g(*dc);
            g.DrawString(m_names[std::size_t(i)], lf, GpPointF{float(h), float(top + (h - size.cy) / 2)},
                         CGpSolidBrush(ColorRefToARGB(text, 255)));
        }
        // The marker: an arrow for the active layer, a dot for other visible ones.
        const int mx = (h - 9) / 2;
        const int my = top + (h - 8) / 2;
        if (i == m_active) {
            CBrush brush(text);
            CPen pen(PS_SOLID, 1, text);
            CBrush* oldBrush = dc->SelectObject(&brush);
            CPen* oldPen = dc->SelectObject(&pen);
            POINT arrow[] = {{mx, my}, {mx + 8, my + 4}, {mx, my + 8}};
            dc->Polygon(arrow, 3);
            // The old pen and brush go back before the local ones are destroyed, since a GDI
            // object must not be deleted while it is selected.
            dc->SelectObject(oldPen);
            dc->SelectObject(oldBrush);
        } else if (m_visible[std::size_t(i)]) {
            dc->FillSolidRect(RECT{mx + 2, my + 2, mx + 7, my + 7}, text);
        }
        if (i == m_caret && HasFocus()) {
            CPen pen(PS_DOT, 1, text);
            CPen* oldPen = dc->SelectObject(&pen);
            // Without the empty brush the rectangle would fill the row and cover its text.
            dc->SelectStockObject(NULL_BRUSH);
            dc->Rectangle(0, top, client.x, top + h);
            dc->SelectObject(oldPen);
        }
    }
}

// ---- dialog ----

CLayerSetupDlg::CLayerSetupDlg(wxWindow* parent, DrawingChooser chooser)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8(LoadString(IDS_SETUP_TITLE_NONE)), wxDefaultPosition,
               wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      m_chooser(std::move(chooser))
{
    m_list = new CLayerListBox(this, kListId);
    // Makes Enter in the field arrive as a text event, which is bound to the rename below.
    m_name = new wxTextCtrl(this, kNameId, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    m_editLayer = new wxButton(this, kEditLayerId, LoadWxString(11750));
    m_rename = new wxButton(this, kRenameId, LoadWxString(11751));
    m_add = new wxButton(this, kAddId, LoadWxString(11752));
    // The third state shows that the selected layers differ.
    m_hidden =
        new wxCheckBox(this, kHiddenId, LoadWxString(11753), wxDefaultPosition, wxDefaultSize, wxCHK_3STATE);
    m_grayed =
        new wxCheckBox(this, kGrayedId, LoadWxString(11754), wxDefaultPosition, wxDefaultSize, wxCHK_3STATE);
    m_scale = new wxChoice(this, kScaleId);
    m_arrange = new wxButton(this, kArrangeId, LoadWxString(11755));
    m_merge = new wxButton(this, kMergeId, LoadWxString(11756));
    m_delete = new wxButton(this, kDeleteId, LoadWxString(11757));
    m_close = new wxButton(this, wxID_CLOSE, LoadWxString(10022));
    m_rename->SetDefault();

    auto* right = new wxBoxSizer(wxVERTICAL);
    for (wxWindow* w : std::initializer_list<wxWindow*>{m_editLayer, m_rename, m_add, m_hidden, m_grayed,
                                                        m_scale, m_arrange, m_merge, m_delete})
        right->Add(w, 0, wxEXPAND | wxBOTTOM, 4);
    right->AddStretchSpacer();
    right->Add(m_close, 0, wxEXPAND | wxTOP, 8);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(m_list, 1, wxEXPAND | wxBOTTOM, 4);
    left->Add(m_name, 0, wxEXPAND);
    auto* all = new wxBoxSizer(wxHORIZONTAL);
    all->Add(left, 1, wxEXPAND | wxALL, 8);
    all->Add(right, 0, wxEXPAND | wxTOP | wxBOTTOM | wxRIGHT, 8);
    SetSizerAndFit(all);

    m_list->onSelectionChange = [this] { UpdateControls(); };
    m_list->onDoubleClick = [this] { OnEditLayer(); };
    m_editLayer->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnEditLayer(); });
    m_rename->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRename(); });
    m_name->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { OnRename(); });
    m_add->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); });
    m_hidden->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnFlag(true); });
    m_grayed->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnFlag(false); });
    m_scale->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnScale(); });
    // The menu opens only after the button's own event is finished, as it runs an event loop of
    // its own.
    m_arrange->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { CallAfter([this] { OnArrange(); }); });
    m_merge->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnMerge(); });
    m_delete->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); });
    m_close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Close(); });
    // This event reaches the dialog before the control with the focus, which lets the arrow keys
    // move through the layers while the name field is being edited.
    Bind(wxEVT_CHAR_HOOK, &CLayerSetupDlg::OnCharHook, this);
    Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& e) {
        e.Skip();
        // The reload waits until the activation has been dealt with, as it may itself move the
        // focus.
        if (e.GetActive() && !m_busy)
            CallAfter([this] { RefreshLayers(); });
    });
    // Closing destroys the window; the main window forgets it then.
    Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Destroy(); });
    RefreshLayers();
}

// Arrange and Close are not looked up here; their ids give null like an unknown one.
wxButton* CLayerSetupDlg::GetButton(int id) const
{
    switch (id) {
    case kEditLayerId:
        return m_editLayer;
    case kRenameId:
        return m_rename;
    case kAddId:
        return m_add;
    case kMergeId:
        return m_merge;
    case kDeleteId:
        return m_delete;
    default:
        return nullptr;
    }
}

// The Close button is left out, so the window can still be closed when there is no drawing.
// m_enabled lets RefreshLayers switch the controls back on only after such a spell.
void CLayerSetupDlg::EnableAll(bool enable)
{
    for (wxWindow* w : std::initializer_list<wxWindow*>{m_add, m_arrange, m_delete, m_editLayer, m_grayed,
                                                        m_hidden, m_list, m_name, m_merge, m_rename, m_scale})
        w->Enable(enable);
    m_enabled = enable;
}

void CLayerSetupDlg::RefreshIfInactive()
{
    // Only while another window of the program is active: on GTK the dialog's own pop-ups (the
    // scale list, the Arrange menu) take the activation while they are up, and a reload then
    // would move the selection to the active layer under the user's choice.
    if (!IsActive() && OtherWindowActive(this))
        RefreshLayers();
}

// The chooser gets the drawing worked on so far and returns the one to use now, or null. The
// earlier pointer is only compared afterwards, never followed.
void CLayerSetupDlg::RefreshLayers()
{
    CZandrelDoc* const shown = m_drawing;
    m_drawing = m_chooser ? m_chooser(m_drawing) : nullptr;
    if (m_drawing != shown)
        m_listedActive = -1; // another drawing's list starts on its active layer
    if (m_drawing == nullptr) {
        SetTitle(wxString::FromUTF8(LoadString(IDS_SETUP_TITLE_NONE)));
        m_name->ChangeValue(wxString());
        m_list->SetLayers({}, {}, -1);
        m_scale->Clear();
        // No drawing has units of -1, so the scale list is filled again when the next one arrives.
        m_scaleUnits = -1;
        EnableAll(false);
        return;
    }
    SetTitle(wxString::FromUTF8(FormatLayerMessage(IDS_SETUP_TITLE, {ToUtf8(m_drawing->GetTitle())})));
    const int units = m_drawing->IsEnglishUnits() ? 1 : 0;
    // The texts depend on the units alone, so the list is rebuilt only when these change.
    if (units != m_scaleUnits) {
        m_scale->Clear();
        for (const std::string& text : LayerScaleTexts(units == 1))
            m_scale->Append(wxString::FromUTF8(text));
        m_scaleUnits = units;
    }
    if (!m_enabled)
        EnableAll(true);
    FillList(true);
    UpdateControls();
}

// Needs a drawing. With `keep` false the pick always goes to the active row, and callers wanting
// another row select it afterwards.
void CLayerSetupDlg::FillList(bool keep)
{
    std::vector<std::string> names;
    std::vector<bool> visible;
    for (int i = 0; i < m_drawing->GetLayerCount(); ++i) {
        names.push_back(m_drawing->GetLayer(i).m_name);
        visible.push_back(!m_drawing->GetLayer(i).m_hidden);
    }
    // Has to be read before SetLayers replaces the rows. Say rows 0 and 2 of three are picked and
    // layer 1 is active: if a layer is renamed, both stay picked; if layer 2 becomes active, only
    // row 2 is.
    const bool sameCount = m_list->GetCount() == int(names.size());
    const int active = m_drawing->GetActiveLayerIndex();
    const bool activeMoved = active != m_listedActive;
    m_listedActive = active;
    m_list->SetLayers(std::move(names), std::move(visible), active);
    // The user's rows stay picked while the layers change under them; the highlight goes to
    // the active row only when another layer has become the active one.
    if (keep && sameCount && !activeMoved)
        return;
    m_list->SelectOnly(active);
}

void CLayerSetupDlg::UpdateControls()
{
    if (m_drawing == nullptr)
        return;
    const LayerSetupControls c =
        ComputeLayerSetupControls(*m_drawing, m_list->GetSelectedRows(), m_list->GetCaret());
    m_merge->Enable(c.merge);
    m_rename->Enable(c.rename);
    m_editLayer->Enable(c.rename);
    m_name->Enable(c.nameEdit);
    m_hidden->Enable(c.hiddenEnabled);
    m_grayed->Enable(c.grayedEnabled);
    m_hidden->Set3StateValue(CheckState(c.hidden));
    m_grayed->Set3StateValue(CheckState(c.grayed));
    // Kept for OnFlag, which needs the state from before the click.
    m_boxStates[0] = c.hidden;
    m_boxStates[1] = c.grayed;
    // ChangeValue sends no text event. It replaces whatever stands in the field, so a name typed
    // but not yet applied is lost here.
    m_name->ChangeValue(wxString::FromUTF8(c.name));
    m_scale->Enable(c.scaleEnabled);
    // A position the list does not have shows as no choice.
    m_scale->SetSelection(c.scalePosition >= 0 && c.scalePosition < int(m_scale->GetCount()) ? c.scalePosition
                                                                                             : wxNOT_FOUND);
    if (c.nameEdit) {
        m_name->SelectAll();
        // A refresh can come while another window is in use, and must not pull the focus away from
        // it.
        if (IsActive())
            m_name->SetFocus();
    }
}

// Works on the caret row and not on the whole selection. The layer is made visible along with
// becoming active, and FillList then moves the highlight to it if another layer was active before.
void CLayerSetupDlg::OnEditLayer()
{
    const int row = m_list->GetCaret();
    if (m_drawing == nullptr || row < 0 || row >= m_drawing->GetLayerCount())
        return;
    m_drawing->SetActiveLayer(row);
    m_drawing->GetLayer(row).m_hidden = false;
    m_drawing->NotifyLayersChanged();
    FillList(true);
    UpdateControls();
}

void CLayerSetupDlg::OnRename()
{
    const int row = m_list->GetCaret();
    // One name cannot serve several layers, so a multiple selection is refused.
    if (m_drawing == nullptr || m_list->GetSelectedRows().size() > 1)
        return;
    // On any other result the list and the typed text stay as they are.
    if (RenameLayer(*m_drawing, row, m_name->GetValue().utf8_string(), *this) == LayerRenameResult::Renamed)
        FillList(true);
}

void CLayerSetupDlg::OnAdd()
{
    if (m_drawing == nullptr)
        return;
    m_drawing->AddLayer();
    FillList(false);
    // The new layer is the last row. The list must already hold it, as SelectOnly would select
    // nothing for a row past the end.
    m_list->SelectOnly(m_drawing->GetLayerCount() - 1);
    UpdateControls();
    m_drawing->NotifyLayersChanged();
}

void CLayerSetupDlg::OnFlag(bool hidden)
{
    if (m_drawing == nullptr)
        return;
    wxCheckBox* box = hidden ? m_hidden : m_grayed;
    // The box has already changed itself on the click: the state it showed before decides.
    int& shown = m_boxStates[hidden ? 0 : 1];
    const int after = ToggleSetupFlag(*m_drawing, m_list->GetSelectedRows(), hidden, shown);
    // Saved as the starting point of the next click. The box is set outright too, since the state
    // it gave itself on the click need not be the one the layers now have.
    shown = after;
    box->Set3StateValue(CheckState(after));
    FillList(true);
}

void CLayerSetupDlg::OnScale()
{
    const int row = m_list->GetCaret();
    if (m_drawing == nullptr || row < 0 || row >= m_drawing->GetLayerCount())
        return;
    // When the scale is not taken, the choice goes back to the layer's own. Layers count scales
    // from 1 and the list from 0, so index 3 selects entry 2, and an index of 0 selects none.
    if (!SetSetupScale(*m_drawing, row, m_scale->GetSelection(), *this)) {
        const int index = m_drawing->GetLayer(row).m_scaleIndex;
        m_scale->SetSelection(index >= 1 && index <= int(m_scale->GetCount()) ? index - 1 : wxNOT_FOUND);
    }
}

void CLayerSetupDlg::OnArrange()
{
    // This runs some time after the click, so the drawing and the button are looked at again.
    if (m_drawing == nullptr || !m_arrange->IsEnabled())
        return;
    wxMenu menu;
    // The four arrange commands have consecutive ids, and their menu texts are loaded under the
    // same numbers.
    for (UINT id = ID_BRING_TO_FRONT; id <= ID_BRING_TO_FRONT + 3; ++id)
        menu.Append(WxIdFromCommand(id), wxString::FromUTF8(LoadString(id)));
    const int chosen = GetPopupMenuSelectionFromUser(menu, ScreenToClient(wxGetMousePosition()));
    const std::optional<UINT> command = CommandFromWxId(chosen);
    const int row = m_list->GetCaret();
    // A menu closed without a choice gives no command.
    if (!command || row < 0 || row >= m_drawing->GetLayerCount())
        return;
    const int to = ArrangeTarget(*command, row, m_drawing->GetLayerCount());
    if (to == row)
        return;
    m_drawing->MoveLayer(row, to);
    FillList(false);
    // The highlight goes along with the moved layer, so a further Arrange acts on the same one.
    m_list->SelectOnly(to);
    UpdateControls();
    m_drawing->NotifyLayersChanged();
}

void CLayerSetupDlg::OnMerge()
{
    if (m_drawing == nullptr)
        return;
    if (MergeSetupLayers(*m_drawing, m_list->GetSelectedRows(), *this)) {
        // Merging changes the row numbers, so the old selection means nothing any more and the
        // active layer is picked instead. When nothing was merged, the selection stays.
        FillList(false);
        UpdateControls();
    }
}

void CLayerSetupDlg::OnDelete()
{
    if (m_drawing == nullptr)
        return;
    if (DeleteSetupLayers(*m_drawing, m_list->GetSelectedRows(), *this)) {
        FillList(false);
        // After a deletion the first row is picked, whichever layer is active.
        m_list->SelectOnly(0);
        UpdateControls();
    }
}

void CLayerSetupDlg::OnCharHook(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    // Escape closes the dialog, as its close button does (not while a message of its own is up).
    if (key == WXK_ESCAPE && !m_busy) {
        Close();
        return;
    }
    // The arrows are used up here, whichever control has the focus; without a drawing or any
    // layers they pass on like other keys.
    if ((key == WXK_UP || key == WXK_DOWN) && m_list->GetCount() > 0 && m_drawing != nullptr) {
        m_list->SelectOnly(ArrowKeyRow(key == WXK_UP, m_list->GetCaret(), m_list->GetCount()));
        UpdateControls();
        return;
    }
    event.Skip();
}
