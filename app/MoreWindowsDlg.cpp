/*
 * Lists the main window's child frames by title and activates the one picked. The constructor
 * fills the list box and m_windows in step, so a row number indexes both. OnOK, reached from the
 * OK button or a double click, turns the selected row back into a frame.
 */
#include "app/MoreWindowsDlg.h"

#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "platform/wx/WxStringTable.h"

#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/sizer.h>

#include <algorithm>

namespace {

constexpr int IDC_WINDOW_LIST = 1121;
constexpr std::size_t kMaxTitle = 255;

} // namespace

CMoreWindowsDlg::CMoreWindowsDlg(CMainFrame* mainFrame)
    : wxDialog(mainFrame, wxID_ANY, LoadWxString(10100)), m_mainFrame(mainFrame)
{
    m_list = new wxListBox(this, IDC_WINDOW_LIST, wxDefaultPosition, wxSize(260, 160), 0, nullptr,
                           wxLB_SINGLE | wxLB_NEEDED_SB);
    for (CChildFrame* child : mainFrame->GetChildFrames()) {
        wxString title = wxString::FromUTF8(child->GetFrameTitle());
        m_list->Append(title.Left(kMaxTitle));
        m_windows.push_back(child);
    }
    // With no active frame no row is preselected, and OK without a choice then activates nothing.
    for (std::size_t row = 0; row < m_windows.size(); ++row)
        if (m_windows[row] == mainFrame->MDIGetActive())
            m_list->SetSelection(static_cast<int>(row));

    auto* top = new wxBoxSizer(wxVERTICAL);
    top->Add(m_list, 1, wxEXPAND | wxALL, 10);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
    SetSizerAndFit(top);

    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
    m_list->Bind(wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnOK(); });
}

void CMoreWindowsDlg::OnOK()
{
    const int row = m_list->GetSelection();
    if (row != wxNOT_FOUND && static_cast<std::size_t>(row) < m_windows.size()) {
        // The window may have gone while the dialog was open.
        const auto& open = m_mainFrame->GetChildFrames();
        // Only pointer values are compared, so an entry whose frame has been destroyed is not
        // dereferenced.
        if (std::find(open.begin(), open.end(), m_windows[row]) != open.end())
            m_mainFrame->MDIActivate(m_windows[row]);
    }
    // EndModal may be called only while the dialog runs modally; otherwise just the result is
    // recorded.
    if (IsModal())
        EndModal(wxID_OK);
    else
        SetReturnCode(wxID_OK);
}
