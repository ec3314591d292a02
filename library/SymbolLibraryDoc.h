#pragma once

// A symbol library: a named, ordered collection of symbols, each one shape (often a group) with
// the resolution code and scale index of the drawing it came from, kept in a .zsy file. The file
// is an archive: int32 version 2, the symbol array (a count, then one CSymLibEntry reference
// each), int32 fill-list count and the fill entries, which are all gradients the shapes name by
// index. Older files (version 1) are only the symbol array; their first four bytes read as a
// negative number.

#include "document/DocUserInteraction.h"
#include "document/VersionDoc.h"
#include "platform/files/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CQVShape;
class CSymbolLibraryDoc;

class CSymLibEntry : public CObject {
    ZANDREL_SERIAL(CSymLibEntry, CObject, 1)

    CSymLibEntry() = default;
    // Takes the shape.
    CSymLibEntry(CQVShape* shape, std::int32_t resolutionCode, std::int32_t scaleIndex);
    ~CSymLibEntry() override;
    CSymLibEntry(const CSymLibEntry&) = delete;
    CSymLibEntry& operator=(const CSymLibEntry&) = delete;

    // The shape reference, the resolution code and the scale index. An entry without a shape
    // does not read.
    void Serialize(CArchive& ar) override;

    CQVShape* m_shape = nullptr;       // owned
    std::int32_t m_resolutionCode = 0; // 72 English units, 28 metric
    std::int32_t m_scaleIndex = 0;     // into the scale list of that unit system
};

// Views of a symbol library: told to fill themselves anew after a Revert.
class CSymbolLibraryObserver {
public:
    virtual void OnInitialUpdate(CSymbolLibraryDoc& document) = 0;

protected:
    ~CSymbolLibraryObserver() = default;
};

class CSymbolLibraryDoc : public CVersionDoc {
    ZANDREL_DYNCREATE(CSymbolLibraryDoc, CObject)

    CSymbolLibraryDoc();
    ~CSymbolLibraryDoc() override;
    CSymbolLibraryDoc(const CSymbolLibraryDoc&) = delete;
    CSymbolLibraryDoc& operator=(const CSymbolLibraryDoc&) = delete;

    // Stores the current layout, or loads a file's (the version read stays in the document, so
    // the shapes read records of that version). Versions above 2 are refused; a fill list that
    // needs more gradient slots than there are raises the archive exception.
    void Serialize(CArchive& ar) override;
    // The resource check, then the next untitled name. False when the check refused.
    bool OnNewDocument();
    // Reads a .zsy file, a version-1 file too; an empty file is an empty library. The library then
    // has the file's path. On failure the error is reported, the library keeps what it held, and
    // the answer is false.
    bool OnOpenDocument(const std::string& path);
    // Writes the library (beside the file first, in its place only when whole); a failure is
    // reported and answers false, the previous file intact.
    bool OnSaveDocument(const std::string& path);
    // Deletes every symbol, and empties the fill list and the gradient slots.
    void DeleteContents();
    // The number of symbols, or with deep the shapes composing them (a group counts itself and
    // its members).
    int CountObjects(bool deep) const;

    // Revert is offered for a library that has a file and was changed.
    bool CanRevert() const { return !m_pathName.empty() && m_modified; }
    // Asks (OK/Cancel) and reads the saved file again; the views then fill themselves anew.
    // True when the library was read again.
    bool OnFileRevert();

    int GetSymbolCount() const { return int(m_symbols.size()); }
    // CInvalidArgException out of range.
    CSymLibEntry* GetSymbol(int i) const;
    // Appends a symbol, which becomes the current one.
    void AddSymbol(std::unique_ptr<CSymLibEntry> entry);
    // Deletes a symbol (no current symbol when it was the current one).
    void DeleteSymbol(int i);
    CSymLibEntry* GetCurrentSymbol() const { return m_current; }
    void SetCurrentSymbol(CSymLibEntry* entry) { m_current = entry; }

    void SetPathName(const std::string& path);
    const std::string& GetPathName() const { return m_pathName; }
    const std::string& GetTitle() const { return m_title; }
    void SetTitle(std::string title) { m_title = std::move(title); }
    void SetModifiedFlag(bool modified = true) { m_modified = modified; }
    bool IsModified() const { return m_modified; }
    void SetUserInteraction(CDocUserInteraction* interaction) { m_interaction = interaction; }
    CDocUserInteraction& UserInteraction() const;
    void AddObserver(CSymbolLibraryObserver* observer);
    void RemoveObserver(CSymbolLibraryObserver* observer);

    // ---- what shapes ask of their document ----
    const CPalette* GetColorPalette() const override { return nullptr; }
    const BYTE* GetDashTable() const override;
    bool GetHideFills() const override { return false; }
    // Symbols keep no layers: a shape handed over is deleted.
    ScaleRatio GetActiveLayerScale() const override { return {1, 1}; }
    void AddShape(CQVShape* shape, CQVShape* replaced) override;
    void DeleteShape(CQVShape*) override {}
    const TextParams& GetCurrentTextParams() const override;
    std::string FormatArea(double area) const override;
    const CDimUnit& GetDimUnit() const override;
    std::int16_t GetDimUnitSystem() const override { return 0; }
    void GetSnapGridStep(std::int32_t, std::int64_t& num, std::int64_t& den) const override
    {
        num = 0;
        den = 1;
    }

private:
    // Reads the file into this (empty) library: pass 0 the current layout, pass 1 a bare
    // version-1 symbol array.
    void ReadFile(const std::string& path, int pass);
    // The symbol array; an entry without a shape raises the archive exception.
    void ReadSymbols(CArchive& ar);
    void ReadFillList(CArchive& ar);
    // Takes the symbols, gradients and fill list of a library read elsewhere.
    void TakeContentsFrom(CSymbolLibraryDoc& other);
    void ReportLoadError(const std::exception& e);

    std::vector<std::unique_ptr<CSymLibEntry>> m_symbols;
    CSymLibEntry* m_current = nullptr;
    std::string m_pathName;
    std::string m_title;
    bool m_modified = false;
    CDocUserInteraction* m_interaction = nullptr;
    std::vector<CSymbolLibraryObserver*> m_observers;
};
