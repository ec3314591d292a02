#pragma once

// A symbol library window: a page of the main window's container, like a drawing window,
// holding the library's form. It owns the library while it shows it, saves it (Save, Save As,
// Revert) and asks about a changed library before it closes. The main window keeps its own menu.

#include "app/ChildFrame.h"

#include <memory>
#include <string>
#include <vector>

class CSymbolLibraryDoc;
class CSymbolLibraryView;
class wxWindow;

class CSymbolFrame : public CChildFrame {
public:
    // A new page of the main window showing the library (owned), made the active window.
    CSymbolFrame(CMainFrame* mainFrame, std::unique_ptr<CSymbolLibraryDoc> library);
    ~CSymbolFrame() override;

    CSymbolLibraryDoc& GetLibrary() const { return *m_library; }
    bool HasLibrary() const { return m_library != nullptr; }
    CSymbolLibraryView* GetLibraryView() const { return m_view; }

    void AddCommandTargets(std::vector<CCmdTarget*>& route) override;
    // "Save changes to ...?" for a changed library: Yes saves (Save As without a file).
    bool SaveModified() override;
    void FocusContents() override;
    // Save to the library's file, or Save As without one; false when nothing was written.
    bool Save();
    // Asks for a .zsy file and writes the library there.
    bool SaveAs();
    // Revert: the saved file read again after the question, the form filled anew.
    void Revert();
    // The title follows the library's.
    void UpdateTitle();

    // Gives the library up (the window then closes without asking).
    std::unique_ptr<CSymbolLibraryDoc> ReleaseLibrary();

private:
    class CDocumentCommands;

    CMainFrame* m_main;
    std::unique_ptr<CSymbolLibraryDoc> m_library;
    CSymbolLibraryView* m_view = nullptr; // a child window
    std::unique_ptr<CDocumentCommands> m_commands;
};

// "Save changes to ...?" for a changed library: Yes saves it (Save As without a file); false
// when the user cancelled or the save failed.
bool SaveLibraryModified(CSymbolLibraryDoc& library, wxWindow* parent);
// Save to the library's file, or Save As without a writable one; false when nothing was written.
bool SaveLibrary(CSymbolLibraryDoc& library, wxWindow* parent);
// Asks for a .zsy file and writes the library there.
bool SaveLibraryAs(CSymbolLibraryDoc& library, wxWindow* parent);

// File > New > Symbol Library: an empty library in a new window; null when it was refused.
CSymbolFrame* NewSymbolLibrary(CMainFrame& mainFrame);
// Opens a .zsy file in a window (one already open is only activated); null when it could not be
// read (the error has been shown).
CSymbolFrame* OpenSymbolLibrary(CMainFrame& mainFrame, const std::string& path);
// The symbol library windows of the main window, the most recently active first.
std::vector<CSymbolFrame*> SymbolFrames(const CMainFrame& mainFrame);
