// The main window's bars around the drawing windows: the ribbon above them.

#include "app/MainFrame.h"

#include "app/RibbonBarWindow.h"

void CMainFrame::CreateBars()
{
    m_ribbon = new CRibbonBarWindow(this);
    PlaceBar(m_ribbon, true);
}
