#include "view/models/ScaleUnitsModel.h"

#include "document/AngleDisplay.h"
#include "document/ScaleTable.h"
#include "document/ZandrelDoc.h"
#include "platform/text/NumberText.h"
#include "platform/text/StringTable.h"

#include <algorithm>
#include <climits>

namespace {

constexpr UINT kFirstEnglishUnit = 1134;
constexpr UINT kFirstMetricUnit = 1130;
constexpr UINT kAutomaticName = 186;
constexpr UINT kAnsiName = 189;
constexpr UINT kMetricName = 190;
constexpr UINT kStandardText = 490;
constexpr UINT kCustomText = 491;
constexpr UINT kCustomEntry = 568;
constexpr UINT kScaleFailure = 1033;

// atoi of a typed term.
int ReadInt(const std::string& text)
{
    return int(std::clamp<long>(ReadLeadingLong(text), INT_MIN, INT_MAX));
}

} // namespace

CScaleUnitsModel::CScaleUnitsModel(const CZandrelDoc& document, bool importMode)
    : hideMetricUnits(document.m_hideMetricUnits), places(document.m_places),
      anglePlaces(document.m_anglePlaces), standard(document.m_dimStandard), m_importMode(importMode),
      m_unitsCode(document.m_unitsCode), m_angleDisplay(document.GetAngleUnits())
{
    m_scaleIndex = importMode ? AutomaticIndex() : document.m_defaultScaleIndex;
    m_custom = m_scaleIndex == -1 ? document.m_customScale : PairOf(IsEnglish(), m_scaleIndex);
    if (m_angleDisplay < 0)
        unitsToCircleText = FormatInteger(-m_angleDisplay);
    // The edits start with the ratio of the starting scale; the lists are built from them.
    leftText = FormatInteger(m_custom.first);
    rightText = FormatInteger(m_custom.second);
    // A table scale opens as itself, even one stored unreduced (3 : 48); only a custom ratio
    // is looked up.
    RebuildLists(m_unitsCode, m_scaleIndex == -1);
}

bool CScaleUnitsModel::IsEnglish() const
{
    return CScaleTable::IsEnglishUnits(m_unitsCode);
}

int CScaleUnitsModel::AutomaticIndex() const
{
    return CScaleTable::GetCount(IsEnglish());
}

bool CScaleUnitsModel::IsAutomaticSelected() const
{
    return m_importMode && m_scaleIndex == AutomaticIndex();
}

ScaleRatio CScaleUnitsModel::PairOf(bool english, int index) const
{
    return index == -1 ? m_custom : CScaleTable::GetTableScale(english, index);
}

void CScaleUnitsModel::ClickEnglish()
{
    if (IsEnglish())
        return;
    standard.Init(DimStandard::kEnglish);
    RebuildLists(CDimUnit::kUnitsFeetFractionalInches);
}

void CScaleUnitsModel::ClickMetric()
{
    if (!IsEnglish())
        return;
    standard.Init(DimStandard::kMetric);
    RebuildLists(CDimUnit::kUnitsCentimetres);
}

void CScaleUnitsModel::ChooseUnits(int position)
{
    if (position < 0 || position >= int(m_unitsList.size()))
        return;
    int code = position;
    if (IsEnglish())
        code = position < 3 ? 0x4000 + position : 0x400 + position;
    RebuildLists(code);
}

void CScaleUnitsModel::ChooseScale(int entry)
{
    if (entry < 0 || entry >= int(m_scaleEntries.size()))
        return;
    m_scaleIndex = m_scaleEntries[std::size_t(entry)];
    ShowSelectedRatio();
}

void CScaleUnitsModel::ChooseAngleDisplay(int display)
{
    // One of the degree displays; user units are chosen by ChooseUserDefinedUnits.
    m_angleDisplay = std::clamp(display, 0, int(kLastDegreeDisplay));
}

void CScaleUnitsModel::ChooseUserDefinedUnits()
{
    if (m_angleDisplay < 0)
        return;
    m_angleDisplay = -16;
    unitsToCircleText = "16";
}

void CScaleUnitsModel::Apply()
{
    if (ReadInt(leftText) != 0 || ReadInt(rightText) != 0)
        m_scaleIndex = -1;
    RebuildLists(m_unitsCode);
}

ScaleRatio CScaleUnitsModel::TermsTyped() const
{
    if (IsAutomaticSelected())
        return kAutomatic;
    return {std::max(1, ReadInt(leftText)), std::max(1, ReadInt(rightText))};
}

void CScaleUnitsModel::RebuildLists(int newCode, bool readTyped)
{
    const bool oldEnglish = IsEnglish();
    const bool newEnglish = CScaleTable::IsEnglishUnits(newCode);

    // Only choosing "Automatic" asks for a fitted scale: typed terms, 65535 : 65535 among
    // them, are a ratio like any other.
    ScaleRatio typed = TermsTyped();
    m_customShown = false;
    if (readTyped && !IsAutomaticSelected()) {
        const std::int32_t gcd = BinaryGcd(typed.first, typed.second);
        typed = {typed.first / gcd, typed.second / gcd};
        std::int32_t found = 0;
        if (CScaleTable::FindScaleIndexForUnits(found, m_unitsCode, typed))
            m_scaleIndex = found;
        else
            m_customShown = true;
        m_custom = typed;
    }

    m_unitsList.clear();
    const UINT firstUnit = newEnglish ? kFirstEnglishUnit : kFirstMetricUnit;
    for (int i = 0; i < (newEnglish ? 5 : 4); ++i)
        m_unitsList.push_back(LoadString(firstUnit + UINT(i)));

    // The table's scales, without its last (automatic) pair.
    const int count = CScaleTable::GetCount(newEnglish);
    m_scaleList.clear();
    m_scaleEntries.clear();
    for (int index = 1; index < count; ++index) {
        m_scaleList.push_back(LoadString(CScaleTable::GetScaleNameId(newEnglish, index)));
        m_scaleEntries.push_back(index);
    }
    if (m_customShown) {
        m_scaleList.push_back(FormatInteger(m_custom.first) + " : " + FormatInteger(m_custom.second) + " " +
                              LoadString(kCustomEntry));
        m_scaleEntries.push_back(-1);
    }
    if (m_importMode) {
        m_scaleList.push_back(LoadString(kAutomaticName));
        m_scaleEntries.push_back(count);
    }

    if (m_customShown) {
        m_scaleIndex = -1;
    } else {
        // The same pair in the new table, else 1 : 1; "Automatic" stays where it is offered.
        const ScaleRatio pair = PairOf(oldEnglish, m_scaleIndex);
        std::int32_t index = 0;
        const bool automatic = pair == kAutomatic;
        if (automatic && m_importMode)
            index = count;
        else if (automatic || !CScaleTable::FindScaleIndexForUnits(index, newCode, pair) || index == count)
            index = newEnglish ? CScaleTable::kEnglishOneToOne : CScaleTable::kMetricOneToOne;
        m_scaleIndex = index;
    }
    m_unitsCode = newCode;
    ShowSelectedRatio();
}

void CScaleUnitsModel::ShowSelectedRatio()
{
    if (IsAutomaticSelected()) {
        leftText.clear();
        rightText.clear();
        return;
    }
    const ScaleRatio pair = PairOf(IsEnglish(), m_scaleIndex);
    leftText = FormatInteger(pair.first);
    rightText = FormatInteger(pair.second);
}

int CScaleUnitsModel::GetScaleSelection() const
{
    const auto at = std::find(m_scaleEntries.begin(), m_scaleEntries.end(), m_scaleIndex);
    return at == m_scaleEntries.end() ? -1 : int(at - m_scaleEntries.begin());
}

std::string CScaleUnitsModel::GetStatusText() const
{
    DimStandard defaults;
    defaults.Init(IsEnglish() ? DimStandard::kEnglish : DimStandard::kMetric);
    return LoadString(standard == defaults ? kStandardText : kCustomText);
}

std::string CScaleUnitsModel::GetStandardName() const
{
    return LoadString(IsEnglish() ? kAnsiName : kMetricName);
}

std::optional<DialogMessage> CScaleUnitsModel::Validate(ScaleUnitsSettings& settings)
{
    ScaleRatio custom = kAutomatic;
    if (!IsAutomaticSelected()) {
        const std::optional<long> left = ReadWholeInt(leftText);
        const std::optional<long> right = ReadWholeInt(rightText);
        for (const std::optional<long>& term : {left, right})
            if (std::optional<DialogMessage> message = CheckInteger(term, 1, 65535))
                return message;
        custom = {std::int32_t(*left), std::int32_t(*right)};
    }
    int angleDisplay = m_angleDisplay;
    if (m_angleDisplay < 0) {
        const std::optional<long> units = ReadWholeInt(unitsToCircleText);
        if (std::optional<DialogMessage> message = CheckInteger(units, 1, kMaxUnitsPerCircle))
            return message;
        angleDisplay = -int(*units);
    }
    m_validatedCustom = custom;
    settings.unitsCode = m_unitsCode;
    settings.hideMetricUnits = hideMetricUnits;
    settings.angleDisplay = angleDisplay;
    settings.places = places;
    settings.anglePlaces = anglePlaces;
    settings.defaultScaleIndex = m_scaleIndex;
    settings.standard = &standard;
    settings.failureMessageId = kScaleFailure;
    settings.customScale = &m_validatedCustom;
    // An import's drawing is new: its layers are at the default scale the user now chooses.
    settings.layersFollowDefault = m_importMode;
    return std::nullopt;
}

bool CScaleUnitsModel::ApplyToDrawing(CZandrelDoc& document, const ScaleUnitsSettings& settings)
{
    if (!document.SetScaleAndUnits(settings))
        return false;
    document.GrowDrawingSizeToShapes(true);
    return true;
}
