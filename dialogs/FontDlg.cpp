/*
 * Lets the user edit a font in a modal dialog and hands the result back as a LOGFONTA. The
 * constructor copies the incoming font into m_font and fills the controls from it; GetFont starts
 * again from that copy and lays the controls' values over it. InstallFontDialog connects this to
 * the program through the FontDialog hook, which writes to the caller's font only after OK.
 */
#include "dialogs/FontDlg.h"

#include "platform/wx/WxStringTable.h"
#include "shapes/attributes/ShapeAttributes.h"
#include "view/models/AttributeDialogModels.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/fontenum.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>

namespace {

constexpr int kBold = 1;
constexpr int kItalic = 2;
constexpr int kUnderline = 3;
constexpr int kStrikeOut = 4;

// A font's height unit is a 96th of an inch: three quarters of a point.
constexpr double kPointsPerHeightUnit = 72.0 / 96.0;

// The sign is dropped, as it tells the kind of height and not the size: -16 and 16 both give 12
// points. A height of 0 counts as 1 and shows as 0.75.
double PointsOf(LONG height)
{
    return std::max(1, std::abs(int(height))) * kPointsPerHeightUnit;
}

} // namespace

CFontDlg::CFontDlg(const LOGFONTA& font, wxWindow* parent)
    : wxDialog(parent, wxID_ANY, LoadWxString(11650)), m_font(font)
{
    wxArrayString faces = wxFontEnumerator::GetFacenames();
    faces.Sort();
    const wxString current = wxString::FromUTF8(font.lfFaceName);
    // The box can be typed in, so a face that is not installed still shows its name and is kept.
    m_face = new wxComboBox(this, wxID_ANY, current, wxDefaultPosition, FromDIP(wxSize(220, -1)), faces);
    // The toolkit sizes the box to hold its entry and both of its buttons. The size shows in
    // points, as font choosers do; the font holds its height in 96ths of an inch.
    m_size = new wxSpinCtrlDouble(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                  wxSP_ARROW_KEYS, kPointsPerHeightUnit,
                                  kMaxFontHeight * kPointsPerHeightUnit, PointsOf(font.lfHeight), 1);
    m_size->SetDigits(2);
    m_bold = new wxCheckBox(this, kBold, LoadWxString(11651));
    m_bold->SetValue(font.lfWeight >= 700);
    m_italic = new wxCheckBox(this, kItalic, LoadWxString(11652));
    m_italic->SetValue(font.lfItalic != 0);
    m_underline = new wxCheckBox(this, kUnderline, LoadWxString(11653));
    m_underline->SetValue(font.lfUnderline != 0);
    m_strikeOut = new wxCheckBox(this, kStrikeOut, LoadWxString(11654));
    m_strikeOut->SetValue(font.lfStrikeOut != 0);

    auto* grid = new wxFlexGridSizer(2, FromDIP(wxSize(8, 6)));
    grid->Add(new wxStaticText(this, wxID_ANY, LoadWxString(11655)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_face, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, LoadWxString(11656)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(m_size);
    auto* styles = new wxBoxSizer(wxHORIZONTAL);
    for (wxCheckBox* box : {m_bold, m_italic, m_underline, m_strikeOut})
        styles->Add(box, 0, wxRIGHT, FromDIP(8));
    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(grid, 0, wxEXPAND | wxALL, FromDIP(10));
    all->Add(styles, 0, wxLEFT | wxRIGHT, FromDIP(10));
    all->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, FromDIP(10));
    SetSizerAndFit(all);
}

wxCheckBox* CFontDlg::GetCheck(int id) const
{
    switch (id) {
    case kBold:
        return m_bold;
    case kItalic:
        return m_italic;
    case kUnderline:
        return m_underline;
    case kStrikeOut:
        return m_strikeOut;
    default:
        return nullptr;
    }
}

LOGFONTA CFontDlg::GetFont() const
{
    LOGFONTA font = m_font;
    const std::string face = m_face->GetValue().utf8_string();
    if (!face.empty()) {
        // The buffer is cleared and its last byte left alone, so a name too long for it is cut but
        // still ends in a null. An empty box never gets here and keeps the old face.
        std::memset(font.lfFaceName, 0, sizeof(font.lfFaceName));
        std::strncpy(font.lfFaceName, face.c_str(), sizeof(font.lfFaceName) - 1);
    }
    // The height keeps its sign: negative heights are character heights.
    // A size left as shown keeps the height exactly; a typed one takes the nearest height unit.
    const double points = m_size->GetValue();
    // Half of the last digit shown is the tolerance, so rounding in the box does not count as an
    // edit. Typing 13 gives 13 / 0.75 = 17.33, so height 17, which shows as 12.75 next time.
    if (std::abs(points - PointsOf(m_font.lfHeight)) >= 0.005) {
        const LONG size =
            std::clamp(LONG(std::lround(points / kPointsPerHeightUnit)), LONG(1), kMaxFontHeight);
        font.lfHeight = m_font.lfHeight > 0 ? size : -size;
    }
    // The box knows two weights only: 700 and above comes back as 700, anything lighter as 400.
    font.lfWeight = m_bold->GetValue() ? 700 : 400;
    font.lfItalic = m_italic->GetValue() ? 1 : 0;
    font.lfUnderline = m_underline->GetValue() ? 1 : 0;
    font.lfStrikeOut = m_strikeOut->GetValue() ? 1 : 0;
    return font;
}

void InstallFontDialog()
{
    FontDialog() = [](wxWindow* parent, LOGFONTA& font) {
        CFontDlg dialog(font, parent);
        if (dialog.ShowModal() != wxID_OK)
            return false;
        font = dialog.GetFont();
        return true;
    };
}
