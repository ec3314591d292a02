#pragma once

// Report Formats without its window: the drawing's report titles, the one chosen, the name
// typed for it, and New, Delete, Rename and a copy of a report of another drawing. The dialog
// binds its controls to this model.

#include <functional>
#include <string>
#include <vector>

class CQVReport;
class CZandrelDoc;

class CReportFormats {
public:
    explicit CReportFormats(CZandrelDoc& document);

    // The titles in the document's order (code page), and the chosen one (-1 for none).
    const std::vector<std::string>& GetTitles() const { return m_titles; }
    int GetSelection() const { return m_selection; }
    void Select(int index);
    // The name box (code page): the chosen title on selection, the user's text after.
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name);

    // The list is enabled once the drawing has a report.
    bool IsListEnabled() const { return m_listEnabled; }
    bool IsNameEnabled() const { return m_selection >= 0; }
    bool CanDelete() const { return m_selection >= 0; }
    bool CanEdit() const { return m_selection >= 0; }
    bool CanRename() const { return m_renameEnabled; }

    // A new report under the first free "Untitled Report-%d", chosen.
    void New();
    // The question asked before Delete (UTF-8, string 65007 with the chosen title); the window
    // asks it, Yes and No, No the default.
    std::string DeleteQuestion() const;
    void Delete();
    // The name typed becomes the chosen report's title: nothing when unchanged, message 6113
    // when another report has it.
    void Rename();
    // A copy of report index of the source drawing is added under its title, and chosen; a
    // taken title asks for another (the source report takes the name accepted). The copy gets
    // an id of its own. False when the user cancelled or the index is outside the reports.
    bool Load(CZandrelDoc& source, int index);
    // Load...: reads the drawing at path (the program's own archive for .zdw and .zst, else a
    // shared-format drawing); a file that cannot be read, or one the reader finds damaged, is
    // reported through this drawing's user interaction; `choose` picks one of its reports (-1
    // for none) from the drawing's title and the reports' titles (code page), and that one is
    // copied in as Load does. False when nothing was loaded.
    using ReportChooser =
        std::function<int(const std::string& drawingTitle, const std::vector<std::string>& reportTitles)>;
    bool LoadFromFile(const std::string& path, const ReportChooser& choose);
    // The chosen report of the drawing, or null.
    CQVReport* GetChosenReport() const;

private:
    void Refresh(int select);

    CZandrelDoc& m_document;
    std::vector<std::string> m_titles;
    int m_selection = -1;
    std::string m_name;
    bool m_listEnabled = false;
    bool m_renameEnabled = false;
};
