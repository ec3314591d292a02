/*
 * Builds two modal dialogs over dimension formats and keeps their controls in step with a model.
 * The handlers of the leader, text display and tolerance choices read the controls into the
 * model's shown format, let the model react, then show the model again, so values and enabled
 * states it changes reach the window. CDimFormatControls keeps the common controls in a map by id,
 * and each dialog places its own controls around them. The caller's data is written only from the
 * OK handlers, through the model's Apply after a last read. The install function at the end hooks
 * both dialogs up.
 */
#include "dialogs/DimFormatDlg.h"

#include "dialogs/DimStandardDlg.h"
#include "platform/text/CodePage.h"
#include "platform/wx/DialogButtons.h"
#include "platform/wx/WxStringTable.h"
#include "view/controls/NumberEdit.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

using F = CDimFormatFields;

// The entries are UTF-8. Their order matters, since the callers work with the index of the
// selected entry and not with its text.
wxChoice* NewChoice(wxWindow* parent, int id, const std::vector<std::string>& entries)
{
    wxArrayString texts;
    for (const std::string& entry : entries)
        texts.Add(wxString::FromUTF8(entry));
    return new wxChoice(parent, id, wxDefaultPosition, wxDefaultSize, texts);
}

// The control must be a wxChoice, as the cast is not checked. SetSelection sends no choice event,
// so filling a choice does not run its handler.
void Select(wxWindow* control, int index)
{
    auto* choice = static_cast<wxChoice*>(control);
    if (choice->GetSelection() != index)
        choice->SetSelection(index);
}

// With nothing selected this is wxNOT_FOUND, which is -1. Read therefore stores max(0, -1), which
// is 0, while the choice handlers pass the index on as it is.
int Selected(wxWindow* control)
{
    return static_cast<wxChoice*>(control)->GetSelection();
}

// SetValue sends no wxEVT_CHECKBOX, so a box set from the model does not count as a change by the
// user.
void SetCheck(wxWindow* control, bool on)
{
    static_cast<wxCheckBox*>(control)->SetValue(on);
}

bool Checked(wxWindow* control)
{
    return static_cast<wxCheckBox*>(control)->GetValue();
}

// The heading, the type row, the format's controls, one more control and OK / Cancel.
void LayOut(wxDialog* dialog, const wxString& headingText, wxWindow* type, wxSizer* controls, wxWindow* below)
{
    auto* heading = new wxStaticText(dialog, wxID_ANY, headingText);
    // Bold() returns a changed copy of the font, so it has to be set on the text again. This comes
    // before the fit below, which measures the heading.
    heading->SetFont(heading->GetFont().Bold());
    auto* typeRow = new wxBoxSizer(wxHORIZONTAL);
    typeRow->Add(new wxStaticText(dialog, wxID_ANY, LoadWxString(11150)), 0,
                 wxALIGN_CENTER_VERTICAL | wxRIGHT, dialog->FromDIP(8));
    typeRow->Add(type, 0, wxALIGN_CENTER_VERTICAL);
    const int border = dialog->FromDIP(10);
    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(heading, 0, wxLEFT | wxRIGHT | wxTOP, border);
    all->Add(typeRow, 0, wxALL, border);
    all->Add(controls, 0, wxLEFT | wxRIGHT, border);
    all->Add(below, 0, wxALL, border);
    all->Add(CreateOkCancelRow(dialog), 0, wxEXPAND | wxALL, border);
    // The dialog takes over this sizer and the ones nested in it, including the controls sizer
    // passed in. The size is worked out here, so every row must have been added before.
    dialog->SetSizerAndFit(all);
}

} // namespace

// ---- The shared controls ----------------------------------------------------------------------

CDimFormatControls::CDimFormatControls(wxDialog* dialog, CDimFormatFields& model) : m_dialog(dialog), m_model(model)
{
    // The ids serve both as window ids and as keys of m_controls, and the model's IsEnabled is
    // asked with the same ids.
    const std::pair<int, wxString> checks[] = {{F::kTextCentred, LoadWxString(11155)},
                                               {F::kTextFramed, LoadWxString(11156)},
                                               {F::kWitnessLines, LoadWxString(11157)},
                                               {F::kArrowsInside, LoadWxString(11158)}};
    for (const auto& [id, text] : checks)
        m_controls[id] = new wxCheckBox(dialog, id, text);
    const std::pair<int, wxString> combos[] = {{F::kTextDisplay, LoadWxString(11159)},
                                               {F::kLeader, LoadWxString(11160)},
                                               {F::kSymbol, LoadWxString(11161)},
                                               {F::kTolerance, LoadWxString(11162)}};
    for (const auto& [id, text] : combos) {
        // The label is filed under the id of its control, though its own window id is wxID_ANY.
        // That lets Show enable or grey out the pair with one id.
        m_labels[id] = new wxStaticText(dialog, wxID_ANY, text);
        m_controls[id] = NewChoice(dialog, id, F::Choices(id));
    }
    const std::pair<int, wxString> fields[] = {{F::kTolerance1, LoadWxString(11163)},
                                               {F::kTolerance2, LoadWxString(11164)}};
    for (const auto& [id, text] : fields) {
        m_labels[id] = new wxStaticText(dialog, wxID_ANY, text);
        m_controls[id] = new CNumberEdit(dialog, id, wxDefaultPosition, dialog->FromDIP(wxSize(80, -1)));
        // 113 and 114: the unit texts after the fields.
        m_controls[id + 2] = new wxStaticText(dialog, id + 2, "");
    }
}

// Arranges the controls the constructor made. The returned sizer belongs to nobody until the
// caller adds it to another one, and it can be built only once, since a window sits in one sizer
// at a time.
wxSizer* CDimFormatControls::MakeLayout(wxSizer* extraRows)
{
    const wxSize gap = m_dialog->FromDIP(wxSize(8, 4));
    auto* checks = new wxGridSizer(2, gap);
    for (int id : {F::kTextCentred, F::kTextFramed, F::kWitnessLines, F::kArrowsInside})
        checks->Add(m_controls[id]);
    auto* grid = new wxFlexGridSizer(3, gap);
    for (int id : {F::kTextDisplay, F::kLeader, F::kSymbol, F::kTolerance, F::kTolerance1, F::kTolerance2}) {
        grid->Add(m_labels[id], 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(m_controls[id], 0, wxEXPAND);
        // The grid has three columns: label, control and unit. Rows without a unit get an empty
        // spacer, or the next label would slide into the third column.
        if (id == F::kTolerance1 || id == F::kTolerance2)
            grid->Add(m_controls[id + 2], 0, wxALIGN_CENTER_VERTICAL);
        else
            grid->AddSpacer(0);
    }
    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(checks, 0, wxBOTTOM, gap.y * 2);
    // Set Tool Defaults passes null here, as it has no rows of its own.
    if (extraRows != nullptr)
        all->Add(extraRows, 0, wxBOTTOM, gap.y * 2);
    all->Add(grid);
    return all;
}

// Gives null for an id that was not added. It uses find because operator[] would insert a null
// entry, which the loop in Show would then call Enable on.
wxWindow* CDimFormatControls::Get(int id) const
{
    const auto at = m_controls.find(id);
    return at == m_controls.end() ? nullptr : at->second;
}

// Takes over every shared control, also the disabled ones. The lookups with operator[] rely on the
// constructor having made a control for each of these ids.
void CDimFormatControls::Read()
{
    DimFormat& shown = m_model.shown;
    shown.textCentred = Checked(m_controls[F::kTextCentred]);
    shown.textFramed = Checked(m_controls[F::kTextFramed]);
    shown.witnessLines = Checked(m_controls[F::kWitnessLines]);
    shown.arrowsInside = Checked(m_controls[F::kArrowsInside]);
    // An empty combo box reads as the first entry.
    shown.textDisplay = std::int16_t(std::max(0, Selected(m_controls[F::kTextDisplay])));
    shown.leader = std::int16_t(std::max(0, Selected(m_controls[F::kLeader])));
    shown.radiusDiameterSymbol = std::int16_t(std::max(0, Selected(m_controls[F::kSymbol])));
    shown.tolerance = std::int16_t(std::max(0, Selected(m_controls[F::kTolerance])));
    shown.tolerance1 = static_cast<CNumberEdit*>(m_controls[F::kTolerance1])->GetDouble();
    shown.tolerance2 = static_cast<CNumberEdit*>(m_controls[F::kTolerance2])->GetDouble();
}

// Without fill only the enabled states are refreshed, which is what a handler needs while the user
// is typing in a field.
void CDimFormatControls::Show(bool fill)
{
    const DimFormat& shown = m_model.shown;
    if (fill) {
        SetCheck(m_controls[F::kTextCentred], shown.textCentred);
        SetCheck(m_controls[F::kTextFramed], shown.textFramed);
        SetCheck(m_controls[F::kWitnessLines], shown.witnessLines);
        SetCheck(m_controls[F::kArrowsInside], shown.arrowsInside);
        Select(m_controls[F::kTextDisplay], shown.textDisplay);
        Select(m_controls[F::kLeader], shown.leader);
        Select(m_controls[F::kSymbol], shown.radiusDiameterSymbol);
        Select(m_controls[F::kTolerance], shown.tolerance);
        const std::pair<int, double> tolerances[] = {{F::kTolerance1, shown.tolerance1},
                                                     {F::kTolerance2, shown.tolerance2}};
        for (const auto& [id, value] : tolerances) {
            auto* field = static_cast<CNumberEdit*>(m_controls[id]);
            // Precision, value and unit text are all asked from the model on each fill, so they
            // follow the format now shown.
            field->SetPrecision(m_model.GetTolerancePrecision());
            field->SetDouble(value);
            static_cast<wxStaticText*>(m_controls[id + 2])->SetLabel(wxString::FromUTF8(m_model.GetToleranceUnit()));
        }
    }
    // This covers every control in the map, so controls put in through Add are enabled here too.
    // Their values are not filled above; the dialog that added them has to do that.
    for (const auto& [id, control] : m_controls)
        control->Enable(m_model.IsEnabled(id));
    for (const auto& [id, label] : m_labels)
        label->Enable(m_model.IsEnabled(id));
}

// ---- Set Tool Defaults ------------------------------------------------------------------------

CDimFormatDlg::CDimFormatDlg(int type, int unitSystem, std::array<DimFormat, 3>& formats, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, LoadWxString(11151)), m_formats(formats), m_model(type, unitSystem, formats),
      m_controls(this, m_model)
{
    m_type = NewChoice(this, F::kType, F::Choices(F::kType));
    m_revert = new wxCheckBox(this, F::kRevert, LoadWxString(10018));
    LayOut(this, LoadWxString(11165), m_type, m_controls.MakeLayout(nullptr), m_revert);

    // The first fill comes before the handlers are bound, so nothing it sends can be taken for a
    // change by the user.
    m_type->SetSelection(m_model.GetType());
    ShowModel(true);

    m_type->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        // The controls still hold the values of the old type at this point. They have to be read
        // before ChooseType, because ShowModel then overwrites them.
        m_controls.Read();
        m_model.ChooseType(m_type->GetSelection());
        ShowModel(true);
    });
    // Binds one choice to the model method that carries its consequences for other controls. The
    // inner lambda copies id and choose, since both are gone once the constructor returns.
    const auto choice = [this](int id, void (CDimFormatModel::*choose)(int)) {
        GetControl(id)->Bind(wxEVT_CHOICE, [this, id, choose](wxCommandEvent&) {
            m_controls.Read();
            (m_model.*choose)(Selected(GetControl(id)));
            ShowModel(true);
        });
    };
    choice(F::kLeader, &CDimFormatModel::ChooseLeader);
    choice(F::kTextDisplay, &CDimFormatModel::ChooseTextDisplay);
    choice(F::kTolerance, &CDimFormatModel::ChooseTolerance);
    const auto changed = [this](wxCommandEvent&) {
        // Filling a number field can send a text event. Without this test, such an event from the
        // first tolerance would read the old text of the second one back into the model before it
        // was filled.
        if (m_filling)
            return;
        m_controls.Read();
        m_model.ControlsChanged();
        // Typing goes on: the fields keep their text.
        ShowModel(false);
    };
    for (int id : {F::kTextCentred, F::kTextFramed, F::kWitnessLines, F::kArrowsInside})
        GetControl(id)->Bind(wxEVT_CHECKBOX, changed);
    GetControl(F::kSymbol)->Bind(wxEVT_CHOICE, changed);
    for (int id : {F::kTolerance1, F::kTolerance2})
        GetControl(id)->Bind(wxEVT_TEXT, changed);
    m_revert->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
        // Only ticking the box acts on the model. Clearing it leaves the format alone, and the
        // next ShowModel sets the box from IsRevertChecked again.
        if (!m_revert->GetValue())
            return;
        m_controls.Read();
        m_model.Revert();
        ShowModel(true);
    });
    Bind(wxEVT_BUTTON, &CDimFormatDlg::OnOK, this, wxID_OK);
}

// The type choice and the revert box are members of this dialog and not in the shared map, so they
// are answered first. An unknown id gives null.
wxWindow* CDimFormatDlg::GetControl(int id) const
{
    if (id == F::kType)
        return m_type;
    if (id == F::kRevert)
        return m_revert;
    return m_controls.Get(id);
}

void CDimFormatDlg::ShowModel(bool fill)
{
    // The flag must be cleared on every way out. A return between here and the end would leave the
    // changed handler ignoring the user's input from then on.
    m_filling = true;
    if (m_type->GetSelection() != m_model.GetType())
        m_type->SetSelection(m_model.GetType());
    m_controls.Show(fill);
    m_revert->SetValue(m_model.IsRevertChecked());
    m_revert->Enable(m_model.IsEnabled(F::kRevert));
    m_filling = false;
}

void CDimFormatDlg::OnOK(wxCommandEvent& event)
{
    m_controls.Read();
    m_model.Apply(m_formats);
    // Skipping passes the click on to wxDialog's own handling, which closes the dialog with
    // wxID_OK. Without it the dialog would stay open.
    event.Skip();
}

// ---- Edit Selected Dimension ------------------------------------------------------------------

CEditDimFormatDlg::CEditDimFormatDlg(DimFormat& format, DimStandard& standard,
                                     const std::vector<std::string>& snapGridNames, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, LoadWxString(11151)), m_format(format), m_standard(standard),
      m_model(format, standard,
              [&snapGridNames] {
                  // The conversion to UTF-8 works on a copy, so the caller's names stay as they
                  // are. The lambda is called on the spot, so its reference does not outlive the
                  // argument.
                  std::vector<std::string> names = snapGridNames;
                  for (std::string& name : names)
                      name = ToUtf8(name);
                  return names;
              }()),
      m_controls(this, m_model)
{
    const wxSize gap = FromDIP(wxSize(8, 4));
    auto* extra = new wxFlexGridSizer(2, gap);
    extra->Add(new wxStaticText(this, wxID_ANY, LoadWxString(11152)), 0, wxALIGN_CENTER_VERTICAL);
    m_roundOff = NewChoice(this, F::kRoundOff, m_model.GetRoundOffChoices());
    // Once in the map, the round-off choice is enabled by Show and found by GetControl. Its value
    // is handled by Read and ShowModel of this dialog.
    m_controls.Add(F::kRoundOff, m_roundOff);
    extra->Add(m_roundOff, 0, wxEXPAND);
    m_labelShown = new wxCheckBox(this, F::kLabelShown, LoadWxString(11153));
    m_label = new wxTextCtrl(this, F::kLabel, "", wxDefaultPosition, FromDIP(wxSize(120, -1)));
    m_controls.Add(F::kLabelShown, m_labelShown);
    m_controls.Add(F::kLabel, m_label);
    extra->Add(m_labelShown, 0, wxALIGN_CENTER_VERTICAL);
    extra->Add(m_label, 0, wxEXPAND);

    auto* standards = new wxButton(this, F::kStandards, LoadWxString(11154));
    // The type is a fixed text here, where the other dialog has a choice in its place.
    LayOut(this, LoadWxString(11166),
           new wxStaticText(this, F::kType, wxString::FromUTF8(m_model.GetTypeName())),
           m_controls.MakeLayout(extra), standards);
    ShowModel(true);

    // The check boxes, the symbol, the tolerance fields and the label have no handler in this
    // dialog. What is entered there reaches the model with the Read of the next such choice or of
    // OK.
    const auto choice = [this](int id, void (CDimFormatFields::*choose)(int)) {
        GetControl(id)->Bind(wxEVT_CHOICE, [this, id, choose](wxCommandEvent&) {
            Read();
            (m_model.*choose)(Selected(GetControl(id)));
            ShowModel(true);
        });
    };
    choice(F::kLeader, &CDimFormatFields::ChooseLeader);
    choice(F::kTextDisplay, &CDimFormatFields::ChooseTextDisplay);
    choice(F::kTolerance, &CDimFormatFields::ChooseTolerance);
    m_roundOff->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { m_roundOffChosen = true; });
    // The standard dialog writes into the model's standard, and only on its own OK, so its result
    // needs no check. Apply in OnOK takes it on to the caller.
    standards->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        CEditDimStandardDlg dialog(m_model.standard, this);
        dialog.ShowModal();
    });
    Bind(wxEVT_BUTTON, &CEditDimFormatDlg::OnOK, this, wxID_OK);
}

wxWindow* CEditDimFormatDlg::GetControl(int id) const
{
    return m_controls.Get(id);
}

void CEditDimFormatDlg::Read()
{
    m_controls.Read();
    if (m_roundOffChosen)
        m_model.shown.roundOff = std::int16_t(std::max(0, m_roundOff->GetSelection()));
    m_model.shown.labelShown = m_labelShown->GetValue();
    // Turns the UTF-8 text back into the encoding of the model's label, the reverse of the ToUtf8
    // in ShowModel.
    m_model.shown.label = FromUtf8(m_label->GetValue().utf8_string());
}

void CEditDimFormatDlg::ShowModel(bool fill)
{
    if (fill) {
        // With five entries, a stored 7 shows entry 0. Reading that back would turn 7 into 0,
        // which is why Read waits for m_roundOffChosen.
        const int roundOff = m_model.shown.roundOff;
        // A step the layer's scale does not offer shows as none and stays as it is unless chosen.
        m_roundOff->SetSelection(roundOff >= 0 && roundOff < int(m_roundOff->GetCount()) ? roundOff : 0);
        m_labelShown->SetValue(m_model.shown.labelShown);
        m_label->ChangeValue(wxString::FromUTF8(ToUtf8(m_model.shown.label)));
    }
    m_controls.Show(fill);
}

void CEditDimFormatDlg::OnOK(wxCommandEvent& event)
{
    Read();
    // The mask is kept in a member so that it can be fetched after ShowModal returns. It stays 0
    // if the dialog is cancelled.
    m_mask = m_model.Apply(m_format, m_standard);
    event.Skip();
}

// Run this before the hooks are used. Each call makes its dialog on the stack, so the references
// to the caller's formats are held only while it is open.
void InstallDimensionFormatDialogs()
{
    DimFormatsDialog() = [](wxWindow* parent, std::int16_t unitSystem, std::array<DimFormat, 3>& formats,
                            int type) {
        CDimFormatDlg dialog(type, unitSystem, formats, parent);
        return dialog.ShowModal() == wxID_OK;
    };
    EditDimFormatDialog() = [](wxWindow* parent, const std::vector<std::string>& snapGridNames,
                               DimFormat& format, DimStandard& standard, std::uint16_t& mask) {
        CEditDimFormatDlg dialog(format, standard, snapGridNames, parent);
        // On cancel the caller's mask is left untouched, so it means something only when the
        // result is true.
        if (dialog.ShowModal() != wxID_OK)
            return false;
        mask = dialog.GetChangeMask();
        return true;
    };
}
