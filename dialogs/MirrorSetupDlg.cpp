/*
 * Asks whether mirroring works on the shapes themselves or on copies, as mode 0 or 1, and plugs
 * that question into the MirrorSetupDialog hook.
 */
#include "dialogs/MirrorSetupDlg.h"

#include "platform/wx/DialogButtons.h"
#include "platform/wx/WxStringTable.h"
#include "view/models/MirrorSetupDialog.h"

#include <wx/radiobut.h>
#include <wx/sizer.h>

namespace {

constexpr int IDC_MIRROR_SHAPES = 101;
constexpr int IDC_MIRROR_COPIES = 102;

} // namespace

// Any nonzero mode counts as 1, so exactly one of the two buttons starts out set.
CMirrorSetupDlg::CMirrorSetupDlg(wxWindow* parent, int mode)
    : wxDialog(parent, wxID_ANY, LoadWxString(11850)), m_mode(mode != 0 ? 1 : 0)
{
    wxRadioButton* choices[2] = {};
    wxSizer* fields = RadioColumn(
        this, {}, {{IDC_MIRROR_SHAPES, LoadWxString(11851)}, {IDC_MIRROR_COPIES, LoadWxString(11852)}},
        choices);
    m_shapes = choices[0];
    m_copies = choices[1];
    (m_mode == 0 ? m_shapes : m_copies)->SetValue(true);
    SetSizerAndFit(WithOkCancelColumn(this, fields, "OK"));
}

bool CMirrorSetupDlg::TransferDataFromWindow()
{
    // Runs on OK, so cancelling leaves m_mode as it was.
    m_mode = m_copies->GetValue() ? 1 : 0;
    return true;
}

void InstallMirrorSetupDialog()
{
    // An empty result means cancelled, which keeps it distinct from mode 0.
    MirrorSetupDialog() = [](int mode) -> std::optional<int> {
        CMirrorSetupDlg dialog(AppTopWindow(), mode);
        if (dialog.ShowModal() != wxID_OK)
            return std::nullopt;
        return dialog.GetMode();
    };
}
