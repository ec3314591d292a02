/*
 * Shows the attributes picked from a shape, with a check box for each group that can be taken
 * over. MakeAttributeOptionsForm turns the picked attributes into ticks and enabled states, the
 * constructor copies these to the controls, and OnOK sends the ticks back through
 * ApplyAttributeOptionsForm. Callers reach the dialog through the function that
 * InstallAttributeOptionsDialog sets, so that has to run first.
 */
#include "dialogs/AttributeOptionsDlg.h"

#include "document/ZandrelDoc.h"
#include "platform/wx/DialogButtons.h"
#include "platform/wx/WxStringTable.h"
#include "reports/FieldNames.h"
#include "view/controls/FillWnd.h"
#include "view/controls/LineStyleWnd.h"

#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {

constexpr int kFillCheck = 181;
constexpr int kPenCheck = 182;
constexpr int kInfoCheck = 191;
constexpr int kParallelCheck = 1183;
constexpr int kFillWindow = 1102;
constexpr int kPenWindow = 1104;
constexpr int kCapText = 1189;
// The five rows count up from these two: labels 1001 to 1005, texts 1011 to 1015.
constexpr int kFirstAttributeLabel = 1001;
constexpr int kFirstText = 1011;

} // namespace

// The mode affects only wording here: 1 selects another title and another text for the button row.
CAttributeOptionsDlg::CAttributeOptionsDlg(CZandrelDoc& document, PickedAttributes& picked, int mode,
                                           wxWindow* parent)
    : wxDialog(parent, wxID_ANY, mode == 1 ? LoadWxString(10006) : LoadWxString(10850)), m_picked(picked)
{
    const AttributeOptionsForm form = MakeAttributeOptionsForm(picked);
    const wxSize swatch = FromDIP(wxSize(48, 20));

    m_fill = new wxCheckBox(this, kFillCheck, LoadWxString(10851));
    auto* fillWnd = new CFillWnd(this, wxDefaultPosition, swatch);
    fillWnd->SetId(kFillWindow);
    fillWnd->SetDocument(&document);
    m_pen = new wxCheckBox(this, kPenCheck, LoadWxString(10852));
    auto* penWnd = new CLineStyleWnd(this, wxDefaultPosition, swatch);
    penWnd->SetId(kPenWindow);
    penWnd->SetDocument(&document);
    auto* cap =
        new wxStaticText(this, kCapText, picked.pen.IsRoundPen() ? LoadWxString(10853) : LoadWxString(10854));
    m_info = new wxCheckBox(this, kInfoCheck, LoadWxString(10015));
    m_parallel = new wxCheckBox(this, kParallelCheck, LoadWxString(10855));

    m_fill->SetValue(form.fill);
    m_pen->SetValue(form.pen);
    m_info->SetValue(form.info);
    m_parallel->SetValue(form.parallelFill);
    // The ticks are already set above, so a disabled box keeps the form's tick; its swatch is
    // given no fill.
    if (form.fillEnabled) {
        fillWnd->SetFill(picked.fill);
    } else {
        m_fill->Disable();
        fillWnd->Disable();
    }
    if (form.penEnabled) {
        penWnd->SetPenModel(picked.pen);
    } else {
        m_pen->Disable();
        penWnd->Disable();
        // The cap text describes the pen, so it is greyed along with it.
        cap->Disable();
    }
    m_parallel->Enable(form.parallelFillEnabled);

    auto* grid = new wxFlexGridSizer(3, FromDIP(wxSize(8, 6)));
    grid->Add(m_fill, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(fillWnd);
    // Fills the third column of the fill row; without it the pen's check box would move up into
    // that row.
    grid->AddSpacer(0);
    grid->Add(m_pen, 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(penWnd);
    grid->Add(cap, 0, wxALIGN_CENTER_VERTICAL);
    auto* texts = new wxFlexGridSizer(2, FromDIP(wxSize(6, 2)));
    // The labels come from the document's own field names, matched by index with the picked texts.
    const FieldNames fieldNames = GetFieldNames(document);
    for (int i = 0; i < 5; ++i) {
        texts->Add(new wxStaticText(this, kFirstAttributeLabel + i,
                                    wxString::FromUTF8(fieldNames[std::size_t(i)] + ":")));
        texts->Add(new wxStaticText(this, kFirstText + i, wxString::FromUTF8(picked.info[std::size_t(i)])));
    }
    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(grid, 0, wxALL, FromDIP(10));
    all->Add(m_info, 0, wxLEFT | wxRIGHT, FromDIP(10));
    all->Add(texts, 0, wxLEFT | wxRIGHT | wxTOP, FromDIP(10));
    all->Add(m_parallel, 0, wxALL, FromDIP(10));
    all->Add(CreateOkCancelRow(this, mode == 1 ? LoadWxString(10016) : LoadWxString(10856)), 0,
             wxEXPAND | wxALL, FromDIP(10));
    SetSizerAndFit(all);
    Bind(wxEVT_BUTTON, &CAttributeOptionsDlg::OnOK, this, wxID_OK);
}

// Finds a check box by its control id; any other id gives null, which the caller must expect.
wxCheckBox* CAttributeOptionsDlg::GetCheck(int id) const
{
    switch (id) {
    case kFillCheck:
        return m_fill;
    case kPenCheck:
        return m_pen;
    case kInfoCheck:
        return m_info;
    case kParallelCheck:
        return m_parallel;
    default:
        return nullptr;
    }
}

void CAttributeOptionsDlg::OnOK(wxCommandEvent& event)
{
    // Starts from a fresh form so that whatever the check boxes do not cover keeps its derived
    // value; only the four ticks are then replaced. A disabled box hands back the tick it was
    // given.
    AttributeOptionsForm form = MakeAttributeOptionsForm(m_picked);
    form.fill = m_fill->GetValue();
    form.pen = m_pen->GetValue();
    form.info = m_info->GetValue();
    form.parallelFill = m_parallel->GetValue();
    ApplyAttributeOptionsForm(form, m_picked);
    // Lets the dialog's standard OK handling run, which closes it; without this the box would stay
    // open.
    event.Skip();
}

void InstallAttributeOptionsDialog()
{
    AttributeOptionsDialog() = [](wxWindow* parent, CZandrelDoc& document, PickedAttributes& picked, int mode) {
        CAttributeOptionsDlg dialog(document, picked, mode, parent);
        // True only for OK; cancelling or closing the box gives false, and OnOK has not run.
        return dialog.ShowModal() == wxID_OK;
    };
}
