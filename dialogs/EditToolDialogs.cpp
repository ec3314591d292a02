/*
 * Asks for the options of four drawing commands in modal dialogs. The constructors set the radio
 * buttons and length fields from the current options, and on OK wxDialog calls
 * TransferDataFromWindow, which reads them back; returning false there keeps the dialog open.
 * Three dialogs write into a context they hold by reference, while the one for extending keeps its
 * answer in itself for the caller to fetch. InstallEditToolDialogs puts functions that run these
 * dialogs into the hooks through which the commands ask.
 */
#include "dialogs/EditToolDialogs.h"

#include "platform/system/UserInteraction.h"
#include "platform/wx/DialogButtons.h"
#include "platform/wx/WxStringTable.h"
#include "tools/ChamferContext.h"
#include "tools/FilletContext.h"
#include "tools/TrimContext.h"
#include "view/controls/NumberEdit.h"
#include "view/models/EditToolDialogs.h"

#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

// Reads a length field; false (with a beep and the focus back on it) when it is not positive.
bool TakePositiveLength(CNumberEdit* edit, Fixed* out)
{
    // Commit has to come before the value is read, so that an entry still being typed counts.
    edit->Commit();
    const Fixed value = edit->GetFixedValue();
    // On refusal *out is left as it was, and the selected text lets the user type over the entry
    // straight away.
    if (value <= 0) {
        MessageBeep(MB_ICONWARNING);
        edit->SetFocus();
        edit->SelectAll();
        return false;
    }
    *out = value;
    return true;
}

// Adds two cells, the label and then the field, so the grid must have two columns for each pair to
// share a row.
CNumberEdit* AddLengthField(wxWindow* dialog, wxSizer* grid, int id, const wxString& label,
                            const CShapeDocument& document, Fixed value)
{
    grid->Add(new wxStaticText(dialog, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
    auto* edit = new CNumberEdit(dialog, id, wxDefaultPosition, wxSize(110, -1));
    edit->SetDocument(&document);
    edit->SetFixedValue(CNumberField::kLength, value);
    grid->Add(edit);
    return edit;
}

} // namespace

CTrimSetupDlg::CTrimSetupDlg(CTrimContext& context, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, LoadWxString(11500)), m_context(context)
{
    wxSizer* modes = RadioColumn(this, {}, {{103, LoadWxString(11506)}, {104, LoadWxString(11507)}}, m_modes);
    // Button 1 stands for manual and button 0 for automatic; a mode other than kManual shows as
    // automatic.
    m_modes[context.GetTrimMode() == CTrimContext::kManual ? 1 : 0]->SetValue(true);
    SetSizerAndFit(WithOkCancelColumn(this, modes, "OK"));
}

bool CTrimSetupDlg::TransferDataFromWindow()
{
    m_context.SetTrimMode(m_modes[1]->GetValue() ? CTrimContext::kManual : CTrimContext::kAutomatic);
    return true;
}

CExtendLineDlg::CExtendLineDlg(wxWindow* parent, int source)
    : wxDialog(parent, wxID_ANY, LoadWxString(11501)), m_source(source)
{
    wxSizer* sources = RadioColumn(this, LoadWxString(11502),
                                   {{101, LoadWxString(11508)}, {102, LoadWxString(11509)}}, m_sources);
    // Zero picks the first button and every other value the second, so a source of 5 comes back as
    // 1 after OK.
    m_sources[source == 0 ? 0 : 1]->SetValue(true);
    SetSizerAndFit(WithOkCancelColumn(this, sources, LoadWxString(11501)));
}

bool CExtendLineDlg::TransferDataFromWindow()
{
    m_source = m_sources[0]->GetValue() ? 0 : 1;
    return true;
}

CFilletSetupDlg::CFilletSetupDlg(const CShapeDocument& document, CFilletContext& context, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, LoadWxString(11503)), m_context(context)
{
    auto* fields = new wxBoxSizer(wxVERTICAL);
    auto* radios = new wxBoxSizer(wxHORIZONTAL);
    radios->Add(RadioColumn(this, {}, {{101, LoadWxString(11510)}, {102, LoadWxString(11511)}}, m_arcs), 0,
                wxRIGHT, 12);
    radios->Add(RadioColumn(
        this, {}, {{103, LoadWxString(11512)}, {104, LoadWxString(11513)}, {105, LoadWxString(11514)}},
        m_modes));
    fields->Add(radios, 0, wxBOTTOM, 8);
    auto* grid = new wxFlexGridSizer(2, 6, 6);
    m_radius = AddLengthField(this, grid, 106, LoadWxString(11515), document, context.GetRadius());
    // Any radius above zero is taken (OK refuses the rest), so there is no range to show.
    fields->Add(grid);
    // Button 0 stands for the smaller arc, as TransferDataFromWindow and GetArcButton also take
    // it.
    m_arcs[context.GetSmallerArc() ? 0 : 1]->SetValue(true);
    // A mode outside 0 to 2 would index past the three buttons, so it falls back to the first: a
    // stored 3 shows button 0, and OK then stores 0.
    m_modes[context.GetTrimMode() >= 0 && context.GetTrimMode() < 3 ? context.GetTrimMode() : 0]->SetValue(
        true);
    SetSizerAndFit(WithOkCancelColumn(this, fields, "OK"));
}

bool CFilletSetupDlg::TransferDataFromWindow()
{
    Fixed radius = 0;
    // The radius is checked before any setter runs, so a refused entry leaves the whole context
    // unchanged.
    if (!TakePositiveLength(m_radius, &radius))
        return false;
    // The mode is the index of the button that is on; when neither the second nor the third is, it
    // is 0.
    m_context.SetTrimMode(m_modes[1]->GetValue() ? 1 : (m_modes[2]->GetValue() ? 2 : 0));
    m_context.SetSmallerArc(m_arcs[0]->GetValue());
    m_context.SetRadius(radius);
    return true;
}

CChamferSetupDlg::CChamferSetupDlg(const CShapeDocument& document, CChamferContext& context, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, LoadWxString(11504)), m_context(context)
{
    auto* fields = new wxBoxSizer(wxVERTICAL);
    fields->Add(new wxStaticText(this, wxID_ANY, LoadWxString(11505)), 0, wxBOTTOM, 4);
    auto* grid = new wxFlexGridSizer(2, 6, 6);
    // Other dialogs here use ids 101 and 102 for radio buttons. That does not clash, since an id
    // has to be unique only within its own dialog.
    m_lengths[0] = AddLengthField(this, grid, 101, LoadWxString(11516), document, context.GetLength(0));
    m_lengths[1] = AddLengthField(this, grid, 102, LoadWxString(11517), document, context.GetLength(1));
    fields->Add(grid, 0, wxBOTTOM, 8);
    fields->Add(RadioColumn(
        this, {}, {{103, LoadWxString(11512)}, {104, LoadWxString(11513)}, {105, LoadWxString(11514)}},
        m_modes));
    m_modes[context.GetTrimMode() >= 0 && context.GetTrimMode() < 3 ? context.GetTrimMode() : 0]->SetValue(
        true);
    SetSizerAndFit(WithOkCancelColumn(this, fields, "OK"));
}

bool CChamferSetupDlg::TransferDataFromWindow()
{
    // Both lengths are collected here first, so a good first length followed by a zero second one
    // stores neither. The loop stops at the first refused field, which gives one beep and puts the
    // focus there.
    Fixed lengths[2] = {0, 0};
    for (int i = 0; i < 2; ++i)
        if (!TakePositiveLength(m_lengths[i], &lengths[i]))
            return false;
    m_context.SetTrimMode(m_modes[1]->GetValue() ? 1 : (m_modes[2]->GetValue() ? 2 : 0));
    m_context.SetLength(0, lengths[0]);
    m_context.SetLength(1, lengths[1]);
    return true;
}

// Each hook builds its dialog afresh on the stack and looks up the parent window at the time of
// the call, so this can run before the main window exists. The hooks must be set before a command
// asks through them.
void InstallEditToolDialogs()
{
    TrimSetupDialog() = [](CTrimContext& context) {
        CTrimSetupDlg dialog(context, AppTopWindow());
        return dialog.ShowModal() == wxID_OK;
    };
    // The optional tells Cancel from an answer: 0 is a valid source, so it could not also mean
    // that nothing was chosen.
    ExtendLineDialog() = [](int source) -> std::optional<int> {
        CExtendLineDlg dialog(AppTopWindow(), source);
        if (dialog.ShowModal() != wxID_OK)
            return std::nullopt;
        return dialog.GetSource();
    };
    FilletSetupDialog() = [](const CShapeDocument& document, CFilletContext& context) {
        CFilletSetupDlg dialog(document, context, AppTopWindow());
        return dialog.ShowModal() == wxID_OK;
    };
    ChamferSetupDialog() = [](const CShapeDocument& document, CChamferContext& context) {
        CChamferSetupDlg dialog(document, context, AppTopWindow());
        return dialog.ShowModal() == wxID_OK;
    };
}
