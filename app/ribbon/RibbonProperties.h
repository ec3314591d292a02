#pragma once

// The page the ribbon shows under its tab strip while the Properties tab is current: the
// attribute choosers of the fill, parallel-line fill and pen rows (picture, swatch, opacity),
// the line width, line style and end-mark displays. The ribbon owns it, places it and shows or
// hides it. Its controls carry their commands: the view's update handlers feed them at idle
// time, and their clicks take the main window's command route to the view. The controls sit at
// fixed pixel rectangles, so the system's font does not move them.

#include "platform/WinTypes.h"

#include <wx/panel.h>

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
    void ReportField(wxTextCtrl* field);
    void OnFieldKillFocus(wxFocusEvent& event);
};
