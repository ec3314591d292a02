#include "view/models/ScaleUnitsModel.h"

#include "document/AngleDisplay.h"
#include "document/ScaleTable.h"
#include "document/ZandrelDoc.h"
#include "platform/text/NumberText.h"
#include "platform/text/StringTable.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <numeric>
#include <variant>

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

constexpr UINT kRatioTerms = 1046;
constexpr std::int32_t kLargestTerm = 65535;

// A typed term: digits with an optional point and decimals, blanks around them; the digits as a
// whole number and the count of decimals (2.5 is 25 and 1), without trailing decimal zeros.
struct DecimalTerm {
    std::uint64_t digits = 0;
    int places = 0;
};

std::optional<DecimalTerm> ReadTerm(const std::string& text)
{
    // A blank term is 0, as nothing typed.
    std::size_t at = text.find_first_not_of(" \t");
    if (at == std::string::npos)
        return DecimalTerm{};
    DecimalTerm term;
    bool point = false;
    int digitCount = 0;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9') {
            // Leading zeros and trailing decimal zeros add nothing; more digits than a term can
            // need would overflow.
            if (term.digits == 0 && c == '0' && !point)
                continue;
            if (++digitCount > 18)
                return std::nullopt;
            term.digits = term.digits * 10 + std::uint64_t(c - '0');
            term.places += point ? 1 : 0;
        } else {
            break;
        }
    }
    if (text.find_first_not_of(" \t", at) != std::string::npos ||
        text.find_first_of("0123456789") == std::string::npos)
        return std::nullopt;
    for (; term.places > 0 && term.digits % 10 == 0; --term.places)
        term.digits /= 10;
    return term;
}

// The typed terms as a ratio of whole numbers, decimals taken (1 : 2.5 is 2 : 5) and reduced;
// a term of 0 counts as 1 when zeroIsOne. The message to show when a term is no number, is 0,
// or the ratio needs a term past 65535.
std::variant<ScaleRatio, DialogMessage> ReadRatio(const std::string& leftText, const std::string& rightText,
                                                  bool zeroIsOne)
{
    std::optional<DecimalTerm> left = ReadTerm(leftText), right = ReadTerm(rightText);
    if (!left || !right)
        return *CheckNumber(std::nullopt, 1, kLargestTerm); // "Enter a number."
    const DialogMessage terms{kRatioTerms, LoadString(kRatioTerms)};
    for (DecimalTerm* term : {&*left, &*right})
        if (term->digits == 0) {
            if (!zeroIsOne)
                return terms;
            *term = {1, 0};
        }
    // Both terms brought to the same decimals, as whole numbers (terms too long for that make no
    // ratio a drawing can take).
    std::uint64_t a = left->digits, b = right->digits;
    for (std::uint64_t* term : {&a, &b})
        for (int i = term == &a ? left->places : right->places; i < std::max(left->places, right->places); ++i) {
            if (*term > UINT64_MAX / 10)
                return terms;
            *term *= 10;
        }
    const std::uint64_t gcd = std::gcd(a, b);
    a /= gcd;
    b /= gcd;
    if (a > std::uint64_t(kLargestTerm) || b > std::uint64_t(kLargestTerm))
        return terms;
    return ScaleRatio{std::int32_t(a), std::int32_t(b)};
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

std::optional<DialogMessage> CScaleUnitsModel::Apply()
{
    const std::variant<ScaleRatio, DialogMessage> typed = ReadRatio(leftText, rightText, true);
    if (const DialogMessage* message = std::get_if<DialogMessage>(&typed))
        return *message;
    // Terms of 0 and 0 leave the scale chosen.
    if (ReadTerm(leftText)->digits != 0 || ReadTerm(rightText)->digits != 0)
        m_scaleIndex = -1;
    RebuildLists(m_unitsCode);
    return std::nullopt;
}

std::optional<ScaleRatio> CScaleUnitsModel::TermsTyped() const
{
    if (IsAutomaticSelected())
        return kAutomatic;
    const std::variant<ScaleRatio, DialogMessage> typed = ReadRatio(leftText, rightText, true);
    if (const ScaleRatio* ratio = std::get_if<ScaleRatio>(&typed))
        return *ratio;
    return std::nullopt;
}

void CScaleUnitsModel::RebuildLists(int newCode, bool readTyped)
{
    const bool oldEnglish = IsEnglish();
    const bool newEnglish = CScaleTable::IsEnglishUnits(newCode);

    // Only choosing "Automatic" asks for a fitted scale: typed terms, 65535 : 65535 among
    // them, are a ratio like any other.
    // Terms that make no ratio leave the scale chosen.
    const std::optional<ScaleRatio> typedTerms = TermsTyped();
    m_customShown = false;
    if (readTyped && typedTerms && !IsAutomaticSelected()) {
        const ScaleRatio typed = *typedTerms;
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
        const std::variant<ScaleRatio, DialogMessage> typed = ReadRatio(leftText, rightText, false);
        if (const DialogMessage* message = std::get_if<DialogMessage>(&typed))
            return *message;
        custom = std::get<ScaleRatio>(typed);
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
