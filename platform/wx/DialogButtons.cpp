#include "platform/wx/DialogButtons.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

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

wxSizer* CreateOkCancelRow(wxWindow* dialog, const wxString& okLabel, wxButton** ok)
{
    auto* buttons = new wxStdDialogButtonSizer();
    auto* defaultButton = new wxButton(dialog, wxID_OK, okLabel);
    defaultButton->SetDefault();
    buttons->AddButton(defaultButton);
    buttons->AddButton(new wxButton(dialog, wxID_CANCEL));
    buttons->Realize();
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

wxSizer* RadioColumn(wxWindow* dialog, const char* title,
                     std::initializer_list<std::pair<int, const char*>> items, wxRadioButton** out)
{
    wxSizer* column = title != nullptr
                          ? static_cast<wxSizer*>(new wxStaticBoxSizer(wxVERTICAL, dialog, title))
                          : new wxBoxSizer(wxVERTICAL);
    bool first = true;
    for (const auto& [id, label] : items) {
        auto* button =
            new wxRadioButton(dialog, id, label, wxDefaultPosition, wxDefaultSize, first ? wxRB_GROUP : 0);
        column->Add(button, 0, wxALL, 3);
        *out++ = button;
        first = false;
    }
    return column;
}

wxWindow* AppTopWindow()
{
    return wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
}
