#pragma once

// What the Alignment Options dialog shows and keeps, without its window: the mode, the two
// 3 x 3 grids of cells that pick the aligned point of the selection and of the reference, the
// Datum boxes, and the sentence that says the choice in words (or why it cannot be done).

#include "view/models/AlignmentSettings.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// One grid of cells, row * 3 + column, row 0 at the top.
class CAlignmentGrid {
public:
    static constexpr int kCentre = 4;

    // criteria with its edge bits replaced by what the cells stand for.
    int GetCriteria(int criteria) const;
    // The cells for the criteria's edge bits (unchanged when they already stand for them).
    void SetCriteria(int criteria);
    // A press released on the cell: it toggles; a cell just set clears the cells it cannot
    // combine with, and four edge middles become the centre.
    void Toggle(int cell);
    bool IsSet(int cell) const { return m_cells[std::size_t(cell)]; }

private:
    std::array<bool, 9> m_cells{};
};

class CAlignmentOptionsModel {
public:
    // Mode 0 (never chosen) opens as "to a reference object".
    explicit CAlignmentOptionsModel(const AlignmentSettings& settings);

    const AlignmentSettings& GetSettings() const { return m_settings; }
    int GetMode() const { return m_settings.mode; }
    void SetMode(int mode) { m_settings.mode = mode; }
    // The reference label, Datum box and grid are shown only to align with an object.
    bool ShowsReference() const { return m_settings.mode == kAlignToObject; }

    const CAlignmentGrid& Grid(bool reference) const { return reference ? m_referenceGrid : m_selectionGrid; }
    bool HasDatum(bool reference) const { return (Criteria(reference) & kAlignDatum) != 0; }
    // A grid is enabled while its Datum box is clear.
    bool IsGridEnabled(bool reference) const { return !HasDatum(reference); }
    void SetDatum(bool reference, bool on);
    // A cell of a grid pressed and released on it.
    void ClickCell(bool reference, int cell);

    // 0 when the settings can be carried out, else the message (17, 18 or 19) saying why.
    int Problem() const;
    bool CanAlign() const { return Problem() == 0; }
    // The words (string ids) that say one side's choice.
    std::vector<int> DescriptionWords(bool reference) const;
    // The sentence under the grids and the hint beside it (the string table's texts).
    std::string Description() const;
    std::string Hint() const;

private:
    int& Criteria(bool reference) { return reference ? m_settings.reference : m_settings.selected; }
    int Criteria(bool reference) const { return reference ? m_settings.reference : m_settings.selected; }

    AlignmentSettings m_settings;
    CAlignmentGrid m_selectionGrid;
    CAlignmentGrid m_referenceGrid;
};

// Alignment Options, installed by the dialog layer: the settings chosen on Align.
using AlignmentOptionsDialogRunner =
    std::function<std::optional<AlignmentSettings>(const AlignmentSettings&)>;
AlignmentOptionsDialogRunner& AlignmentOptionsDialog();
