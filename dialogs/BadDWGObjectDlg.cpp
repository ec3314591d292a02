/*
 * Shows an import warning in a modal window and turns the button pressed into an
 * UnsupportedObjectAnswer. Each button's handler stores its answer in m_answer and ends the modal
 * loop, and AskUnsupportedObjectWithDialog reads that member once ShowModal has returned.
 */
#include "dialogs/BadDWGObjectDlg.h"

#include "platform/text/StringTable.h"
#include "platform/wx/DialogButtons.h"
#include "platform/wx/WxStringTable.h"
#include "view/StringIds.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace {

} // namespace

CBadDWGObjectDlg::CBadDWGObjectDlg(wxWindow* parent, const std::string& message)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8(LoadString(IDS_PRODUCT_NAME)))
{
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    body->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(wxART_WARNING, wxART_MESSAGE_BOX)), 0,
              wxRIGHT, 12);
    auto* text = new wxStaticText(this, kMessage, wxString::FromUTF8(message));
    // Wrapped before SetSizerAndFit runs, so the window is sized for the broken lines and not for
    // one long one.
    text->Wrap(360);
    body->Add(text, 1);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* go = new wxButton(this, wxID_OK, LoadWxString(10900));
    auto* stop = new wxButton(this, wxID_CANCEL, LoadWxString(10901));
    auto* quiet = new wxButton(this, kDontShowAgain, LoadWxString(10902));
    for (wxButton* button : {go, stop, quiet})
        buttons->Add(button, 0, wxLEFT, 6);
    go->SetDefault();
    go->SetFocus();

    // Continue and DontShowAgain both close with wxID_OK, so the modal result can't tell them
    // apart; m_answer does.
    go->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_answer = UnsupportedObjectAnswer::Continue;
        EndModal(wxID_OK);
    });
    stop->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_answer = UnsupportedObjectAnswer::StopReading;
        EndModal(wxID_CANCEL);
    });
    quiet->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        m_answer = UnsupportedObjectAnswer::DontShowAgain;
        EndModal(wxID_OK);
    });

    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(body, 1, wxALL | wxEXPAND, 12);
    all->Add(buttons, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 12);
    SetSizerAndFit(all);
    CentreOnParent();
}

UnsupportedObjectAnswer AskUnsupportedObjectWithDialog(const std::string& message)
{
    CBadDWGObjectDlg dialog(AppTopWindow(), message);
    // The result isn't needed: without a click on the first or the third button, m_answer is
    // StopReading.
    dialog.ShowModal();
    return dialog.GetAnswer();
}
