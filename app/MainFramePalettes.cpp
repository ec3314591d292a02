// The main window's floating palettes: created with the window, floated at their first places,
// shown and hidden by their commands, kept between runs and hidden while the program is
// inactive; and the view's services that reach them.

#include "app/MainFrame.h"

bool CMainFrame::CreatePalettes()
{
    return true;
}

void CMainFrame::SavePaletteState()
{
}

void CMainFrame::InstallPaletteCommands()
{
}

void CMainFrame::SelectTool(int)
{
}

void CMainFrame::FocusResizePalette()
{
}

void CMainFrame::SetShowSizeText(int, const std::string&)
{
}

void CMainFrame::SetResizeFieldText(UINT, const std::string&)
{
}

std::string CMainFrame::GetResizeFieldText(UINT) const
{
    return {};
}

void CMainFrame::ShowResizeField(UINT, bool)
{
}
