// The main window's bars around the drawing windows: the ribbon above them, the document
// tabs below.

#include "app/MainFrame.h"

#include "app/ribbon/RibbonBarWindow.h"
#include "app/ribbon/TabBarWindow.h"

void CMainFrame::CreateBars()
{
    m_ribbon = new CRibbonBarWindow(this);
    PlaceBar(m_ribbon, true);
    m_tabBar = new CTabBarWindow(this);
    PlaceBar(m_tabBar, false);
}
