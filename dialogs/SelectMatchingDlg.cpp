/*
 * Collects the criteria by which shapes are to be selected: kind and sub-kind, pen and fill colour
 * or pattern, line weight, dash and object information. Control events pass through OnControl,
 * which tells the model what was clicked or opens a picker, and then UpdateControls makes the
 * controls follow the model. The swatches hold no value of their own; they paint from the model's
 * criteria and report clicks to the dialog. Run returns the criteria after OK, and the installed
 * function makes a new dialog for each call.
 */
#include "dialogs/SelectMatchingDlg.h"

#include "platform/wx/WxStringTable.h"
#include "view/controls/BitmapMenu.h"
#include "view/controls/ColorMenu.h"
#include "view/controls/ControlPaint.h"
#include "view/controls/LineStyleMenu.h"
#include "view/controls/PatternMenu.h"

#include "geometry/drawing/DrawDocument.h"
#include "platform/wx/DialogButtons.h"
#include "platform/wx/SurfaceWindow.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <utility>

namespace SC = SelectMatchingControl;

namespace {

constexpr int kLineWeightBitmap = 3046;

// A swatch of the dialog: paints the criterion's value and reports clicks while enabled.
class CCriterionSwatch : public CSurfaceWindow {
public:
    CCriterionSwatch(wxWindow* parent, int id, const wxSize& size, CSelectMatchingDlgModel& model,
                     CDrawDocument& document)
        : CSurfaceWindow(parent, id, wxDefaultPosition, size, wxBORDER_SIMPLE), m_model(model),
          m_document(document)
    {
        // A click is a press and a release on the swatch; the picker opens on the release.
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { m_pressed = true; });
        Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& event) {
            // The press is read and cleared in one step, so a second release without a new press
            // does nothing.
            const bool pressed = std::exchange(m_pressed, false);
            const wxSize size = GetClientSize();
            const wxPoint p = event.GetPosition();
            // The bounds are half open: in a client area 38 wide, x = 37 counts and x = 38 does
            // not, so dragging off the swatch cancels the click. The cast is unchecked, so a
            // swatch may only live in a CSelectMatchingDlg.
            if (pressed && IsEnabled() && p.x >= 0 && p.y >= 0 && p.x < size.x && p.y < size.y)
                static_cast<CSelectMatchingDlg*>(wxGetTopLevelParent(this))->OnControl(GetId());
        });
    }

    void Repaint()
    {
        InvalidateRect(nullptr);
        Refresh(false);
    }

protected:
    void OnDraw(CDC* dc) override
    {
        const wxSize size = GetClientSize();
        const RECT client{0, 0, size.x, size.y};
        // A disabled swatch is a plain button-coloured area and does not show its value. An
        // enabled one is painted by its control id, which tells the painter which criterion is
        // meant.
        if (!IsEnabled())
            dc->FillSolidRect(client, GetSysColor(COLOR_BTNFACE));
        else
            PaintSelectMatchingSwatch(*dc, GetId(), client, m_model.GetCriteria(), m_document);
    }

private:
    // A reference to the dialog's own model, so a repaint picks up the latest choice without
    // anything being copied to the swatch.
    CSelectMatchingDlgModel& m_model;
    CDrawDocument& m_document;
    bool m_pressed = false;
};

} // namespace

CSelectMatchingDlg::CSelectMatchingDlg(wxWindow* parent, CDrawDocument& document,
                                       const std::array<std::string, 5>& fieldNames)
    : wxDialog(parent, wxID_ANY, LoadWxString(12250)), m_document(document), m_fieldNames(fieldNames)
{
    auto* fields = new wxBoxSizer(wxVERTICAL);

    auto* typeRow = new wxBoxSizer(wxHORIZONTAL);
    typeRow->Add(new wxStaticText(this, wxID_ANY, LoadWxString(10023)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
                 6);
    m_kinds = new wxChoice(this, SC::kKindList);
    for (const std::string& text : CSelectMatchingDlgModel::KindTexts())
        m_kinds->Append(wxString::FromUTF8(text));
    // SetSelection sends no event, so the sub-kind list stays empty until the user chooses a kind
    // and OnControl fills it.
    m_kinds->SetSelection(0);
    typeRow->Add(m_kinds, 0, wxRIGHT, 6);
    m_subKinds = new wxChoice(this, SC::kSubKindList, wxDefaultPosition, wxSize(150, -1));
    typeRow->Add(m_subKinds, 0);
    fields->Add(typeRow, 0, wxBOTTOM, 10);
    // The map leads from control id to window. OnControl and UpdateControls cast what they find by
    // id to a fixed class, so a control must be registered under an id of the matching kind.
    m_controls[SC::kKindList] = m_kinds;
    m_controls[SC::kSubKindList] = m_subKinds;
    m_kinds->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnControl(SC::kKindList); });
    m_subKinds->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { OnControl(SC::kSubKindList); });

    const wxSize swatchSize(40, 18);
    auto addCheck = [&](int id, const wxString& label) {
        auto* box = new wxCheckBox(this, id, label);
        box->Bind(wxEVT_CHECKBOX, [this, id](wxCommandEvent&) { OnControl(id); });
        m_controls[id] = box;
        return box;
    };
    // A button with first set starts a new exclusive group. Each attribute row does so with its
    // Color button, so choosing Pattern for the pen leaves the fill row alone.
    auto addRadio = [&](int id, const wxString& label, bool first) {
        auto* radio =
            new wxRadioButton(this, id, label, wxDefaultPosition, wxDefaultSize, first ? wxRB_GROUP : 0);
        radio->Bind(wxEVT_RADIOBUTTON, [this, id](wxCommandEvent&) { OnControl(id); });
        m_controls[id] = radio;
        return radio;
    };
    auto addSwatch = [&](int id, const wxSize& size) {
        auto* swatch = new CCriterionSwatch(this, id, size, m_model, m_document);
        m_controls[id] = swatch;
        return swatch;
    };

    auto* grid = new wxFlexGridSizer(5, 6, 8);
    // Adds exactly five cells, one per column of the grid: check box, colour button, colour
    // swatch, pattern button, pattern swatch. A cell more or fewer would shift the rows below.
    auto addAttributeRow = [&](int on, const wxString& label, int color, int colorSwatch, int pattern,
                               int patternSwatch) {
        grid->Add(addCheck(on, label), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(addRadio(color, LoadWxString(12253), true), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(addSwatch(colorSwatch, swatchSize), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(addRadio(pattern, LoadWxString(12254), false), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(addSwatch(patternSwatch, swatchSize), 0, wxALIGN_CENTER_VERTICAL);
    };
    addAttributeRow(SC::kPenOn, LoadWxString(12255), SC::kPenColor, SC::kPenColorSwatch, SC::kPenPattern,
                    SC::kPenPatternSwatch);
    addAttributeRow(SC::kFillOn, LoadWxString(12256), SC::kFillColor, SC::kFillColorSwatch, SC::kFillPattern,
                    SC::kFillPatternSwatch);
    fields->Add(grid, 0, wxBOTTOM, 8);

    auto* lineRows = new wxFlexGridSizer(2, 6, 8);
    lineRows->Add(addCheck(SC::kWeightOn, LoadWxString(12257)), 0, wxALIGN_CENTER_VERTICAL);
    lineRows->Add(addSwatch(SC::kWeightSwatch, wxSize(90, 18)), 0, wxALIGN_CENTER_VERTICAL);
    lineRows->Add(addCheck(SC::kDashOn, LoadWxString(12258)), 0, wxALIGN_CENTER_VERTICAL);
    lineRows->Add(addSwatch(SC::kDashSwatch, wxSize(90, 18)), 0, wxALIGN_CENTER_VERTICAL);
    fields->Add(lineRows, 0, wxBOTTOM, 8);

    auto* info = new wxButton(this, SC::kObjectInfo, LoadWxString(12251));
    info->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnControl(SC::kObjectInfo); });
    m_controls[SC::kObjectInfo] = info;
    fields->Add(info, 0);

    SetSizer(WithOkCancelColumn(this, fields, LoadWxString(12252)));
    // Sets the first enabled, checked and hidden states from the model, before Fit measures the
    // dialog. It needs the controls registered above.
    UpdateControls();
    Fit();
}

// Gives null for an id that was never registered. The callers in this class do not test for it, as
// they pass ids registered in the constructor.
wxWindow* CSelectMatchingDlg::GetControl(int id) const
{
    const auto found = m_controls.find(id);
    return found != m_controls.end() ? found->second : nullptr;
}

// Takes an id rather than an event, so that the choices, boxes, buttons and swatches share one
// path. The cases that break go on to UpdateControls; Object Info returns directly.
void CSelectMatchingDlg::OnControl(int id)
{
    switch (id) {
    case SC::kKindList:
        // The model must learn the kind first, since the sub-kind texts read next depend on it.
        // The old entries are cleared, and the first new one is selected only if the kind has a
        // sub-kind list to show.
        m_model.ChooseKind(m_kinds->GetSelection());
        m_subKinds->Clear();
        for (const std::string& text : m_model.GetSubKindTexts())
            m_subKinds->Append(wxString::FromUTF8(text));
        if (m_model.IsSubKindShown())
            m_subKinds->SetSelection(0);
        break;
    case SC::kSubKindList:
        m_model.ChooseSubKind(m_subKinds->GetSelection());
        break;
    case SC::kPenOn:
    case SC::kFillOn:
    case SC::kWeightOn:
    case SC::kDashOn:
        // The box has already toggled when its event arrives, so GetValue is the new state, not
        // the one before the click.
        m_model.Click(id, static_cast<wxCheckBox*>(GetControl(id))->GetValue());
        break;
    case SC::kPenColor:
    case SC::kPenPattern:
    case SC::kFillColor:
    case SC::kFillPattern:
        m_model.Click(id, static_cast<wxRadioButton*>(GetControl(id))->GetValue());
        break;
    case SC::kObjectInfo:
        RunObjectInfo();
        return;
    // The remaining ids are the swatches. The model is asked again whether the swatch is enabled,
    // which also covers a call that does not come from a mouse click.
    default:
        if (m_model.IsEnabled(id))
            PopUpPicker(id);
        break;
    }
    UpdateControls();
}

// Follows the model for the sub-kind list, the four radio buttons and the six swatches. The check
// boxes are left as the user set them.
void CSelectMatchingDlg::UpdateControls()
{
    m_subKinds->Show(m_model.IsSubKindShown());
    for (const int id : {SC::kPenColor, SC::kPenPattern, SC::kFillColor, SC::kFillPattern}) {
        auto* radio = static_cast<wxRadioButton*>(GetControl(id));
        radio->Enable(m_model.IsEnabled(id));
        radio->SetValue(m_model.IsChecked(id));
    }
    for (const int id : {SC::kPenColorSwatch, SC::kPenPatternSwatch, SC::kFillColorSwatch,
                         SC::kFillPatternSwatch, SC::kWeightSwatch, SC::kDashSwatch}) {
        auto* swatch = static_cast<CCriterionSwatch*>(GetControl(id));
        swatch->Enable(m_model.IsEnabled(id));
        // Repainted even if the enabled state did not change, because the value shown may have.
        swatch->Repaint();
    }
    // Showing or hiding the sub-kind list changes the room the rows need.
    Layout();
}

// Opens the menu that fits the swatch, with the current value marked, and passes the choice to the
// model as a menu id. A negative result from SelectItem means that nothing was chosen, and the
// model is left alone. The picker families use different first ids, and the marked id from the
// model has to lie in the same range as the menu's.
void CSelectMatchingDlg::PopUpPicker(int swatchId)
{
    const bool pen = swatchId == SC::kPenColorSwatch || swatchId == SC::kPenPatternSwatch;
    UINT firstId = 0;
    int cell = -1;
    switch (swatchId) {
    case SC::kPenColorSwatch:
    case SC::kFillColorSwatch: {
        CColorMenu colors;
        firstId = kSelectMatchingColorBase;
        colors.Create(m_document.GetColorPalette(), pen ? 1107 : 1105, firstId);
        colors.CheckItem(m_model.GetMarkedId(swatchId));
        // The chosen cell's own id: past the 999th colour it is no longer first id + cell.
        if (const int chosen = colors.SelectItem(this); chosen >= 0)
            m_model.ChooseFromPicker(swatchId, PickerCellId(firstId, chosen));
        return;
    }
    case SC::kPenPatternSwatch:
    case SC::kFillPatternSwatch: {
        const CPackedItemArray& list = m_document.GetFillList();
        CPatternMenu patterns;
        firstId = kSelectMatchingPatternBase;
        patterns.Create(list.data(), static_cast<int>(list.size()), pen ? 1110 : 1108, firstId);
        patterns.CheckItem(m_model.GetMarkedId(swatchId));
        cell = patterns.SelectItem(this);
        break;
    }
    case SC::kWeightSwatch: {
        firstId = kSelectMatchingWeightBase;
        // The number of cells comes from the model's table of weights, so the menu offers as many
        // cells as there are codes.
        CBitmapMenu weights(kLineWeightBitmap, static_cast<int>(CSelectMatchingDlgModel::kWeightCodes.size()),
                            firstId);
        weights.CheckItem(m_model.GetMarkedId(swatchId));
        cell = weights.SelectItem(this);
        break;
    }
    case SC::kDashSwatch: {
        CLineStyleMenu styles;
        firstId = kSelectMatchingDashBase;
        styles.Create(m_document.GetDashTable(), firstId, true);
        styles.CheckItem(m_model.GetMarkedId(swatchId));
        cell = styles.SelectItem(this);
        break;
    }
    default:
        return;
    }
    // Common end for patterns, weights and dashes: the id is the first id plus the cell, so cell 3
    // of the pattern menu is kSelectMatchingPatternBase + 3.
    if (cell >= 0)
        m_model.ChooseFromPicker(swatchId, firstId + UINT(cell));
}

void CSelectMatchingDlg::RunObjectInfo()
{
    const SelectMatchingCriteria& criteria = m_model.GetCriteria();
    // A temporary model filled from the current criteria takes the edits. They reach the dialog's
    // model only after OK, so Cancel drops them.
    CSelectObjectInfoDlgModel info(m_fieldNames, criteria.infoOn, criteria.infoText);
    CSelectObjectInfoDlg dialog(this, info);
    if (dialog.ShowModal() == wxID_OK)
        m_model.SetObjectInfo(info.GetFlags(), info.GetTexts());
}

// An empty result means the dialog was cancelled. Otherwise the criteria are returned by value and
// outlive the dialog.
std::optional<SelectMatchingCriteria> CSelectMatchingDlg::Run()
{
    if (ShowModal() != wxID_OK)
        return std::nullopt;
    return m_model.GetCriteria();
}

CSelectObjectInfoDlg::CSelectObjectInfoDlg(wxWindow* parent, CSelectObjectInfoDlgModel& model)
    : wxDialog(parent, wxID_ANY, LoadWxString(10015)), m_model(model)
{
    auto* grid = new wxFlexGridSizer(3, 6, 8);
    for (int i = 0; i < 5; ++i) {
        // Label, check box and text of row i have the ids 1001 + i, 1021 + i and 1011 + i; row 2
        // has 1003, 1023 and 1013. With five rows the ranges do not meet.
        grid->Add(new wxStaticText(this, 1001 + i, wxString::FromUTF8(model.GetLabel(i))), 0,
                  wxALIGN_CENTER_VERTICAL);
        m_on[std::size_t(i)] = new wxCheckBox(this, 1021 + i, wxEmptyString);
        m_on[std::size_t(i)]->SetValue(model.IsOn(i));
        grid->Add(m_on[std::size_t(i)], 0, wxALIGN_CENTER_VERTICAL);
        m_text[std::size_t(i)] = new wxTextCtrl(this, 1011 + i, wxString::FromUTF8(model.GetText(i)),
                                                wxDefaultPosition, wxSize(200, -1));
        grid->Add(m_text[std::size_t(i)], 1, wxEXPAND);
    }
    SetSizerAndFit(WithOkCancelColumn(this, grid, "OK"));
}

// Writes into the model the caller passed by reference, which must therefore outlive the dialog. A
// text is stored even when its box is off, so both are kept independently.
bool CSelectObjectInfoDlg::TransferDataFromWindow()
{
    for (int i = 0; i < 5; ++i) {
        m_model.SetOn(i, m_on[std::size_t(i)]->GetValue());
        m_model.SetText(i, m_text[std::size_t(i)]->GetValue().utf8_string());
    }
    return true;
}

void InstallSelectMatchingDialog()
{
    SelectMatchingDialog() = [](wxWindow* parent, CDrawDocument& document,
                                const std::array<std::string, 5>& fieldNames) {
        CSelectMatchingDlg dialog(parent, document, fieldNames);
        return dialog.Run();
    };
}
