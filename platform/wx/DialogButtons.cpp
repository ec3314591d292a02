#include "platform/wx/DialogButtons.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/sizer.h>

wxSizer* CreateOkCancelColumn(wxWindow* dialog, const wxString& okLabel, wxButton** ok)
{
    auto* buttons = new wxBoxSizer(wxVERTICAL);
    auto* defaultButton = new wxButton(dialog, wxID_OK, okLabel);
    defaultButton->SetDefault();
    buttons->Add(defaultButton, 0, wxBOTTOM, 6);
    buttons->Add(new wxButton(dialog, wxID_CANCEL, "Cancel"));
    if (ok)
        *ok = defaultButton;
    return buttons;
}

wxSizer* WithOkCancelColumn(wxWindow* dialog, wxSizer* fields, const wxString& okLabel, wxButton** ok)
{
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(fields, 1, wxALL, 10);
    top->Add(CreateOkCancelColumn(dialog, okLabel, ok), 0, wxALL, 10);
    return top;
}

wxWindow* AppTopWindow()
{
    return wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
}
