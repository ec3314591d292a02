#include "platform/wx/LabelWrap.h"

#include <wx/window.h>

namespace {

// Kana, CJK ideographs and punctuation, and the full-width forms: a line may break beside any.
bool BreaksAnywhere(wxUniChar c)
{
    const auto v = c.GetValue();
    return (v >= 0x3000 && v <= 0x9FFF) || (v >= 0xF900 && v <= 0xFAFF) || (v >= 0xFF00 && v <= 0xFFEF);
}

} // namespace

wxString WrapLabelText(const wxWindow& window, const wxString& text, int width)
{
    wxString wrapped, line;
    size_t lastBreak = wxString::npos; // in line: where it may be broken
    for (wxUniChar c : text) {
        if (c == '\n') {
            wrapped += line + '\n';
            line.clear();
            lastBreak = wxString::npos;
            continue;
        }
        if (BreaksAnywhere(c) && !line.empty())
            lastBreak = line.length();
        line += c;
        if (window.GetTextExtent(line).x > width && lastBreak != wxString::npos && lastBreak > 0) {
            wxString rest = line.Mid(lastBreak);
            line.Truncate(lastBreak);
            line.Trim();
            wrapped += line + '\n';
            line = rest.Trim(false);
            lastBreak = wxString::npos;
        }
        if (c == ' ' || BreaksAnywhere(c))
            lastBreak = line.length();
    }
    return wrapped + line;
}
