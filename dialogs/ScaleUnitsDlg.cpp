/*
 * Lets the user set a drawing's units, scale, angle display and dimension standard, working on a
 * CScaleUnitsModel until OK. Handlers that change the model follow one cycle: ReadEdits copies the
 * controls into the model, the model applies the choice, and ShowModel writes the result back. OK
 * validates the edits into a ScaleUnitsSettings and passes that to the drawing. The install
 * function at the end plugs the dialog into two hooks, one for ordinary use and one for imports,
 * which differ in the importMode flag.
 */
#include "dialogs/ScaleUnitsDlg.h"

#include "dialogs/DimStandardDlg.h"
#include "dimensions/units/ScaleUnitsSettings.h"
#include "document/DocUserInteraction.h"
#include "document/ForeignFormats.h"
#include "platform/text/StringTable.h"
#include "platform/wx/DialogButtons.h"
#include "platform/wx/WxStringTable.h"
#include "view/models/LayoutDialogs.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

constexpr int kPlacesLabel = 1126;
constexpr int kAnglePlacesLabel = 1015;
constexpr int kUnitsToCircleLabel = 1180;
constexpr int kScaleUnitsApply = 3;
// First of five consecutive string ids, 492 to 496, that name the entries of the places lists.
constexpr UINT kFirstPlacesText = 492;

wxString Utf8(const std::string& text)
{
    return wxString::FromUTF8(text);
}

// Set replaces the old entries and drops the selection, so the selection has to be made
// afterwards. wxChoice sends no event for either, so refilling a list from ShowModel does not run
// the choice handlers again.
void Fill(wxChoice* choice, const std::vector<std::string>& entries, int selection)
{
    wxArrayString texts;
    for (const std::string& entry : entries)
        texts.Add(Utf8(entry));
    choice->Set(texts);
    choice->SetSelection(selection);
}

// ChangeValue, unlike SetValue, sends no text event. Leaving an equal text alone keeps the caret
// and selection where the user has them.
void SetText(wxTextCtrl* edit, const std::string& text)
{
    if (edit->GetValue() != Utf8(text))
        edit->ChangeValue(Utf8(text));
}

} // namespace

CScaleUnitsDlg::CScaleUnitsDlg(wxWindow* parent, CZandrelDoc& document, bool importMode)
    : wxDialog(parent, wxID_ANY, LoadWxString(12200)), m_document(document), m_model(document, importMode),
      m_importMode(importMode)
{
    using M = CScaleUnitsModel;
    auto* fields = new wxBoxSizer(wxVERTICAL);

    auto* systemRow = new wxBoxSizer(wxHORIZONTAL);
    wxRadioButton* systems[2] = {};
    systemRow->Add(
        RadioRow(this, {}, {{M::kEnglish, LoadWxString(12209)}, {M::kMetric, LoadWxString(12210)}}, systems),
        0, wxRIGHT, 12);
    // The order follows the pairs given to RadioRow: English first, then metric.
    m_english = systems[0];
    m_metric = systems[1];
    m_hideMetric = new wxCheckBox(this, M::kHideMetric, LoadWxString(12201));
    systemRow->Add(m_hideMetric);
    fields->Add(systemRow, 0, wxBOTTOM, 8);

    auto* grid = new wxFlexGridSizer(2, 6, 8);
    grid->Add(new wxStaticText(this, wxID_ANY, LoadWxString(10019)), 0, wxALIGN_CENTER_VERTICAL);
    m_units = new wxChoice(this, M::kUnitsList);
    grid->Add(m_units, 1, wxEXPAND);
    m_placesLabel = new wxStaticText(this, kPlacesLabel, LoadWxString(12202));
    grid->Add(m_placesLabel, 0, wxALIGN_CENTER_VERTICAL);
    m_places = new wxChoice(this, M::kPlaces);
    grid->Add(m_places, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, LoadWxString(12203)), 0, wxALIGN_CENTER_VERTICAL);
    m_scales = new wxChoice(this, M::kScaleList);
    grid->Add(m_scales, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, LoadWxString(12204)), 0, wxALIGN_CENTER_VERTICAL);
    auto* ratio = new wxBoxSizer(wxHORIZONTAL);
    m_left = new wxTextCtrl(this, M::kLeftTerm, "", wxDefaultPosition, wxSize(70, -1));
    m_right = new wxTextCtrl(this, M::kRightTerm, "", wxDefaultPosition, wxSize(70, -1));
    ratio->Add(m_left);
    ratio->Add(new wxStaticText(this, wxID_ANY, " : "), 0, wxALIGN_CENTER_VERTICAL);
    ratio->Add(m_right);
    ratio->Add(new wxButton(this, kScaleUnitsApply, LoadWxString(10016)), 0, wxLEFT, 6);
    grid->Add(ratio);
    fields->Add(grid, 0, wxEXPAND | wxBOTTOM, 8);

    auto* angles = new wxStaticBoxSizer(wxVERTICAL, this, LoadWxString(12205));
    const wxString names[] = {LoadWxString(12211), LoadWxString(12212), LoadWxString(12213),
                              LoadWxString(12214)};
    for (int i = 0; i < 4; ++i) {
        // The three degree displays have consecutive ids from kDecimalDegrees on; the user-defined
        // one has an id of its own. The index i, not the id, is what the handlers and ShowModel
        // use.
        const int id = i < 3 ? M::kDecimalDegrees + i : M::kUserDefined;
        m_angleDisplays[std::size_t(i)] = new wxRadioButton(
            angles->GetStaticBox(), id, names[i], wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        angles->Add(m_angleDisplays[std::size_t(i)], 0, wxBOTTOM, 2);
    }
    auto* angleRow = new wxBoxSizer(wxHORIZONTAL);
    m_unitsToCircleLabel = new wxStaticText(angles->GetStaticBox(), kUnitsToCircleLabel, LoadWxString(12206));
    m_unitsToCircle =
        new wxTextCtrl(angles->GetStaticBox(), M::kUnitsToCircle, "", wxDefaultPosition, wxSize(70, -1));
    m_anglePlacesLabel = new wxStaticText(angles->GetStaticBox(), kAnglePlacesLabel, LoadWxString(12202));
    m_anglePlaces = new wxChoice(angles->GetStaticBox(), M::kAnglePlaces);
    angleRow->Add(m_unitsToCircleLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    angleRow->Add(m_unitsToCircle, 0, wxRIGHT, 12);
    angleRow->Add(m_anglePlacesLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    angleRow->Add(m_anglePlaces);
    angles->Add(angleRow, 0, wxTOP, 4);
    fields->Add(angles, 0, wxEXPAND | wxBOTTOM, 8);

    auto* standard = new wxBoxSizer(wxHORIZONTAL);
    standard->Add(new wxStaticText(this, wxID_ANY, LoadWxString(12207)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
                  6);
    m_standardName = new wxStaticText(this, M::kStandardName, "");
    standard->Add(m_standardName, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_status = new wxStaticText(this, M::kStatus, "");
    standard->Add(m_status, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    m_customStandard = new wxButton(this, M::kCustomStandard, LoadWxString(12208));
    m_customStandard->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // The dialog's own copy of the standard; the drawing takes it with the other settings.
        ReadEdits();
        CDimStandardDlg dialog(m_model.standard, this);
        if (dialog.ShowModal() == wxID_OK)
            ShowModel();
    });
    standard->Add(m_customStandard);
    fields->Add(standard);

    std::vector<std::string> places;
    for (UINT i = 0; i < 5; ++i)
        places.push_back(LoadString(kFirstPlacesText + i));
    // The list index is the value itself: choosing the third entry stores 2 in places. These two
    // lists are filled only here; ShowModel merely shows or hides them, so later changes to the
    // selection come from the user.
    Fill(m_places, places, m_model.places);
    // The angle list has one entry fewer, so anglePlaces runs from 0 to 3 where places runs from 0
    // to 4.
    places.pop_back();
    Fill(m_anglePlaces, places, m_model.anglePlaces);
    m_hideMetric->SetValue(m_model.hideMetricUnits);

    m_english->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
        ReadEdits();
        m_model.ClickEnglish();
        ShowModel();
    });
    m_metric->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
        ReadEdits();
        m_model.ClickMetric();
        ShowModel();
    });
    m_units->Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) {
        ReadEdits();
        m_model.ChooseUnits(e.GetSelection());
        ShowModel();
    });
    m_scales->Bind(wxEVT_CHOICE, [this](wxCommandEvent& e) {
        ReadEdits();
        m_model.ChooseScale(e.GetSelection());
        ShowModel();
    });
    // The index is captured by value, since the handler runs long after the loop has ended.
    // Indexes 0 to 2 are passed on as the angle display; 3 selects user-defined units.
    for (int i = 0; i < 4; ++i)
        m_angleDisplays[std::size_t(i)]->Bind(wxEVT_RADIOBUTTON, [this, i](wxCommandEvent&) {
            ReadEdits();
            if (i < 3)
                m_model.ChooseAngleDisplay(i);
            else
                m_model.ChooseUserDefinedUnits();
            ShowModel();
        });
    // The button is not kept in a member: its command event travels up to the dialog and is caught
    // here by id.
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnApply(); }, kScaleUnitsApply);

    SetSizer(WithOkCancelColumn(this, fields, "OK"));
    // ShowModel fills the lists and hides what does not apply, so it must come before Fit, which
    // sizes the dialog to what is shown.
    ShowModel();
    Fit();
}

// Brings into the model what the user may have changed without a handler running: the texts, the
// check box and the two places lists. It must run before any model call followed by ShowModel, or
// those edits are lost.
void CScaleUnitsDlg::ReadEdits()
{
    m_model.leftText = m_left->GetValue().utf8_string();
    m_model.rightText = m_right->GetValue().utf8_string();
    m_model.unitsToCircleText = m_unitsToCircle->GetValue().utf8_string();
    m_model.hideMetricUnits = m_hideMetric->GetValue();
    // GetSelection gives wxNOT_FOUND (-1) when nothing is selected; the model then gets 0.
    m_model.places = std::max(0, m_places->GetSelection());
    m_model.anglePlaces = std::max(0, m_anglePlaces->GetSelection());
}

void CScaleUnitsDlg::OnApply()
{
    ReadEdits();
    if (const std::optional<DialogMessage> message = m_model.Apply())
        AppUserInteraction().ShowMessage(message->id, message->text);
    // Runs after a message too, so the controls show what the model holds in either case.
    ShowModel();
}

// One-way refresh from model to controls. Setting a radio button, list or text here sends no
// event, so it can be called from inside the handlers. The state of the Hide Metric box and the
// places selections are not written back, only their visibility.
void CScaleUnitsDlg::ShowModel()
{
    (m_model.IsEnglish() ? m_english : m_metric)->SetValue(true);
    Fill(m_units, m_model.GetUnitsList(), m_model.GetUnitsSelection());
    Fill(m_scales, m_model.GetScaleList(), m_model.GetScaleSelection());
    SetText(m_left, m_model.leftText);
    SetText(m_right, m_model.rightText);
    m_hideMetric->Show(m_model.IsHideMetricShown());
    m_placesLabel->Show(m_model.ArePlacesShown());
    m_places->Show(m_model.ArePlacesShown());

    const int display = m_model.GetAngleDisplay();
    // A negative display is user-defined and selects button 3; otherwise 0, 1 and 2 select their
    // own button and anything higher selects button 2.
    m_angleDisplays[std::size_t(display < 0 ? 3 : std::min(display, 2))]->SetValue(true);
    SetText(m_unitsToCircle, m_model.unitsToCircleText);
    m_unitsToCircle->Show(m_model.IsUnitsToCircleShown());
    m_unitsToCircleLabel->Show(m_model.IsUnitsToCircleShown());
    m_anglePlaces->Show(m_model.AreAnglePlacesShown());
    m_anglePlacesLabel->Show(m_model.AreAnglePlacesShown());

    m_standardName->SetLabel(Utf8(m_model.GetStandardName()));
    m_status->SetLabel(Utf8(m_model.GetStatusText()));
    // Controls were shown, hidden and relabelled, so the sizers must place them again.
    Layout();
}

bool CScaleUnitsDlg::TransferDataFromWindow()
{
    ReadEdits();
    ScaleUnitsSettings settings;
    // Validate either fills settings or returns a message. Returning false after the message keeps
    // the dialog open for a correction.
    if (const std::optional<DialogMessage> message = m_model.Validate(settings)) {
        AppUserInteraction().ShowMessage(message->id, message->text);
        return false;
    }
    // The call stands left of || so that it runs for an import as well; swapped, an import would
    // skip it. A refusal then gives false || true, so an import still closes with OK.
    m_applied = CScaleUnitsModel::ApplyToDrawing(m_document, settings) || m_importMode;
    // EndModal is queued until the OK handling that called this method has returned; false alone
    // would leave the dialog open.
    if (!m_applied)
        // The drawing refused (its message was shown); the opener puts it back.
        CallAfter([this] { EndModal(wxID_CANCEL); });
    return m_applied;
}

void InstallScaleUnitsDialog()
{
    ScaleUnitsDialog() = [](CZandrelDoc& document) {
        CScaleUnitsDlg dialog(AppTopWindow(), document, false);
        // ShowModal has to come first, because Applied is set while OK is being handled.
        return dialog.ShowModal() == wxID_OK && dialog.Applied();
    };
    // Opening a DWG or DXF file asks first for the new drawing's scale, "Automatic" chosen.
    ForeignFormats().importScaleDialog = [](CZandrelDoc& document) {
        CScaleUnitsDlg dialog(AppTopWindow(), document, true);
        return dialog.ShowModal() == wxID_OK && dialog.Applied();
    };
}
