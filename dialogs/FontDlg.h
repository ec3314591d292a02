#pragma once

// Font: the face, size, weight, italic, underline and strike-out of a text's font. The toolkit's
// own font chooser has no underline or strike-out, so the program has its own dialog.

#include "platform/WinTypes.h"

#include <wx/dialog.h>

class wxCheckBox;
class wxComboBox;
class wxSpinCtrlDouble;

class CFontDlg : public wxDialog {
public:
    CFontDlg(const LOGFONTA& font, wxWindow* parent);

    // The font as chosen; the fields the dialog does not show keep their values.
    LOGFONTA GetFont() const;

    wxComboBox* GetFaceBox() const { return m_face; }
    wxSpinCtrlDouble* GetSizeBox() const { return m_size; }
    wxCheckBox* GetCheck(int id) const;

private:
    LOGFONTA m_font;
    wxComboBox* m_face;
    wxSpinCtrlDouble* m_size; // points
    wxCheckBox* m_bold;
    wxCheckBox* m_italic;
    wxCheckBox* m_underline;
    wxCheckBox* m_strikeOut;
};

// Drawing windows run the Text menu's Font with this dialog.
void InstallFontDialog();
