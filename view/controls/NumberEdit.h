#pragma once

// The number field of the dialogs and palettes: a text box showing a plain number, an angle or
// a length (see CNumberField), which swallows letters as they are typed and reads its text when
// it loses the focus or Enter is pressed; Enter then goes on to the dialog as usual.

#include "view/controls/NumberField.h"

#include <wx/textctrl.h>

class CNumberEdit : public wxTextCtrl {
public:
    CNumberEdit(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize, long style = 0);

    // The drawing of angle and length fields (not owned); set before SetFixedValue.
    void SetDocument(const CShapeDocument* document) { m_field.SetDocument(document); }

    void SetDouble(double value);
    void SetLong(long value);
    void SetFixedValue(int mode, Fixed value);
    double GetDouble();
    long GetLong();
    Fixed GetFixedValue() const { return m_field.GetFixedValue(); }
    void SetRange(double minimum, double maximum) { m_field.SetRange(minimum, maximum); }
    void SetLongRange(int minimum, int maximum) { m_field.SetLongRange(minimum, maximum); }
    void SetPrecision(int decimals) { m_field.SetPrecision(decimals); }

    // Reads the typed text now, as losing the focus does.
    void Commit();

    // The width a text box needs to show the text whole: its frame and padding round the text.
    // A box not yet on the screen leaves the theme's padding out of the size it asks for, so at
    // least kEntryFrame pixels go round the text.
    static int WidthForText(const wxTextCtrl& box, const wxString& text);
    static constexpr int kEntryFrame = 28;

private:
    void OnChar(wxKeyEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    // Puts the field's text in the window, keeping the caret and the selection.
    void ShowField();
    // A length field widens (never narrows) to show the widest length of its drawing whole,
    // unit and all, whatever the places; a window already laid out round it fits it again.
    void FitWidestLength();

    CNumberField m_field;
};
