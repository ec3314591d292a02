// The commands the application handles itself, last on every command's route.

#include "app/ChildFrame.h"
#include "app/CloseDrawings.h"
#include "app/MainFrame.h"
#include "app/MessageText.h"
#include "app/symbols/SymbolFrame.h"
#include "app/ZandrelApp.h"
#include "dialogs/AboutDlg.h"
#include "document/DocUserInteraction.h"
#include "platform/commands/CmdUI.h"
#include "platform/text/StringTable.h"
#include "platform/system/SystemResources.h"
#include "view/CommandIds.h"


namespace {

constexpr UINT ID_FILE_NEW_SYMBOL_LIBRARY = 40101;
constexpr UINT ID_FILE_CLOSE_ALL = 40103;
constexpr UINT ID_APP_ABOUT = 57664;
constexpr UINT ID_APP_EXIT = 57665;

} // namespace

// Runs from the constructor, before there is a main window. The handlers therefore capture the
// application and read m_mainFrame when the command arrives, testing it for null.
void CZandrelApp::InstallAppCommands()
{
    OnCommand(ID_FILE_NEW_DRAWING, [this] { NewDrawing(); });
    OnCommand(ID_FILE_NEW_SYMBOL_LIBRARY, [this] {
        if (m_mainFrame != nullptr)
            NewSymbolLibrary(*m_mainFrame);
    });
    OnCommand(ID_FILE_CLOSE_ALL, [this] { CloseAllDocuments(); });
    OnUpdate(ID_FILE_CLOSE_ALL, [this](CCmdUI& ui) { ui.Enable(HasOpenDocuments()); });
    OnCommand(ID_APP_ABOUT, [this] { ShowAbout(); });
    // Quit closes the main window, which asks about changed drawings first.
    OnCommand(ID_APP_EXIT, [this] {
        // Close sends a close event, which a handler can veto; Destroy would skip that question.
        if (m_mainFrame != nullptr)
            m_mainFrame->Close();
    });
}

bool CZandrelApp::CloseAllDocuments()
{
    // Without a main window there is nothing to close, which counts as success; the test also
    // keeps the null pointer from being dereferenced.
    return m_mainFrame == nullptr || CloseAllDrawingWindows(*m_mainFrame);
}

void CZandrelApp::ShowAbout()
{
    const CZandrelDoc* drawing = nullptr;
    const CSymbolLibraryDoc* symbols = nullptr;
    if (m_mainFrame != nullptr)
        if (CChildFrame* child = m_mainFrame->MDIGetActive()) {
            drawing = child->GetDocument();
            // GetLibrary is called only after HasLibrary confirms there is one; otherwise symbols
            // stays null.
            if (auto* library = dynamic_cast<CSymbolFrame*>(child); library != nullptr && library->HasLibrary())
                symbols = &library->GetLibrary();
        }
    // Stays empty when the memory status can't be read, so unknown is not shown as 0 bytes free.
    std::optional<std::uint64_t> freeBytes;
    if (const std::optional<MemoryStatus> memory = ReadMemoryStatus())
        freeBytes = memory->physicalAvailableBytes;
    CAboutDlg dlg(m_mainFrame, MakeAboutTexts(drawing, symbols, freeBytes));
    dlg.ShowModal();
}
