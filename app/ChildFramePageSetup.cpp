// Page Setup: the drawing's printer, paper and orientation chosen in the desktop's page-setup
// dialog; a new paper size grows the drawing in whole pages.

#include "app/ChildFrame.h"

#include "dialogs/PageSetupDlg.h"
#include "document/PageSetup.h"
#include "platform/commands/CmdUI.h"
#include "platform/wx/DialogButtons.h"

namespace {

constexpr UINT kCmdPageSetup = 57605;

} // namespace

void CChildFrame::RegisterPageSetupCommand()
{
    CDrawingCommands& commands = *m_drawingCommands;
    commands.OnCommand(kCmdPageSetup, [this] {
        if (CZandrelDoc* doc = GetDocument())
            RunPageSetup(*doc,
                         [](PageSetupChoice& choice) { return RunPageSetupDialog(AppTopWindow(), choice); });
    });
    commands.OnUpdate(kCmdPageSetup, [this](CCmdUI& ui) { ui.Enable(GetDocument() != nullptr); });
}
