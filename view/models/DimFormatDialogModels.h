#pragma once

// What the dimension format and standard dialogs show and do, apart from their windows. Each
// works on copies and writes back only on OK. The windows read their controls into `shown`
// (or the standard's fields) before every action and show the model again after it.

#include "dimensions/units/DimFormat.h"
#include "dimensions/units/DimStandard.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class wxWindow;

// The limits and decimals of a number field; `integer` fields show no decimals (SetLong).
struct NumberFieldLimits {
    double minimum = 0;
    double maximum = 0;
    int precision = 0;
    bool integer = false;
};

// Gives a number field (CNumberField or its window) its limits and decimals.
template <class Field> void ApplyNumberFieldLimits(Field& field, const NumberFieldLimits& limits)
{
    field.SetRange(limits.minimum, limits.maximum);
    field.SetPrecision(limits.precision);
}

// The controls both format dialogs share, and their rules.
class CDimFormatFields {
public:
    // Control ids.
    static constexpr int kType = 1090;
    static constexpr int kTextDisplay = 1091;
    static constexpr int kTextCentred = 103;
    static constexpr int kTextFramed = 104;
    static constexpr int kWitnessLines = 105;
    static constexpr int kArrowsInside = 106;
    static constexpr int kRoundOff = 107;
    static constexpr int kLeader = 108;
    static constexpr int kSymbol = 109;
    static constexpr int kTolerance = 110;
    static constexpr int kTolerance1 = 111;
    static constexpr int kTolerance2 = 112;
    static constexpr int kTolerance1Unit = 113;
    static constexpr int kTolerance2Unit = 114;
    static constexpr int kLabelShown = 115;
    static constexpr int kLabel = 116;
    static constexpr int kStandards = 117;
    static constexpr int kRevert = 1107;

    // What the controls show. Only the fields a dialog has controls for are read back.
    DimFormat shown;

    // A leader other than "None" needs horizontal text; text not horizontal drops the leader.
    void ChooseLeader(int leader);
    void ChooseTextDisplay(int display);
    void ChooseTolerance(int tolerance) { shown.tolerance = std::int16_t(tolerance); }

    virtual ~CDimFormatFields() = default;

    // Whether a control is enabled for the type and tolerance shown.
    virtual bool IsEnabled(int id) const;
    // The tolerance fields: four decimals for degrees, inches and millimetres alike, so that a
    // typed quarter of a degree stays a quarter rather than reading back as 0.2.
    int GetTolerancePrecision() const { return 4; }
    // The text after the tolerance fields: the degree mark, "in" or "mm" (UTF-8).
    std::string GetToleranceUnit() const;
    int GetType() const { return m_type; }

    // The entries of the combo boxes 1090, 1091, 108, 109 and 110 (UTF-8).
    static std::vector<std::string> Choices(int id);

protected:
    int m_type = DimFormat::kLinear;
    bool m_metric = false;
};

// Set Tool Defaults (dialog 222): the drawing's three tool-default formats, one type at a time,
// with a box that puts a type's format back to the defaults of the unit system.
class CDimFormatModel : public CDimFormatFields {
public:
    CDimFormatModel(int type, int unitSystem, const std::array<DimFormat, 3>& formats);

    // The shown controls go into the format of the type shown before the type changes.
    void ChooseType(int type);
    void ChooseLeader(int leader);
    void ChooseTextDisplay(int display);
    void ChooseTolerance(int tolerance);
    // A check box or a tolerance field changed.
    void ControlsChanged() { UpdateRevert(); }
    // The user checked "Revert To Standard": the type's format becomes the defaults.
    void Revert();

    bool IsRevertChecked() const { return m_revertChecked; }
    bool IsEnabled(int id) const override;
    const DimFormat& GetFormat(int type) const { return m_formats[std::size_t(type)]; }

    // OK: every type's format into formats.
    void Apply(std::array<DimFormat, 3>& formats);

private:
    void Read();
    void Fill() { shown = m_formats[std::size_t(m_type)]; }
    void UpdateRevert();

    std::array<DimFormat, 3> m_formats;
    DimFormat m_spare; // what the last revert replaced
    bool m_revertChecked = false;
};

// Edit Selected Dimension (dialog 223): one dimension's format and standard; OK answers which
// format fields changed, with 0x8000 when the standard did.
class CEditDimFormatModel : public CDimFormatFields {
public:
    // roundOffNames: the snap-grid choices of the active layer's scale; the list shows "None"
    // before them, so entry k is the k-th grid step.
    CEditDimFormatModel(const DimFormat& format, const DimStandard& standard, std::vector<std::string> roundOffNames);

    // The static type name ("Linear", "Radial", "Angular").
    std::string GetTypeName() const;
    const std::vector<std::string>& GetRoundOffChoices() const { return m_roundOffChoices; }
    bool IsEnabled(int id) const override;

    // The standard "Standards..." edits; its OK changes only this copy.
    DimStandard standard;

    // OK: the format and the standard take the edits; the mask of what changed.
    std::uint16_t Apply(DimFormat& format, DimStandard& callerStandard) const;

private:
    std::vector<std::string> m_roundOffChoices;
};

// Dimension Standard (dialog 220, with a revert box) and Format Dimension Standard (221).
class CDimStandardModel {
public:
    // Control ids: the ten fields in the standard's order, from kFirstField.
    static constexpr int kFirstField = 102;
    static constexpr int kFieldCount = 10;
    static constexpr int kCurrentStandard = 1098;
    static constexpr int kUnits = 1099;
    static constexpr int kRevert = 1107;

    // withRevert: dialog 220, whose metric fields show two decimals (221 shows one).
    CDimStandardModel(const DimStandard& standard, bool withRevert);

    // The standard the fields show; the window reads its fields into it before each action.
    DimStandard working;

    // The limits and decimals of field i (0 to 9, in the standard's order).
    NumberFieldLimits GetFieldLimits(int i) const;
    // Field i of the working standard, and back (the percentages as whole numbers).
    double GetField(int i) const;
    void SetField(int i, double value);

    // The texts after "Current Standard:" and "Units:" (UTF-8).
    std::string GetStandardName() const;
    std::string GetUnitsName() const;

    // The revert box clicked, now checked or not: checked remembers the fields and shows the
    // defaults of the units; unchecked brings the remembered fields back.
    void Revert(bool checked);
    bool IsRevertChecked() const { return m_revertChecked; }

    // OK: the caller's standard takes the fields.
    void Apply(DimStandard& standard) const { standard = working; }

private:
    bool m_withRevert;
    bool m_revertChecked = false;
    DimStandard m_spare;
};

// The dialogs' runners, installed by the dialogs layer; empty until then. True on OK.
// Set Tool Defaults on the drawing's formats (linear, radial, angular) in its dimension unit
// system, showing the page of a type.
using DimFormatsRunner = std::function<bool(wxWindow* parent, std::int16_t unitSystem,
                                            std::array<DimFormat, 3>& formats, int type)>;
DimFormatsRunner& DimFormatsDialog();
// Edit Selected Dimension on a format and a standard, offering the snap-grid choices of the
// active layer's scale (code-page text); the change mask is set on OK.
using EditDimFormatRunner =
    std::function<bool(wxWindow* parent, const std::vector<std::string>& snapGridNames, DimFormat& format,
                       DimStandard& standard, std::uint16_t& mask)>;
EditDimFormatRunner& EditDimFormatDialog();
