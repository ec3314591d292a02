/*
 * Shows an angle, a direction and a centre choice, and carries the edits back into a
 * CRotateOptionsModel. The constructor asks the model how many angle fields there are and what
 * they hold; TransferDataFromWindow writes the controls back on OK, after which the caller reads
 * GetModel.
 */
#include "dialogs/RotateOptionsDlg.h"

#include "platform/wx/DialogButtons.h"
#include "platform/wx/WxStringTable.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

constexpr int kFieldIds[] = {1100, 1101, 1102};
constexpr int kClockwise = 1103;
constexpr int kAboutIds[] = {1104, 1105, 1106};

} // namespace

CRotateOptionsDlg::CRotateOptionsDlg(wxWindow* parent, Fixed angle, int angleDisplay, int decimals)
    : wxDialog(parent, wxID_ANY, LoadWxString(12150)), m_model(angle, angleDisplay, decimals)
{
    auto* fields = new wxBoxSizer(wxVERTICAL);
    auto* angleRow = new wxBoxSizer(wxHORIZONTAL);
    angleRow->Add(new wxStaticText(this, wxID_ANY, LoadWxString(10020)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
                  6);
    // Degrees, then the minute and second marks after their fields.
    static const char* const kMarks[] = {"\xC2\xB0", "'", "\""};
    // One decimal field is wider (90) than the separate degree, minute and second fields (48).
    const bool decimal = m_model.GetFieldCount() == 1 && angleDisplay <= 0;
    for (int i = 0; i < m_model.GetFieldCount(); ++i) {
        m_fields[std::size_t(i)] =
            new wxTextCtrl(this, kFieldIds[i], wxString::FromUTF8(m_model.GetFieldText(i)), wxDefaultPosition,
                           wxSize(decimal ? 90 : 48, -1));
        angleRow->Add(m_fields[std::size_t(i)]);
        // With angleDisplay 0 the single field is followed by the degree sign; with a negative one
        // it stands without a mark. With several fields, field i takes kMarks[i], so field 1 gets
        // the minute mark.
        if (!decimal || angleDisplay == 0)
            angleRow->Add(new wxStaticText(this, wxID_ANY, wxString::FromUTF8(kMarks[i])), 0,
                          wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 3);
    }
    fields->Add(angleRow, 0, wxBOTTOM, 8);
    m_clockwise = new wxCheckBox(this, kClockwise, LoadWxString(12151));
    fields->Add(m_clockwise, 0, wxBOTTOM, 8);
    fields->Add(new wxStaticText(this, wxID_ANY, LoadWxString(12152)), 0, wxBOTTOM, 4);
    const wxString kAbout[] = {LoadWxString(12154), LoadWxString(12155), LoadWxString(12156)};
    for (int i = 0; i < 3; ++i) {
        // Only the first button carries wxRB_GROUP, which makes the three one exclusive group.
        m_about[std::size_t(i)] = new wxRadioButton(this, kAboutIds[i], kAbout[i], wxDefaultPosition,
                                                    wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        fields->Add(m_about[std::size_t(i)], 0, wxBOTTOM, 2);
    }
    m_about[0]->SetValue(true);
    SetSizerAndFit(WithOkCancelColumn(this, fields, LoadWxString(12153)));
    m_fields[0]->SetFocus();
    m_fields[0]->SelectAll();
}

bool CRotateOptionsDlg::TransferDataFromWindow()
{
    // Only fields the model counted were created; the other entries of m_fields stay null, so the
    // loop must stop at GetFieldCount.
    for (int i = 0; i < m_model.GetFieldCount(); ++i)
        m_model.SetFieldText(i, m_fields[std::size_t(i)]->GetValue().utf8_string());
    m_model.clockwise = m_clockwise->GetValue();
    // The index of the checked button is the value stored, so the order of kAboutIds and kAbout is
    // part of the model's meaning.
    for (int i = 0; i < 3; ++i)
        if (m_about[std::size_t(i)]->GetValue())
            m_model.about = i;
    return true;
}
