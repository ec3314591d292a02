#pragma once

// What the Document Scale & Units dialog shows and hands to the drawing, without its window:
// the unit system and unit, places, angle display, the default scale from the table or as a
// custom ratio, and the dimension standard. It works on a copy; the drawing changes only when
// the dialog applies the settings on OK. In import mode (a DWG or DXF file about to be read
// into a new drawing) the scale list ends with "Automatic", chosen at first, which leaves the
// scale to the import.

#include "dimensions/units/DimStandard.h"
#include "geometry/Fixed.h"
#include "view/controls/IntegerText.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CZandrelDoc;
struct ScaleUnitsSettings;

class CScaleUnitsModel {
public:
    // The controls, by their ids.
    static constexpr int kEnglish = 1002;
    static constexpr int kMetric = 1003;
    static constexpr int kUnitsList = 1004;
    static constexpr int kHideMetric = 1005;
    static constexpr int kPlaces = 1006;
    static constexpr int kScaleList = 1007;
    static constexpr int kDecimalDegrees = 1008; // 1009, 1010: the two minute displays
    static constexpr int kAnglePlaces = 1011;
    static constexpr int kStatus = 1012;
    static constexpr int kStandardName = 1013;
    static constexpr int kCustomStandard = 1014;
    static constexpr int kUserDefined = 1178;
    static constexpr int kUnitsToCircle = 1179;
    static constexpr int kLeftTerm = 1181;
    static constexpr int kRightTerm = 1182;
    static constexpr ScaleRatio kAutomatic{65535, 65535};

    CScaleUnitsModel(const CZandrelDoc& document, bool importMode);

    // The two buttons of the unit system; each acts only when it changes the system.
    void ClickEnglish();
    void ClickMetric();
    void ChooseUnits(int position);
    void ChooseScale(int entry);
    // 0, 1 or 2: decimal degrees, degrees and minutes, degrees minutes and seconds.
    void ChooseAngleDisplay(int display);
    void ChooseUserDefinedUnits();
    // Apply: a non-zero typed term makes the typed ratio the scale, decimal terms taken as the
    // ratio they make (1 : 2.5 is 2 : 5), a term of 0 as 1; the message to show when the terms
    // make no ratio (the scale stays then).
    std::optional<DialogMessage> Apply();

    // The typed texts of the two ratio edits and of the units-to-a-circle edit.
    std::string leftText;
    std::string rightText;
    std::string unitsToCircleText;
    bool hideMetricUnits = false;
    int places = 0;
    int anglePlaces = 0;
    DimStandard standard;

    // OK: an empty optional and the settings filled when the ratio's terms are numbers above 0
    // making a ratio of whole terms up to 65535, and the other edits hold integers in their
    // range; otherwise the message to show, and the dialog stays open. The settings point into
    // this model.
    std::optional<DialogMessage> Validate(ScaleUnitsSettings& settings);
    // The drawing takes validated settings and grows to hold its shapes; false when it refused
    // them (it showed why).
    static bool ApplyToDrawing(CZandrelDoc& document, const ScaleUnitsSettings& settings);

    bool IsEnglish() const;
    int GetUnitsCode() const { return m_unitsCode; }
    int GetScaleIndex() const { return m_scaleIndex; }
    int GetAngleDisplay() const { return m_angleDisplay; }
    // UTF-8 texts.
    const std::vector<std::string>& GetUnitsList() const { return m_unitsList; }
    int GetUnitsSelection() const { return m_unitsCode & 0xFF; }
    const std::vector<std::string>& GetScaleList() const { return m_scaleList; }
    int GetScaleSelection() const;
    std::string GetStatusText() const;
    std::string GetStandardName() const;
    bool IsHideMetricShown() const { return !IsEnglish(); }
    bool ArePlacesShown() const { return (m_unitsCode & 0x400) == 0; }
    bool IsUnitsToCircleShown() const { return m_angleDisplay < 0; }
    bool AreAnglePlacesShown() const { return m_angleDisplay == 0 || m_angleDisplay < 0; }
    bool IsAutomaticSelected() const;

private:
    void RebuildLists(int newCode, bool readTyped = true);
    void ShowSelectedRatio();
    // The typed ratio, reduced; none when the terms make none.
    std::optional<ScaleRatio> TermsTyped() const;
    ScaleRatio PairOf(bool english, int index) const;
    int AutomaticIndex() const;

    const bool m_importMode;
    int m_unitsCode = 0;
    int m_angleDisplay = 0;
    int m_scaleIndex = 0;
    ScaleRatio m_custom{1, 1};
    ScaleRatio m_validatedCustom{1, 1}; // what Validate's settings point to
    bool m_customShown = false;
    std::vector<std::string> m_unitsList;
    std::vector<std::string> m_scaleList;
    std::vector<int> m_scaleEntries; // the scale index of each entry of the list
};
