#include "app/RibbonProperties.h"

CRibbonProperties::CRibbonProperties(wxWindow* ribbon) : wxPanel(ribbon, wxID_ANY)
{
    // The group area's paper colour, so that the page reads as part of the bar.
    SetBackgroundColour(wxColour(0xFA, 0xFA, 0xFA));
    Hide();
}
