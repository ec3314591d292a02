#pragma once

// What the Save View and Select View dialogs show and give back, apart from their windows:
// the shortcut offered to a new saved view, when OK may be pressed, and the answer.

#include "view/ViewHost.h"

#include <optional>
#include <string>
#include <vector>

class CZandrelDoc;

// Save View: a name and, while one of Ctrl+5 to Ctrl+9 is free, the first free one.
class CSaveViewDlgModel {
public:
    explicit CSaveViewDlgModel(const CZandrelDoc& document);

    // The shortcut number offered (1 to 5, shown as Ctrl+5 to Ctrl+9); 0 when all are taken
    // and the check box is hidden.
    int GetOfferedShortcut() const { return m_offered; }
    bool ShowsCheckBox() const { return m_offered != 0; }
    // "Use Ctrl+n", UTF-8.
    std::string GetCheckBoxText() const;

    // The name as typed (UTF-8).
    void SetName(const std::string& utf8Name) { m_name = utf8Name; }
    void SetUseShortcut(bool use) { m_useShortcut = use; }
    bool GetUseShortcut() const { return m_useShortcut; }
    // OK and the check box are enabled exactly while there is a name.
    bool IsOkEnabled() const { return !m_name.empty(); }

    // The answer on OK: the name in the edition's code page and the shortcut (0 for none).
    SaveViewChoice GetChoice() const;

private:
    int m_offered = 0;
    std::string m_name;
    bool m_useShortcut = false;
};

// Select View: the saved views' names in the document's order, one row picked or none.
class CSelectViewDlgModel {
public:
    explicit CSelectViewDlgModel(const CZandrelDoc& document);

    // The rows' texts (UTF-8).
    const std::vector<std::string>& GetRows() const { return m_rows; }
    // The picked row; -1 for none.
    void Pick(int row) { m_picked = row >= 0 && row < static_cast<int>(m_rows.size()) ? row : -1; }
    int GetPicked() const { return m_picked; }
    bool IsOkEnabled() const { return m_picked >= 0; }
    // The answer on OK: the index of the saved view to go to.
    std::optional<int> GetChoice() const;

private:
    std::vector<std::string> m_rows;
    int m_picked = -1;
};
