/*
 * Builds the sizers that dialogs share: the confirming button with Cancel in a column or a row,
 * and groups of radio buttons. The column can be joined to a dialog's fields, and both radio
 * layouts run through one helper that differs only in direction and spacing. The controls belong
 * to their parent window, and the caller must put the returned sizer to use.
 */
#include "platform/wx/DialogButtons.h"

#include "platform/wx/WxStringTable.h"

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
    buttons->Add(new wxButton(dialog, wxID_CANCEL, LoadWxString(10017)));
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
    // Realize puts the added buttons into the platform's order, so it has to follow the last
    // AddButton.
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

namespace {

// Radio buttons in a line of the orientation, the first starting the group: each with the
// border all round it, the gap between neighbours.
wxSizer* RadioLine(wxWindow* parent, int orient, const wxString& title,
                   std::initializer_list<std::pair<int, wxString>> items, wxRadioButton** out, int border,
                   int gap)
{
    wxSizer* line = nullptr;
    wxWindow* owner = parent;
    if (!title.empty()) {
        auto* box = new wxStaticBoxSizer(orient, parent, title);
        // Buttons inside a titled box are made children of the box itself, not of its parent.
        owner = box->GetStaticBox();
        line = box;
    } else {
        line = new wxBoxSizer(orient);
    }
    bool first = true;
    // The caller's array must have room for as many pointers as there are items, since out moves
    // on by one for each button.
    for (const auto& [id, label] : items) {
        if (!first && gap > 0)
            line->AddSpacer(gap);
        auto* button =
            new wxRadioButton(owner, id, label, wxDefaultPosition, wxDefaultSize, first ? wxRB_GROUP : 0);
        line->Add(button, 0, wxALL, border);
        *out++ = button;
        first = false;
    }
    return line;
}

} // namespace

wxSizer* RadioColumn(wxWindow* parent, const wxString& title,
                     std::initializer_list<std::pair<int, wxString>> items, wxRadioButton** out)
{
    // Borders of 3 on both neighbours leave 6 pixels between two buttons.
    return RadioLine(parent, wxVERTICAL, title, items, out, 3, 0);
}

wxSizer* RadioRow(wxWindow* parent, const wxString& title,
                  std::initializer_list<std::pair<int, wxString>> items, wxRadioButton** out)
{
    return RadioLine(parent, wxHORIZONTAL, title, items, out, 0, 12);
}

void GrowToFitLabels(wxWindow* dialog)
{
    wxSizer* sizer = dialog->GetSizer();
    if (sizer == nullptr)
        return;
    const wxSize need = sizer->GetMinSize(), has = dialog->GetClientSize();
    // One side too small is enough: a need of 320 by 200 in a client area of 300 by 240 fits the
    // window again and sets its least size, while otherwise only the controls are placed anew.
    if (need.x > has.x || need.y > has.y)
        sizer->SetSizeHints(dialog);
    else
        dialog->Layout();
}

wxWindow* AppTopWindow()
{
    return wxTheApp != nullptr ? wxTheApp->GetTopWindow() : nullptr;
}
