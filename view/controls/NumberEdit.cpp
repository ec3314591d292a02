#include "view/controls/NumberEdit.h"

#include "platform/text/CodePage.h"

#include <algorithm>

#include <wx/sizer.h>
#include <wx/toplevel.h>

namespace {

// The field holds text in the edition's code page, as the unit formatter writes and reads it.
std::string WindowText(const wxTextCtrl& edit)
{
    return FromUtf8(edit.GetValue().utf8_string());
}

} // namespace

CNumberEdit::CNumberEdit(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxTextCtrl(parent, id, wxEmptyString, pos, size, style)
{
    Bind(wxEVT_CHAR, &CNumberEdit::OnChar, this);
    Bind(wxEVT_KEY_DOWN, &CNumberEdit::OnKeyDown, this);
    Bind(wxEVT_KILL_FOCUS, &CNumberEdit::OnKillFocus, this);
}

void CNumberEdit::SetDouble(double value)
{
    m_field.SetDouble(value);
    ShowField();
}

void CNumberEdit::SetLong(long value)
{
    m_field.SetLong(value);
    ShowField();
}

void CNumberEdit::SetFixedValue(int mode, Fixed value)
{
    m_field.SetFixedValue(mode, value);
    if (mode == CNumberField::kLength)
        FitWidestLength();
    ShowField();
}

int CNumberEdit::WidthForText(const wxTextCtrl& box, const wxString& text)
{
    const wxSize extent = box.GetTextExtent(text);
    return std::max(box.GetSizeFromTextSize(extent).x, extent.x + kEntryFrame);
}

void CNumberEdit::FitWidestLength()
{
    const std::string widest = m_field.WidestLengthText();
    if (widest.empty())
        return;
    const int needed = WidthForText(*this, wxString::FromUTF8(ToUtf8(widest)));
    if (GetSize().x >= needed && GetMinSize().x >= needed)
        return;
    // A field already laid out keeps the height it has: its best height, asked again at the new
    // width, may come out taller than its neighbours'.
    const bool laidOut = GetContainingSizer() != nullptr;
    SetMinSize(wxSize(needed, laidOut ? GetSize().y : GetMinSize().y));
    SetSize(wxSize(needed, GetSize().y));
    wxWindow* top = wxGetTopLevelParent(this);
    if (laidOut && top != nullptr && top->GetSizer() != nullptr)
        top->GetSizer()->SetSizeHints(top);
}

double CNumberEdit::GetDouble()
{
    m_field.SetText(WindowText(*this));
    return m_field.GetDouble();
}

long CNumberEdit::GetLong()
{
    m_field.SetText(WindowText(*this));
    return m_field.GetLong();
}

void CNumberEdit::Commit()
{
    if (m_field.GetMode() == CNumberField::kNone)
        return;
    const std::string text = WindowText(*this);
    // An angle or a length shown and not edited keeps its value: read back from its rounded
    // text it would drift a little at every focus change.
    if ((m_field.GetMode() == CNumberField::kAngle || m_field.GetMode() == CNumberField::kLength) &&
        text == m_field.GetText())
        return;
    m_field.SetText(text);
    m_field.Commit();
    ShowField();
}

void CNumberEdit::OnChar(wxKeyEvent& event)
{
    const int code = event.GetUnicodeKey() != WXK_NONE ? static_cast<int>(event.GetUnicodeKey()) : 0;
    // Control keys, arrows and the like carry no character: they edit as usual.
    if (code >= ' ' && !m_field.AcceptsChar(code))
        return;
    event.Skip();
}

void CNumberEdit::OnKeyDown(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_RETURN || event.GetKeyCode() == WXK_NUMPAD_ENTER)
        Commit();
    event.Skip();
}

void CNumberEdit::OnKillFocus(wxFocusEvent& event)
{
    Commit();
    event.Skip();
}

void CNumberEdit::ShowField()
{
    const wxString text = wxString::FromUTF8(ToUtf8(m_field.GetText()));
    if (text == GetValue())
        return;
    long from = 0;
    long to = 0;
    GetSelection(&from, &to);
    ChangeValue(text);
    const long last = GetLastPosition();
    SetSelection(std::min(from, last), std::min(to, last));
    ShowPosition(std::min(to, last));
}
