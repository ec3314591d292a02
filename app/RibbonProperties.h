#pragma once

// The page the ribbon shows under its tab strip while the Properties tab is current. The
// ribbon owns it, places it and shows or hides it; its controls come with the attribute
// choosers and size fields.

#include <wx/panel.h>

class CRibbonProperties : public wxPanel {
public:
    explicit CRibbonProperties(wxWindow* ribbon);
};
