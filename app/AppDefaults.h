#pragma once

// What the two defaults dialogs decide, apart from their windows. New Document Defaults takes
// chosen categories of the drawing's settings as the defaults of new drawings, plus four
// display values; Application Defaults edits nine of the ten application values.

#include <array>

class CApplicationRecord;
class CSettingsStore;
class CZandrelDoc;

class CDocDefaultsChoice {
public:
    // The category boxes in the dialog's order, by their flag names ("ScaleAndLayerSetup", ...).
    static constexpr int kCategoryCount = 10;
    static const char* const kCategories[kCategoryCount];
    static constexpr int kSnapToObject = 8;

    // The display values from the record; every category unticked; OK disabled.
    explicit CDocDefaultsChoice(const CApplicationRecord& record);

    void SetCategory(int index, bool ticked) { m_categories[std::size_t(index)] = ticked; }
    bool GetCategory(int index) const { return m_categories[std::size_t(index)]; }
    // A display box clicked, or Application Defaults confirmed from within: OK stays enabled.
    void MarkChanged() { m_changed = true; }
    bool IsOkEnabled() const;

    bool openAtCenter = false;
    bool hidePageBreaks = false;
    bool hideGridLines = false;
    bool showRulers = false;

    // OK: a ticked category's flag becomes 1 (an unticked one stays as it was, so a category
    // once saved stays in use); a ticked Snap To Object takes the drawing's setting, an unticked
    // one changes nothing. The display values replace the record's. Then every flag goes to the
    // store, with the drawing's data of each category in use.
    void Apply(CZandrelDoc& doc, CApplicationRecord& record, CSettingsStore& store) const;

private:
    std::array<bool, kCategoryCount> m_categories{};
    bool m_changed = false;
};
