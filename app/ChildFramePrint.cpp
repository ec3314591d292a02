// Print, Print Special > Active Layer and Print Special > Slides: the drawing printed through
// the installed print host.

#include "app/ChildFrame.h"

#include "platform/commands/CmdUI.h"
#include "view/PrintCommands.h"

void CChildFrame::RegisterPrintCommands()
{
    for (const UINT id : {kCmdFilePrint, kCmdPrintActiveLayer, kCmdPrintSlides}) {
        OnCommand(id, [this, id] {
            if (CZandrelDoc* doc = GetDocument())
                RunPrintCommand(*doc, id);
        });
        OnUpdate(id, [this, id](CCmdUI& ui) { ui.Enable(GetDocument() != nullptr && CanRunPrintCommand(id)); });
    }
}
