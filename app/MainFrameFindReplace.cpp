// Find/Replace: the main window keeps one modeless window, made on demand, that works on the
// active drawing and goes when the last drawing closes.

#include "app/MainFrame.h"

#include "app/ChildFrame.h"
#include "dialogs/FindReplaceDlg.h"
#include "platform/commands/CmdUI.h"
#include "view/CommandIds.h"

#include <algorithm>

namespace {

} // namespace

void CMainFrame::InstallFindReplaceCommand()
{
    OnCommand(kCmdFindReplace, [this] {
        if (m_findReplace == nullptr) {
            FindReplaceHost host;
            host.activeView = [this]() -> CZandrelView* {
                CChildFrame* child = MDIGetActive();
                return child != nullptr ? child->GetActiveView() : nullptr;
            };
            host.isOpen = [this](CZandrelView* view) {
                return view != nullptr &&
                       std::any_of(m_zOrder.begin(), m_zOrder.end(),
                                   [view](CChildFrame* c) { return c->GetActiveView() == view; });
            };
            m_findReplace = new CFindReplaceDlg(this, std::move(host));
        }
        m_findReplace->Show();
        m_findReplace->Raise();
        // Shown over a drawing, it works on it at once.
        FindReplaceFollowsActiveDrawing();
    });
    OnUpdate(kCmdFindReplace, [this](CCmdUI& ui) { ui.Enable(GetActiveDrawing() != nullptr); });
}

void CMainFrame::FindReplaceFollowsActiveDrawing()
{
    if (auto* dialog = dynamic_cast<CFindReplaceDlg*>(m_findReplace.get()))
        dialog->FollowActiveDrawing();
}

void CMainFrame::IdleFindReplace()
{
    if (m_findReplace != nullptr && m_zOrder.empty()) {
        if (auto* dialog = dynamic_cast<CFindReplaceDlg*>(m_findReplace.get()))
            dialog->Detach();
        m_findReplace->Destroy();
        m_findReplace = nullptr;
    }
}
