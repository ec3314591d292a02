/*
 * Holds two dialogs that edit default settings through references to the caller's objects, which
 * must outlive them. The application dialog leaves its values untouched until OK and copies its
 * controls back then. The document dialog passes category clicks on to its choice at once, because
 * the choice decides whether OK is enabled, and reads the display boxes on OK. It opens the
 * application settings through a callback, so neither class depends on the other.
 */
#include "dialogs/DefaultsDlg.h"

#include "app/AppDefaults.h"
#include "platform/wx/DialogButtons.h"
#include "platform/wx/WxStringTable.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

namespace {

constexpr int IDC_APPLICATION_DEFAULTS = 1115;

} // namespace

CApplicationDefaultsDlg::CApplicationDefaultsDlg(wxWindow* parent, ApplicationDefaults& values)
    : wxDialog(parent, wxID_ANY, LoadWxString(11100)), m_values(values)
{
    auto* launch = new wxStaticBoxSizer(wxVERTICAL, this, LoadWxString(11101));
    const struct {
        int id;
        wxString text;
    } startUp[] = {{1101, LoadWxString(11106)}, {102, LoadWxString(11107)}, {103, LoadWxString(11108)}};
    // The stored value is the position in the table, 0 to 2, not the button's id: the button with
    // id 102 stands for 1.
    for (std::size_t i = 0; i < m_startUp.size(); ++i) {
        m_startUp[i] = new wxRadioButton(launch->GetStaticBox(), startUp[i].id, startUp[i].text, wxDefaultPosition,
                                         wxDefaultSize, i == 0 ? wxRB_GROUP : 0);
        m_startUp[i]->SetValue(int(i) == values.windowAtStartUp);
        launch->Add(m_startUp[i], 0, wxALL, 2);
    }

    auto* palettes = new wxStaticBoxSizer(wxVERTICAL, this, LoadWxString(11102));
    auto* drawing = new wxBoxSizer(wxVERTICAL);
    const struct {
        int id;
        wxString text;
        int ApplicationDefaults::*field;
        bool palette;
    } boxes[] = {
        {1108, LoadWxString(11109), &ApplicationDefaults::toolDisplay, true},
        {1109, LoadWxString(11110), &ApplicationDefaults::toolSaveLocation, true},
        {1105, LoadWxString(11111), &ApplicationDefaults::crossCursor, false},
        {1104, LoadWxString(11112), &ApplicationDefaults::showCursorPosition, false},
        {1185, LoadWxString(11113), &ApplicationDefaults::linkedDimensions, false},
        {1186, LoadWxString(11114), &ApplicationDefaults::removeLinks, false},
        {1106, LoadWxString(11115), &ApplicationDefaults::zoomLineWeights, false},
        {1107, LoadWxString(11116), &ApplicationDefaults::hideLineStyles, false},
    };
    // The palette flag picks both the parent and the sizer, and the two must agree: a control laid
    // out in a static box sizer is made a child of its box, the others belong to the dialog.
    for (const auto& b : boxes) {
        wxWindow* owner = b.palette ? static_cast<wxWindow*>(palettes->GetStaticBox()) : this;
        auto* box = new wxCheckBox(owner, b.id, b.text);
        // A nonzero value shows as checked and is stored as 1 on OK, so a 2 would come back as 1.
        box->SetValue(values.*b.field != 0);
        (b.palette ? static_cast<wxSizer*>(palettes) : drawing)->Add(box, 0, wxALL, 2);
        m_boxes.push_back({box, b.field});
    }

    auto* fields = new wxBoxSizer(wxVERTICAL);
    fields->Add(launch, 0, wxEXPAND | wxBOTTOM, 8);
    fields->Add(palettes, 0, wxEXPAND | wxBOTTOM, 8);
    fields->Add(drawing, 0, wxEXPAND);
    wxButton* ok = nullptr;
    SetSizerAndFit(WithOkCancelColumn(this, fields, "OK", &ok));
}

bool CApplicationDefaultsDlg::TransferDataFromWindow()
{
    // If no button is checked, windowAtStartUp keeps its value.
    for (std::size_t i = 0; i < m_startUp.size(); ++i)
        if (m_startUp[i]->GetValue())
            m_values.windowAtStartUp = int(i);
    // The member pointer kept with each box leads back to the field it was filled from, so a new
    // row in the constructor's table needs no code here.
    for (const Box& b : m_boxes)
        m_values.*b.field = b.box->GetValue() ? 1 : 0;
    return true;
}

CDocDefaultsDlg::CDocDefaultsDlg(wxWindow* parent, CDocDefaultsChoice& choice,
                                 std::function<bool()> applicationDefaults)
    : wxDialog(parent, wxID_ANY, LoadWxString(11103)), m_choice(choice),
      m_applicationDefaults(std::move(applicationDefaults))
{
    auto* save = new wxStaticBoxSizer(wxVERTICAL, this, LoadWxString(11104));
    // The box as wide as its label at least: the frame would cut a label wider than its boxes.
    wxStaticBox* saveBox = save->GetStaticBox();
    // One average character width is added on each side: a label 120 pixels wide with 7-pixel
    // characters gives 134. The height of -1 sets no minimum.
    save->SetMinSize(wxSize(saveBox->GetTextExtent(saveBox->GetLabel()).x + 2 * saveBox->GetCharWidth(), -1));
    const wxString categoryTexts[10] = {
        LoadWxString(11117), LoadWxString(11118), LoadWxString(11119), LoadWxString(11120),
        LoadWxString(11121), LoadWxString(11122), LoadWxString(11123), LoadWxString(11124),
        LoadWxString(11125), LoadWxString(11126),
    };
    for (int i = 0; i < 10; ++i) {
        // Ids run from 1101 to 1110, and i is also the category number in the choice, so the texts
        // must keep that order.
        m_categories[std::size_t(i)] = new wxCheckBox(save->GetStaticBox(), 1101 + i, categoryTexts[i]);
        m_categories[std::size_t(i)]->SetValue(choice.GetCategory(i));
        save->Add(m_categories[std::size_t(i)], 0, wxALL, 2);
        m_categories[std::size_t(i)]->Bind(wxEVT_CHECKBOX, [this, i](wxCommandEvent& event) {
            m_choice.SetCategory(i, event.IsChecked());
            UpdateOk();
        });
    }

    auto* display = new wxStaticBoxSizer(wxVERTICAL, this, LoadWxString(11105));
    const wxString displayTexts[4] = {LoadWxString(11127), LoadWxString(11128), LoadWxString(11129),
                                      LoadWxString(11130)};
    // Same order as displayTexts; TransferDataFromWindow reads the boxes back by these positions.
    const bool displayValues[4] = {choice.openAtCenter, choice.hidePageBreaks, choice.hideGridLines,
                                   choice.showRulers};
    for (int i = 0; i < 4; ++i) {
        m_display[std::size_t(i)] = new wxCheckBox(display->GetStaticBox(), 1111 + i, displayTexts[i]);
        m_display[std::size_t(i)]->SetValue(displayValues[i]);
        display->Add(m_display[std::size_t(i)], 0, wxALL, 2);
        m_display[std::size_t(i)]->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) {
            // Only the fact of a change is noted here; the four values are read on OK.
            m_choice.MarkChanged();
            UpdateOk();
        });
    }

    auto* fields = new wxBoxSizer(wxVERTICAL);
    fields->Add(save, 0, wxEXPAND | wxBOTTOM, 8);
    fields->Add(display, 0, wxEXPAND);
    auto* buttons = CreateOkCancelColumn(this, "OK", &m_ok);
    auto* application = new wxButton(this, IDC_APPLICATION_DEFAULTS, LoadWxString(11100));
    buttons->Add(application, 0, wxTOP, 12);
    application->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        // An empty std::function would throw when called, so it is tested first. Confirmed
        // application defaults count as a change to this dialog too.
        if (m_applicationDefaults && m_applicationDefaults())
            m_choice.MarkChanged();
        UpdateOk();
    });
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(fields, 1, wxALL, 10);
    top->Add(buttons, 0, wxALL, 10);
    SetSizerAndFit(top);
    // Sets the first state of OK; it has to follow CreateOkCancelColumn, which fills in m_ok.
    UpdateOk();
}

void CDocDefaultsDlg::UpdateOk()
{
    m_ok->Enable(m_choice.IsOkEnabled());
}

bool CDocDefaultsDlg::TransferDataFromWindow()
{
    // A box set from code raises no event, so the categories are read again here.
    for (int i = 0; i < 10; ++i)
        m_choice.SetCategory(i, m_categories[std::size_t(i)]->GetValue());
    m_choice.openAtCenter = m_display[0]->GetValue();
    m_choice.hidePageBreaks = m_display[1]->GetValue();
    m_choice.hideGridLines = m_display[2]->GetValue();
    m_choice.showRulers = m_display[3]->GetValue();
    return true;
}
