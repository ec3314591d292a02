/*
 * Builds the move dialog's controls and passes what they hold to m_model, which keeps the mode,
 * the copy flag and the target layer. SetRelative puts the model and the controls in the same
 * mode, ShowValues writes the model's values into the edits, and Typed reads the edits back. Apply
 * hands the typed values to the model together with the view, while closing with wxID_OK only
 * records them in m_choice for the opener.
 */
#include "dialogs/MoveObjectDlg.h"

#include "platform/text/StringTable.h"
#include "platform/wx/DialogButtons.h"
#include "platform/wx/WxStringTable.h"
#include "view/ZandrelView.h"
#include "view/controls/NumberEdit.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

namespace {

constexpr int kMoveXEdit = 1062;
constexpr int kMoveYEdit = 1063;
constexpr int kAbsoluteRadio = 1101;
constexpr int kRelativeRadio = 1102;
// Also the base of the layer menu's command ids, which ChooseLayer subtracts to get the layer's
// index.
constexpr int kLayerButton = 1103;
constexpr int kCopy = 1104;
constexpr int kApplyButton = 1173;
constexpr int kApplyReverseButton = 1174;
constexpr int kStrX = 785;
constexpr int kStrY = 786;
constexpr int kStrDX = 787;
constexpr int kStrDY = 788;

} // namespace

CMoveObjectDlg::CMoveObjectDlg(wxWindow* parent, CZandrelView& view, const LongPoint& origin)
    : wxDialog(parent, wxID_ANY, LoadWxString(11900)), m_view(view),
      m_model(origin, CMoveObjectModel::ActiveLayerOf(view.GetDocument()))
{
    const CZandrelDoc* document = view.GetDocument();
    auto* fields = new wxBoxSizer(wxVERTICAL);
    wxRadioButton* modes[2] = {};
    fields->Add(RadioRow(this, {},
                         {{kAbsoluteRadio, LoadWxString(11906)}, {kRelativeRadio, LoadWxString(11907)}},
                         modes),
                0, wxBOTTOM, 8);
    m_absolute = modes[0];
    m_relative = modes[1];
    // SetValue sends no wxEVT_RADIOBUTTON, so the mode itself is set by the SetRelative call at
    // the end.
    m_absolute->SetValue(true);
    auto* grid = new wxFlexGridSizer(2, 6, 6);
    m_xLabel = new wxStaticText(this, 1060, "");
    m_yLabel = new wxStaticText(this, 1061, "");
    m_x = new CNumberEdit(this, kMoveXEdit, wxDefaultPosition, wxSize(110, -1));
    m_y = new CNumberEdit(this, kMoveYEdit, wxDefaultPosition, wxSize(110, -1));
    for (CNumberEdit* edit : {m_x, m_y})
        edit->SetDocument(view.GetShapeDocument());
    grid->Add(m_xLabel, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_x);
    grid->Add(m_yLabel, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_y);
    fields->Add(grid, 0, wxBOTTOM, 8);
    m_copy = new wxCheckBox(this, kCopy, LoadWxString(11901));
    fields->Add(m_copy, 0, wxBOTTOM, 8);
    auto* layerRow = new wxBoxSizer(wxHORIZONTAL);
    layerRow->Add(new wxStaticText(this, wxID_ANY, LoadWxString(11902)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
                  6);
    const std::string activeName =
        CMoveObjectModel::LayerName(document, CMoveObjectModel::ActiveLayerOf(document)).value_or("");
    m_layer = new wxButton(this, kLayerButton, wxString::FromUTF8(activeName));
    // The null test comes first because the next operand dereferences the document; without a
    // document the button is disabled.
    m_layer->Enable(document != nullptr && CMoveObjectModel::CanChooseLayer(*document));
    layerRow->Add(m_layer);
    fields->Add(layerRow);

    auto* buttons = new wxBoxSizer(wxVERTICAL);
    auto* apply = new wxButton(this, kApplyButton, LoadWxString(10016));
    m_reverse = new wxButton(this, kApplyReverseButton, LoadWxString(11903));
    // wxID_OK gets wxDialog's own handling, which calls TransferDataFromWindow before closing.
    // wxID_CANCEL closes without that call, so m_choice keeps its initial value, and nothing here
    // takes back moves already applied.
    auto* close = new wxButton(this, wxID_OK, LoadWxString(11904));
    auto* done = new wxButton(this, wxID_CANCEL, LoadWxString(11905));
    close->SetDefault();
    for (wxButton* b : {close, apply, m_reverse, done})
        buttons->Add(b, 0, wxEXPAND | wxBOTTOM, 4);
    auto* all = new wxBoxSizer(wxHORIZONTAL);
    all->Add(fields, 1, wxALL, 10);
    all->Add(buttons, 0, wxALL, 10);
    SetSizerAndFit(all);

    Bind(
        wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { SetRelative(false); }, kAbsoluteRadio);
    Bind(
        wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { SetRelative(true); }, kRelativeRadio);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { PopUpLayers(); }, kLayerButton);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { Apply(false); }, kApplyButton);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { Apply(true); }, kApplyReverseButton);
    // Comes last because it writes to both labels, both edits and m_reverse, which must exist by
    // then.
    SetRelative(false);
}

// Values typed but not applied are lost on a switch, since ShowValues overwrites both edits from
// the model. It therefore runs after the model has changed mode.
void CMoveObjectDlg::SetRelative(bool relative)
{
    m_model.SetRelative(relative);
    m_xLabel->SetLabel(wxString::FromUTF8(LoadString(relative ? kStrDX : kStrX)));
    m_yLabel->SetLabel(wxString::FromUTF8(LoadString(relative ? kStrDY : kStrY)));
    // At least 30 pixels wide so the fields line up; a wider label ("X(X):") widens its column.
    for (wxStaticText* label : {m_xLabel, m_yLabel})
        label->SetMinSize(wxSize(std::max(30, label->GetBestSize().x), -1));
    GrowToFitLabels(this);
    m_reverse->Enable(relative);
    ShowValues();
}

void CMoveObjectDlg::ShowValues()
{
    const LongPoint shown = m_model.GetShown();
    m_x->SetFixedValue(CNumberField::kLength, shown.x);
    m_y->SetFixedValue(CNumberField::kLength, shown.y);
}

// Both edits are committed before their values are read; Apply and TransferDataFromWindow both
// read the edits through this method.
LongPoint CMoveObjectDlg::Typed()
{
    m_x->Commit();
    m_y->Commit();
    return {m_x->GetFixedValue(), m_y->GetFixedValue()};
}

void CMoveObjectDlg::PopUpLayers()
{
    CZandrelDoc* document = m_view.GetDocument();
    if (document == nullptr)
        return;
    wxMenu menu;
    for (const CMoveObjectModel::LayerItem& item : CMoveObjectModel::LayerMenu(*document)) {
        menu.Append(item.command, wxString::FromUTF8(item.name));
        menu.Enable(item.command, item.enabled);
    }
    // Waits for the user and returns the picked id, or wxID_NONE when the menu is dismissed, which
    // leaves the layer as it was.
    const int chosen = GetPopupMenuSelectionFromUser(menu);
    if (chosen != wxID_NONE)
        ChooseLayer(chosen);
}

void CMoveObjectDlg::ChooseLayer(int command)
{
    // Command 1105 gives 1105 - 1103 = index 2. An index without a layer name changes neither the
    // model nor the button's label, so the two stay in step.
    const int index = command - kLayerButton;
    const std::optional<std::string> name = CMoveObjectModel::LayerName(m_view.GetDocument(), index);
    if (!name)
        return;
    m_model.SetTargetLayer(index);
    m_layer->SetLabel(wxString::FromUTF8(*name));
}

void CMoveObjectDlg::Apply(bool reverse)
{
    m_model.copy = m_copy->GetValue();
    m_model.Apply(m_view, Typed(), reverse);
    // In absolute mode the edits are refreshed from the model after the move. In relative mode the
    // typed offset stays, so a second click uses it again.
    if (!m_model.IsRelative())
        ShowValues();
}

bool CMoveObjectDlg::TransferDataFromWindow()
{
    // Moves nothing itself: the opener gets the offset, the copy flag and the layer, and has to
    // carry out this last move.
    m_choice = {m_model.ReadOffset(Typed()), m_copy->GetValue(), m_model.GetTargetLayer()};
    return true;
}
