#pragma once

// The compact form of a symbol library: a small floating window over the main window with the
// library's symbols in a drop-down list, the units and scale of the chosen one, Unscaled and
// Place. Place hands the symbol to the active drawing's view, which places it at the next click
// (at the symbol's own size with Unscaled); with no drawing window active it does nothing. The
// picture button turns it back into the library's window. It owns the library meanwhile;
// closing it closes the library (asking about changes first).

#include "view/controls/CustomMiniFrameWnd.h"

#include <memory>

class CMainFrame;
class CSymbolFrame;
class CSymbolLibraryDoc;
class wxBitmapButton;
class wxButton;
class wxCheckBox;
class wxChoice;
class wxStaticText;

class CSymbolToolFrame : public CCustomMiniFrameWnd {
public:
    // Replaces the library window by a tool window with its top-left corner where the window's
    // was on the screen; the window goes.
    static CSymbolToolFrame* SwitchFrom(CSymbolFrame& frame);
    // Back to a library window (a page of the main window); the tool window goes.
    CSymbolFrame* SwitchBack();

    CSymbolLibraryDoc& GetLibrary() const { return *m_library; }
    // Hands the chosen symbol to the active drawing view; false when there is none.
    bool Place();
    // "Save changes to ...?" for a changed library; false keeps the window open.
    bool SaveModified();

    wxChoice* GetSymbolList() const { return m_symbols; }
    wxButton* GetPlaceButton() const { return m_place; }
    wxCheckBox* GetUnscaledBox() const { return m_unscaled; }
    wxStaticText* GetUnitsLabel() const { return m_units; }
    wxBitmapButton* GetBackButton() const { return m_back; }

private:
    CSymbolToolFrame(CMainFrame& mainFrame, std::unique_ptr<CSymbolLibraryDoc> library);
    bool Build(const wxPoint& screen);
    // Fills the list in array order and chooses the current symbol (the first without one).
    void OnInitialUpdate();
    void OnSelectionChange();
    void OnCloseFrame(wxCloseEvent& event);
    void RecalcLayout() override;

    CMainFrame& m_mainFrame;
    std::unique_ptr<CSymbolLibraryDoc> m_library;
    wxWindow* m_panel = nullptr;
    wxChoice* m_symbols = nullptr;
    wxButton* m_place = nullptr;
    wxCheckBox* m_unscaled = nullptr;
    wxStaticText* m_units = nullptr;
    wxBitmapButton* m_back = nullptr;
};
