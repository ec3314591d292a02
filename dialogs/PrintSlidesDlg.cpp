/*
 * Asks for the slide size and the master option, and turns the controls into a PrintSlidesChoice
 * when OK is pressed. InstallPrintSlidesDialog puts this behind the PrintSlidesDialog hook.
 */
#include "dialogs/PrintSlidesDlg.h"

#include "platform/wx/DialogButtons.h"
#include "platform/wx/WxStringTable.h"

#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>

namespace {

constexpr int IDC_REDUCED_TO_FIT = 1101;
constexpr int IDC_FULL_SIZE = 1102;
constexpr int IDC_MASTER_SLIDE = 1103;

} // namespace

CPrintSlidesDlg::CPrintSlidesDlg(const CZandrelDoc& document, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, LoadWxString(12000))
{
    auto* fields = new wxBoxSizer(wxVERTICAL);
    // wxRB_GROUP starts the group that the next radio button joins, so choosing one clears the
    // other.
    m_reduced = new wxRadioButton(this, IDC_REDUCED_TO_FIT, LoadWxString(12001), wxDefaultPosition,
                                  wxDefaultSize, wxRB_GROUP);
    m_full = new wxRadioButton(this, IDC_FULL_SIZE, LoadWxString(12002));
    m_master = new wxCheckBox(this, IDC_MASTER_SLIDE, LoadWxString(12003));
    fields->Add(m_reduced, 0, wxBOTTOM, 4);
    fields->Add(m_full, 0, wxBOTTOM, 10);
    fields->Add(m_master, 0);
    m_reduced->SetValue(true);
    m_master->Enable(CanUseMasterSlide(document));
    SetSizerAndFit(WithOkCancelColumn(this, fields, LoadWxString(12004)));
}

bool CPrintSlidesDlg::TransferDataFromWindow()
{
    // Size is 1 for full size and 0 for reduced; a disabled master box counts as unticked.
    m_choice.size = m_full->GetValue() ? 1 : 0;
    m_choice.master = m_master->IsEnabled() && m_master->GetValue();
    return true;
}

void InstallPrintSlidesDialog()
{
    PrintSlidesDialog() = [](const CZandrelDoc& document) -> std::optional<PrintSlidesChoice> {
        CPrintSlidesDlg dialog(document, AppTopWindow());
        if (dialog.ShowModal() != wxID_OK)
            return std::nullopt;
        // The choice is copied into the optional before the dialog that holds it is destroyed.
        return dialog.GetChoice();
    };
}
