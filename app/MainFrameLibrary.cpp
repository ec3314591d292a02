// The main window's Library command: shows and hides the floating Library window, made the
// first time it is shown.

#include "app/MainFrame.h"

#include "app/library/LibraryFrame.h"
#include "platform/commands/CmdUI.h"

namespace {

constexpr UINT ID_LIBRARY_WINDOW = 65003;

} // namespace

void CMainFrame::InstallLibraryCommands()
{
    OnCommand(ID_LIBRARY_WINDOW, [this] {
        if (m_libraryFrame == nullptr) {
            auto* frame = new CLibraryFrame;
            if (!frame->Create(this)) {
                frame->Destroy();
                return;
            }
            m_libraryFrame = frame;
        }
        m_libraryFrame->Show(!m_libraryFrame->IsShown());
    });
    OnUpdate(ID_LIBRARY_WINDOW, [this](CCmdUI& ui) {
        ui.Enable(true);
        ui.SetCheck(m_libraryFrame != nullptr && m_libraryFrame->IsShown() ? 1 : 0);
    });
}
