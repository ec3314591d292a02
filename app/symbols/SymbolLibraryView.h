#pragma once

// The form of a symbol library window: the symbols listed by name (sorted), the units and scale
// of the selected one, its five object-information texts with Rename and Find, Datum and Center
// for its datum point, and the picture pane. Up and Down anywhere in the form step through the
// list with wrap-around. It takes Cut, Copy, Paste and Clear for the library.

#include "library/SymbolLibraryDoc.h"
#include "platform/commands/CmdTarget.h"

#include <wx/bitmap.h>
#include <wx/panel.h>

#include <array>
#include <functional>
#include <memory>

class CClipboard;
class CSymbolScrollView;
class wxBitmapButton;
class wxButton;
class wxCheckBox;
class wxListBox;
class wxStaticText;
class wxTextCtrl;

class CSymbolLibraryView : public wxPanel, public CCmdTarget, public CSymbolLibraryObserver {
public:
    CSymbolLibraryView(wxWindow* parent, CSymbolLibraryDoc& library);
    ~CSymbolLibraryView() override;

    // Fills the list and selects the library's current symbol (after an open, a Revert).
    void OnInitialUpdate(CSymbolLibraryDoc& library) override;

    // Refills the list; selects the current symbol, or else the item before the old selection.
    void RefreshList(bool selectCurrent);
    // Shows the selected symbol in the edits, the label and the picture; leaves datum mode.
    void ShowSelectedSymbol();
    void ToggleDatumMode();
    void ClearSelectedSymbol();
    bool CopySelectedSymbol();
    void PasteSymbol();
    void Rename();
    void Find();
    // Moves the selection by one with wrap-around (Up: -1, Down: +1).
    void StepSelection(int step);

    // The symbol shown, null without a selection.
    CSymLibEntry* GetSelectedSymbol() const;
    wxListBox* GetList() const { return m_list; }
    wxTextCtrl* GetEdit(int field) const { return m_edits[std::size_t(field)]; }
    wxButton* GetDatumButton() const { return m_datum; }
    wxButton* GetCenterButton() const { return m_center; }
    wxCheckBox* GetUnscaledBox() const { return m_unscaled; }
    wxStaticText* GetUnitsLabel() const { return m_units; }
    wxBitmapButton* GetToolButton() const { return m_toolButton; }
    CSymbolScrollView* GetPicture() const { return m_picture; }
    bool IsDatumMode() const { return !m_normalMode; }
    CSymbolLibraryDoc& GetLibrary() const { return m_library; }
    // The click on the picture button: the window becomes the symbol tool window.
    void SetToolSwitch(std::function<void()> toToolWindow) { m_toToolWindow = std::move(toToolWindow); }

private:
    void RegisterCommands();
    void EnableEditing(bool enable);
    void OnCharHook(wxKeyEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);

    CSymbolLibraryDoc& m_library;
    std::unique_ptr<CClipboard> m_clipboard;
    wxStaticText* m_units = nullptr;
    wxCheckBox* m_unscaled = nullptr;
    wxButton* m_center = nullptr;
    wxListBox* m_list = nullptr;
    wxButton* m_datum = nullptr;
    wxButton* m_find = nullptr;
    wxButton* m_rename = nullptr;
    std::array<wxTextCtrl*, 5> m_edits{};
    wxBitmapButton* m_toolButton = nullptr;
    CSymbolScrollView* m_picture = nullptr;
    bool m_normalMode = true;
    std::function<void()> m_toToolWindow;
};

// The face of the button that switches between the library window (true: to the tool window)
// and the tool window.
wxBitmap SymbolSwitchPicture(bool toToolWindow);
// "English 1 : 1": the units and scale of a symbol.
std::string SymbolUnitsText(const CSymLibEntry& symbol);
