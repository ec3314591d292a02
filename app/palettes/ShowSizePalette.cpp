/*
 * Builds a floating panel of four static texts in two columns, which callers write and read by
 * index once Create has run; before that, or for an index outside 0 to 3, writing does nothing and
 * reading gives an empty string.
 */
#include "app/palettes/ShowSizePalette.h"

#include "view/controls/CustomMiniDockFrameWnd.h"

#include "platform/wx/WxCmdUI.h"

#include <wx/panel.h>
#include <wx/stattext.h>

CShowSizePalette::CShowSizePalette() : CFloatingPalette(kShowSizePaletteId) {}

bool CShowSizePalette::Create(wxWindow* frame)
{
    if (!CreateDockFrame(frame))
        return false;
    m_panel = new wxPanel(GetDockFrame()->GetClientWindow(), wxID_ANY);
    // 41165 and 41166 in the left column, 41167 and 41168 in the right one (dialog units).
    static const int places[4][2] = {{4, 2}, {4, 12}, {66, 2}, {66, 12}};
    for (int i = 0; i < 4; ++i) {
        const wxPoint pos = m_panel->ConvertDialogToPixels(wxPoint(places[i][0], places[i][1]));
        const wxSize size = m_panel->ConvertDialogToPixels(wxSize(60, 8));
        m_fields[i] = new wxStaticText(m_panel, WxIdFromCommand(kFirstFieldId + UINT(i)), wxEmptyString, pos, size,
                                       wxST_NO_AUTORESIZE);
    }
    // Holds both columns with their margins: 66 + 60 + 4 = 130 wide and 12 + 8 + 2 = 22 high.
    const wxSize size = m_panel->ConvertDialogToPixels(wxSize(130, 22));
    m_panel->SetMinSize(size);
    m_panel->SetSize(size);
    AttachBar(m_panel);
    return true;
}

void CShowSizePalette::SetFieldText(int field, const std::string& text)
{
    if (field < 0 || field > 3 || m_fields[field] == nullptr)
        return;
    const wxString value = wxString::FromUTF8(text);
    // Update handlers call this again and again, so an unchanged label is not set, which saves a
    // redraw.
    if (m_fields[field]->GetLabel() != value)
        m_fields[field]->SetLabel(value);
}

std::string CShowSizePalette::GetFieldText(int field) const
{
    if (field < 0 || field > 3 || m_fields[field] == nullptr)
        return {};
    return m_fields[field]->GetLabel().ToStdString(wxConvUTF8);
}
