#pragma once

// The page the ribbon shows under its tab strip while the Properties tab is current: the
// attribute choosers of the fill, parallel-line fill and pen rows (picture, swatch, opacity),
// the line width, line style and end-mark displays. The ribbon owns it, places it and shows or
// hides it. Its controls carry their commands: the view's update handlers feed them at idle
// time, and their clicks take the main window's command route to the view. The controls sit at
// fixed pixel rectangles, so the system's font does not move them.

#include "platform/WinTypes.h"

#include <wx/panel.h>

#include <string>
#include <vector>

class wxFocusEvent;
class wxTextCtrl;

class CRibbonProperties : public wxPanel {
public:
    explicit CRibbonProperties(wxWindow* ribbon);
    ~CRibbonProperties() override;

    // The control of a command id, or null.
    wxWindow* GetControl(UINT command) const;
    // Where a control of the page is laid out, in pixels of the page, before what stands right
    // of the radio buttons moves over for their labels and for fields wider than their places.
    static RECT ControlRect(UINT command);

private:
    // Adds the controls right of the pictures, moved right where the radio buttons' labels and
    // the fields' widest lengths need more room than their places give; answers the page's width.
    int AddCoordinateControls();
    wxTextCtrl* AddField(UINT command);
    // Places a control of the coordinate panel where it was laid out, moved over as the radio
    // buttons' labels and the fields' width ask; the control is placed again when that changes.
    wxWindow* Place(wxWindow* control, UINT command);
    wxWindow* Place(wxWindow* control, const RECT& laidOut, bool field);
    int PageWidth() const;
    void WidenFieldsAsShown();
    void ReportField(wxTextCtrl* field);
    void OnFieldKillFocus(wxFocusEvent& event);

    struct Placed {
        wxWindow* control;
        RECT laidOut;
        bool field;
    };
    // Sets a placed control's size and place as the current shift and widening give them.
    void SetPlacedSize(const Placed& placed);
    std::vector<Placed> m_placed;
    int m_shift = 0; // the radio buttons' labels' extra width
    int m_widen = 0; // each field's extra width
    std::string m_widestMeasured; // the widest length the fields were last measured for
};
