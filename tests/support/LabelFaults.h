#pragma once

// What is wrong with a window's words and their places in an edition: a label in the other
// edition's language, a label cut (a control smaller than its best size) or overlapping a
// sibling, since Japanese labels are wider or narrower than English ones.

#include "platform/text/Edition.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/control.h>
#include <wx/radiobut.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

#include <cstring>
#include <regex>
#include <string>
#include <vector>

namespace testsupport {

// A label's text is in Japanese when it holds kana, a kanji or a full-width form; an English
// word is three letters or more in a row (short symbols such as "X", "OK", "cm", "°" read the
// same in both).
inline bool HasJapanese(const wxString& text)
{
    for (wxUniChar c : text) {
        const auto v = c.GetValue();
        if ((v >= 0x3000 && v <= 0x9FFF) || (v >= 0xFF00 && v <= 0xFFEF))
            return true;
    }
    return false;
}

inline bool HasEnglishWord(const wxString& text)
{
    static const std::regex word("[A-Za-z]{3,}");
    std::string ascii;
    for (wxUniChar c : text)
        ascii += c.GetValue() < 0x80 ? char(c.GetValue()) : ' ';
    // The program's and the company's names, and the file types' names, are not translated.
    for (const char* name : {"Zandrel", "Orlenvik", "Quorvane", "JIS", "ANSI"})
        for (std::size_t at = ascii.find(name); at != std::string::npos; at = ascii.find(name))
            ascii.replace(at, std::strlen(name), " ");
    return std::regex_search(ascii, word);
}

// A control's label as shown: without its access key's "&".
inline wxString Shown(wxWindow* w)
{
    return wxControl::RemoveMnemonics(w->GetLabel());
}

inline bool IsLabelled(wxWindow* w)
{
    return dynamic_cast<wxStaticText*>(w) != nullptr || dynamic_cast<wxCheckBox*>(w) != nullptr ||
           dynamic_cast<wxRadioButton*>(w) != nullptr || dynamic_cast<wxToggleButton*>(w) != nullptr ||
           (dynamic_cast<wxButton*>(w) != nullptr && !w->GetLabel().empty()) ||
           dynamic_cast<wxStaticBox*>(w) != nullptr;
}

// What is wrong with the dialog's words and their places, one line each.
inline void FindFaults(wxWindow* parent, Edition edition, std::vector<std::string>& faults)
{
    std::vector<wxWindow*> shown;
    for (wxWindow* w : parent->GetChildren()) {
        if (!w->IsShown() || w->IsTopLevel())
            continue;
        shown.push_back(w);
        if (IsLabelled(w)) {
            const wxString label = Shown(w);
            const std::string quoted = "\"" + std::string(label.utf8_string()) + "\"";
            if (edition == Edition::Japanese && HasEnglishWord(label) && !HasJapanese(label))
                faults.push_back(quoted + " is English");
            if (edition == Edition::English && HasJapanese(label))
                faults.push_back(quoted + " is not English");
            const wxSize best = w->GetBestSize(), size = w->GetSize();
            if (dynamic_cast<wxStaticBox*>(w) == nullptr && (size.x + 1 < best.x || size.y + 1 < best.y))
                faults.push_back(quoted + " is cut: " + std::to_string(size.x) + "x" +
                                 std::to_string(size.y) + " of " + std::to_string(best.x) + "x" +
                                 std::to_string(best.y));
        }
        FindFaults(w, edition, faults);
    }
    // Siblings do not overlap; a static box holds the controls drawn inside it.
    for (std::size_t i = 0; i < shown.size(); ++i)
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            if (dynamic_cast<wxStaticBox*>(shown[i]) || dynamic_cast<wxStaticBox*>(shown[j]))
                continue;
            const wxRect overlap = shown[i]->GetRect().Intersect(shown[j]->GetRect());
            if (overlap.width > 1 && overlap.height > 1 && (IsLabelled(shown[i]) || IsLabelled(shown[j])))
                faults.push_back("\"" + std::string(Shown(shown[i]).utf8_string()) + "\" overlaps \"" +
                                 std::string(Shown(shown[j]).utf8_string()) + "\"");
        }
}

// Each edition with the locale it runs under, as a user of that edition has it.
struct EditionUnderItsLocale {
    Edition edition;
    const char* locale;
    const char* name;
};
inline constexpr EditionUnderItsLocale kEditionsUnderTheirLocales[] = {
    {Edition::English, "C.UTF-8", " (English)"}, {Edition::Japanese, "ja_JP.UTF-8", " (Japanese)"}};

} // namespace testsupport
