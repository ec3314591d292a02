#include "app/palettes/ResizePalette.h"

#include "app/palettes/PaletteHost.h"
#include "platform/text/StringTable.h"
#include "platform/wx/WxCmdUI.h"
#include "view/controls/CustomMiniDockFrameWnd.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// The palette's controls, in dialog units.
struct ResizeControl {
    UINT id;
    enum Kind { Radio, RadioGroup, Label, RightLabel, Edit, Button, DefaultButton } kind;
    std::string text;
    int x, y, w, h;
    bool visible;
};

std::vector<ResizeControl> ResizeControls()
{
    std::vector<ResizeControl> controls = {
        {41174, ResizeControl::RadioGroup, LoadString(10450), 9, 2, 28, 8, true},
        {41175, ResizeControl::Radio, LoadString(10451), 38, 2, 27, 8, true},
        {41176, ResizeControl::Label, LoadString(10452), 2, 12, 72, 8, true},
    };
    const std::string labels[] = {LoadString(10453), LoadString(10027), LoadString(10028), "4", "5", "6"};
    for (int k = 0; k < 6; ++k)
        controls.push_back(
            {41177u + UINT(k), ResizeControl::RightLabel, labels[k], 2, 23 + 10 * k, 24, 8, false});
    for (int k = 0; k < 6; ++k)
        controls.push_back({41183u + UINT(k), ResizeControl::Edit, "", 28, 22 + 10 * k, 46, 9, false});
    controls.push_back({1163, ResizeControl::Label, LoadString(10454), 2, 82, 31, 8, true});
    controls.push_back({1164, ResizeControl::RightLabel, "X", 2, 93, 24, 8, true});
    controls.push_back({1165, ResizeControl::RightLabel, "Y", 2, 103, 24, 8, true});
    controls.push_back({41189, ResizeControl::Edit, "", 28, 92, 46, 9, true});
    controls.push_back({41190, ResizeControl::Edit, "", 28, 102, 46, 9, true});
    controls.push_back({41191, ResizeControl::Button, LoadString(10029), 2, 114, 40, 12, true});
    controls.push_back({41192, ResizeControl::DefaultButton, LoadString(10016), 44, 114, 30, 12, true});
    return controls;
}

// Ids below the command range are plain control ids.
bool IsCommandId(UINT id)
{
    return id >= 41000;
}

} // namespace

// The panel: Enter in a field applies when "Apply" is enabled; a value field that loses the
// focus hands its text to the owner.
class CResizePanel : public wxPanel {
public:
    CResizePanel(wxWindow* parent, CResizePalette* palette, wxWindow* owner)
        : wxPanel(parent, wxID_ANY), m_palette(palette), m_owner(owner)
    {
        Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
            if ((event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER) &&
                m_palette->HandleEnter())
                return;
            event.Skip();
        });
        // Hidden windows get no update requests of their own at idle time, yet the update
        // handlers decide which of the size fields are shown.
        Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
            event.Skip();
            for (UINT id = kFirstSizeControl; id <= kLastSizeControl; ++id)
                if (wxWindow* control = Find(id); control != nullptr && !control->IsShown())
                    control->UpdateWindowUI();
        });
    }
    ~CResizePanel() override
    {
        // The fields go after this part of the panel: a focus change then must not reach it.
        for (UINT id = kFirstValueField; id <= kLastValueField; ++id)
            if (wxWindow* field = Find(id))
                field->Unbind(wxEVT_KILL_FOCUS, &CResizePanel::OnFieldKillFocus, this);
    }
    void AddValueField(wxTextCtrl* field)
    {
        field->Bind(wxEVT_KILL_FOCUS, &CResizePanel::OnFieldKillFocus, this);
    }
    // The field with the focus, when it is one of the value fields, hands over its text.
    void ReportFocusedField()
    {
        for (UINT id = kFirstValueField; id <= kLastValueField; ++id)
            if (wxWindow* field = Find(id); field != nullptr && field == wxWindow::FindFocus())
                ReportField(id, static_cast<wxTextCtrl*>(field));
    }
    wxWindow* Find(UINT id) const
    {
        auto found = controls.find(id);
        return found == controls.end() ? nullptr : found->second;
    }
    std::map<UINT, wxWindow*> controls;

private:
    static constexpr UINT kFirstSizeControl = 41177;
    static constexpr UINT kLastSizeControl = 41188;
    static constexpr UINT kFirstValueField = 41183;
    static constexpr UINT kLastValueField = 41190;

    void OnFieldKillFocus(wxFocusEvent& event)
    {
        event.Skip();
        for (UINT id = kFirstValueField; id <= kLastValueField; ++id)
            if (wxWindow* field = Find(id); field != nullptr && field == event.GetEventObject())
                ReportField(id, static_cast<wxTextCtrl*>(field));
    }
    void ReportField(UINT id, wxTextCtrl* field)
    {
        if (IsBeingDeleted() || m_owner == nullptr || m_owner->IsBeingDeleted())
            return;
        if (auto* host = dynamic_cast<CPaletteHost*>(m_owner.get()))
            host->OnResizeFieldKillFocus(id, field->GetValue().utf8_string());
    }

    CResizePalette* m_palette;
    wxWeakRef<wxWindow> m_owner;
};

namespace {

// The toolkit's radio buttons stand taller than the fixed places their rows were given, in
// either edition: each labelled control grows to its best height and pushes down what lies
// below it (the fields keep theirs). Returns the panel's size grown to hold them.
wxSize GrowRowsToFit(CResizePanel& panel, wxSize size)
{
    struct Placed {
        wxWindow* window;
        wxRect rect; // as first placed
        int shift = 0;
        int growth = 0;
    };
    std::vector<Placed> placed;
    for (const auto& [id, window] : panel.controls)
        placed.push_back({window, window->GetRect()});
    std::sort(placed.begin(), placed.end(),
              [](const Placed& a, const Placed& b) { return a.rect.y < b.rect.y; });
    int total = 0, widest = 0;
    for (Placed& c : placed) {
        for (const Placed& above : placed)
            if (&above != &c && above.rect.GetBottom() < c.rect.y)
                c.shift = std::max(c.shift, above.shift + above.growth);
        if (dynamic_cast<wxTextCtrl*>(c.window) == nullptr)
            c.growth = std::max(0, c.window->GetBestSize().y - c.rect.height);
        // A radio button's label may run wider than its place: it widens and pushes the radio
        // buttons right of it in its row along.
        int right = 0;
        for (const Placed& left : placed)
            if (&left != &c && left.rect.y == c.rect.y && left.rect.x < c.rect.x &&
                dynamic_cast<wxRadioButton*>(left.window) != nullptr)
                right = std::max(right, left.window->GetRect().GetRight() - left.rect.GetRight());
        int width = c.rect.width;
        if (dynamic_cast<wxRadioButton*>(c.window) != nullptr)
            width = std::max(width, c.window->GetBestSize().x);
        c.window->SetSize(c.rect.x + right, c.rect.y + c.shift, width, c.rect.height + c.growth);
        widest = std::max(widest, c.window->GetRect().GetRight() + 1);
        total = std::max(total, c.shift + c.growth);
    }
    return wxSize(std::max(size.x, widest), size.y + total);
}

} // namespace

CResizePalette::CResizePalette() : CFloatingPalette(kResizePaletteId)
{
}

bool CResizePalette::Create(wxWindow* frame)
{
    if (!CreateDockFrame(frame))
        return false;
    auto* panel = new CResizePanel(GetDockFrame()->GetClientWindow(), this, GetOwner());
    m_panel = panel;
    auto du = [panel](int x, int y) { return panel->ConvertDialogToPixels(wxPoint(x, y)); };
    auto dus = [panel](int w, int h) { return panel->ConvertDialogToPixels(wxSize(w, h)); };
    for (const ResizeControl& c : ResizeControls()) {
        const int wxId = IsCommandId(c.id) ? WxIdFromCommand(c.id) : wxID_ANY;
        const wxString text = wxString::FromUTF8(c.text);
        const wxPoint pos = du(c.x, c.y);
        const wxSize size = dus(c.w, c.h);
        wxWindow* window = nullptr;
        switch (c.kind) {
        case ResizeControl::RadioGroup:
        case ResizeControl::Radio:
            window = new wxRadioButton(panel, wxId, text, pos, size,
                                       c.kind == ResizeControl::RadioGroup ? wxRB_GROUP : 0);
            window->Bind(wxEVT_RADIOBUTTON, [this, id = c.id](wxCommandEvent&) { SendCommand(id); });
            break;
        case ResizeControl::Label:
            window = new wxStaticText(panel, wxId, text, pos, size);
            break;
        case ResizeControl::RightLabel:
            window = new wxStaticText(panel, wxId, text, pos, size, wxALIGN_RIGHT | wxST_NO_AUTORESIZE);
            break;
        case ResizeControl::Edit: {
            auto* field = new wxTextCtrl(panel, wxId, wxEmptyString, pos, size, wxBORDER_STATIC);
            panel->AddValueField(field);
            window = field;
            break;
        }
        case ResizeControl::Button:
        case ResizeControl::DefaultButton: {
            auto* button = new wxButton(panel, wxId, text, pos, size, wxBU_EXACTFIT);
            button->Bind(wxEVT_BUTTON, [this, id = c.id](wxCommandEvent&) { SendCommand(id); });
            window = button;
            break;
        }
        }
        window->Show(c.visible);
        if (c.id == 41174 || c.id == 41175 || c.id == 41191 || c.id == 41192)
            window->SetToolTip(wxString::FromUTF8(LoadString(c.id)));
        panel->controls[c.id] = window;
    }
    wxSize size = dus(76, 128);
    size = GrowRowsToFit(*panel, size);
    // Collapsed: the position group hidden, the buttons moved up into its place (50 pixels at
    // the dialog units it was drawn for), the bar that much shorter.
    const int collapse = panel->controls[41191]->GetPosition().y - panel->controls[1163]->GetPosition().y;
    for (UINT id : {1163u, 1164u, 1165u, 41189u, 41190u})
        panel->controls[id]->Hide();
    for (UINT id : {41191u, 41192u}) {
        wxWindow* button = panel->controls[id];
        button->Move(button->GetPosition() - wxPoint(0, collapse));
    }
    size.y -= collapse;
    m_expanded = false;
    panel->SetMinSize(size);
    panel->SetSize(size);
    AttachBar(panel);
    return true;
}

wxWindow* CResizePalette::GetControl(UINT id) const
{
    auto* panel = static_cast<CResizePanel*>(m_panel);
    if (panel == nullptr)
        return nullptr;
    auto found = panel->controls.find(id);
    return found == panel->controls.end() ? nullptr : found->second;
}

void CResizePalette::FocusFirstField()
{
    if (!IsPaletteVisible())
        return;
    for (UINT id = 41183; id <= 41190; ++id)
        if (wxWindow* field = GetControl(id); field != nullptr && field->IsShown() && field->IsEnabled()) {
            field->SetFocus();
            return;
        }
    m_panel->SetFocus();
}

bool CResizePalette::HandleEnter()
{
    wxWindow* apply = GetControl(kApplyId);
    if (apply == nullptr || !apply->IsEnabled())
        return false;
    wxWindow* focus = wxWindow::FindFocus();
    // The typed value counts even where the focus change reports it late.
    static_cast<CResizePanel*>(m_panel)->ReportFocusedField();
    apply->SetFocus();
    SendCommand(kApplyId);
    // Let the update handlers refresh every control before the focus goes back.
    if (wxTheApp != nullptr)
        while (wxTheApp->ProcessIdle()) {
        }
    if (focus != nullptr)
        focus->SetFocus();
    return true;
}
