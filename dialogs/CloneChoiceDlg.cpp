/*
 * Puts the clone questions to the user as radio buttons and hands back the index of the one
 * chosen. CCloneDialogs overrides the report dialogs' questions and sends each through Ask, which
 * runs one CCloneChoiceDlg; InstallCloneDialogs registers the single CCloneDialogs object. The
 * indexes follow the order of the label lists, so reordering labels changes what an answer means.
 */
#include "dialogs/CloneChoiceDlg.h"

#include "platform/text/StringTable.h"
#include "platform/wx/LabelWrap.h"
#include "platform/wx/WxStringTable.h"
#include "reports/ReportDialogs.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>
#include <optional>

namespace {

// Why the units of a clone are asked about.
constexpr UINT kCloneUnitsText = 11001;

// Leaving the dialog by anything but OK gives no value, which differs from index 0, the first
// choice. The dialog gets no parent when there is no wxApp.
std::optional<int> Ask(const std::string& text, const std::vector<std::string>& choices, int initial,
                       const std::string& okLabel)
{
    CCloneChoiceDlg dialog(wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr, text, choices, initial,
                           okLabel);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    return dialog.GetChoice();
}

class CCloneDialogs : public CReportDialogs {
public:
    std::optional<int> AskCloneOptions(int initial) override
    {
        // The empty text leaves out the explanation above the choices.
        return Ask({}, {LoadString(11002), LoadString(11003), LoadString(11004)}, initial, LoadString(11000));
    }
    std::optional<int> AskCloneUnits() override
    {
        return Ask(LoadString(kCloneUnitsText), {LoadString(11005), LoadString(11006)}, 0, LoadString(11007));
    }
    std::optional<int> AskCloneFeetInchUnits() override
    {
        return Ask(LoadString(kCloneUnitsText), {LoadString(11008), LoadString(11009), LoadString(11010)}, 0,
                   LoadString(11007));
    }
    std::optional<int> AskCloneAgain(const std::string& text, int initial) override
    {
        return Ask(text, {LoadString(11011), LoadString(11012)}, initial, LoadString(11007));
    }
};

} // namespace

CCloneChoiceDlg::CCloneChoiceDlg(wxWindow* parent, const std::string& text,
                                 const std::vector<std::string>& choices, int initial,
                                 const std::string& okLabel)
    : wxDialog(parent, wxID_ANY, LoadWxString(11000))
{
    auto* all = new wxBoxSizer(wxVERTICAL);
    if (!text.empty()) {
        auto* label = new wxStaticText(this, wxID_ANY, wxString());
        // Broken between Japanese characters too: Wrap breaks at spaces only.
        label->SetLabel(WrapLabelText(*label, wxString::FromUTF8(text), FromDIP(360)));
        all->Add(label, 0, wxLEFT | wxRIGHT | wxTOP, FromDIP(12));
    }
    // wxRB_GROUP on the first button only makes all of them one group, so checking one clears the
    // others.
    for (std::size_t i = 0; i < choices.size(); ++i) {
        // "&&" is a plain ampersand in these labels.
        auto* radio = new wxRadioButton(this, kFirstChoice + int(i), wxString::FromUTF8(choices[i]),
                                        wxDefaultPosition, wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        m_choices.push_back(radio);
        all->Add(radio, 0, wxLEFT | wxRIGHT | wxTOP, FromDIP(12));
    }
    // An index out of range is pulled to the nearest choice: with three, 5 becomes 2 and -1
    // becomes 0. With no choices the upper bound would be -1, below the lower one, which
    // std::clamp doesn't allow.
    if (!m_choices.empty())
        m_choices[std::size_t(std::clamp(initial, 0, int(m_choices.size()) - 1))]->SetValue(true);
    auto* buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_OK, wxString::FromUTF8(okLabel)));
    buttons->AddButton(new wxButton(this, wxID_CANCEL, LoadWxString(10017)));
    buttons->Realize();
    all->Add(buttons, 0, wxEXPAND | wxALL, FromDIP(12));
    SetSizerAndFit(all);
}

int CCloneChoiceDlg::GetChoice() const
{
    for (std::size_t i = 0; i < m_choices.size(); ++i)
        if (m_choices[i]->GetValue())
            return int(i);
    return 0;
}

void InstallCloneDialogs()
{
    // Static, because the pointer handed over must stay valid after this function returns.
    static CCloneDialogs dialogs;
    SetReportDialogs(&dialogs);
}
