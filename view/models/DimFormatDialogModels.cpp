/*
 * Holds the state and rules behind the dimension format and standard dialogs. In the tool-defaults
 * model `shown` is one page of m_formats: Read stores it under m_type and Fill loads it, so a page
 * change needs Read before m_type moves and Fill after it. The edit model has a single format and
 * finds what changed by comparing at Apply. The standard model reaches its fields by index, with
 * the two percentages handled apart from the lengths.
 */
#include "view/models/DimFormatDialogModels.h"

#include "platform/text/StringTable.h"

#include <utility>

namespace {

constexpr UINT kStrTypeNames = 740;
constexpr UINT kStrDegreeMark = 653;
constexpr UINT kStrInches = 666;
constexpr UINT kStrMillimetres = 667;
constexpr UINT kStrNone = 790;
constexpr UINT kStrAnsi = 189;
constexpr UINT kStrMetricStandard = 190;
constexpr UINT kStrInchesName = 800;
constexpr UINT kStrMillimetresName = 801;

// Reads consecutive ids, so a text's place in the result is its offset from first: 750 and 4 give
// 750 to 753.
std::vector<std::string> LoadStrings(UINT first, int count)
{
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i)
        texts.push_back(LoadString(first + UINT(i)));
    return texts;
}

} // namespace

// ---- Shared controls --------------------------------------------------------------------------

void CDimFormatFields::ChooseLeader(int leader)
{
    shown.leader = std::int16_t(leader);
    if (leader != DimFormat::kLeaderNone && shown.textDisplay != DimFormat::kHorizontal)
        shown.textDisplay = DimFormat::kHorizontal;
}

void CDimFormatFields::ChooseTextDisplay(int display)
{
    shown.textDisplay = std::int16_t(display);
    if (display != DimFormat::kHorizontal && shown.leader != DimFormat::kLeaderNone)
        shown.leader = DimFormat::kLeaderNone;
}

bool CDimFormatFields::IsEnabled(int id) const
{
    switch (id) {
    case kWitnessLines:
        return m_type != DimFormat::kRadial;
    case kTextDisplay:
    case kLeader:
        return m_type != DimFormat::kAngular;
    case kSymbol:
        return m_type == DimFormat::kRadial;
    case kTolerance1:
        // These two comparisons rely on the order of the tolerance constants: none, then one
        // value, then the kinds that use both fields.
        return shown.tolerance > DimFormat::kToleranceNone;
    case kTolerance2:
        return shown.tolerance > DimFormat::kToleranceOne;
    default:
        return true;
    }
}

std::string CDimFormatFields::GetToleranceUnit() const
{
    if (m_type == DimFormat::kAngular)
        return LoadString(kStrDegreeMark);
    return LoadString(m_metric ? kStrMillimetres : kStrInches);
}

std::vector<std::string> CDimFormatFields::Choices(int id)
{
    switch (id) {
    case kType:
        return LoadStrings(kStrTypeNames, 3);
    case kTextDisplay:
        return LoadStrings(750, 4);
    case kLeader:
        return LoadStrings(760, 3);
    case kSymbol:
        return LoadStrings(770, 3);
    case kTolerance:
        return LoadStrings(780, 4);
    default:
        return {};
    }
}

// ---- Set Tool Defaults ------------------------------------------------------------------------

CDimFormatModel::CDimFormatModel(int type, int unitSystem, const std::array<DimFormat, 3>& formats)
    : m_formats(formats)
{
    // m_type indexes m_formats without a further check, so a type out of range becomes linear
    // here.
    m_type = type >= DimFormat::kLinear && type <= DimFormat::kAngular ? type : DimFormat::kLinear;
    m_metric = unitSystem == DimStandard::kMetric;
    // Fill has to come before UpdateRevert, which begins with Read: the still default `shown`
    // would otherwise overwrite the format just passed in.
    Fill();
    UpdateRevert();
}

void CDimFormatModel::Read()
{
    // Only what the dialog shows: the label, its flag and the round-off keep their values.
    DimFormat& format = m_formats[std::size_t(m_type)];
    format.textCentred = shown.textCentred;
    format.textFramed = shown.textFramed;
    format.arrowsInside = shown.arrowsInside;
    format.witnessLines = shown.witnessLines;
    format.textDisplay = shown.textDisplay;
    format.leader = shown.leader;
    format.radiusDiameterSymbol = shown.radiusDiameterSymbol;
    format.tolerance = shown.tolerance;
    format.tolerance1 = shown.tolerance1;
    format.tolerance2 = shown.tolerance2;
}

void CDimFormatModel::UpdateRevert()
{
    // The controls are stored first so that the comparison sees them. The box is checked whenever
    // the format equals fresh defaults, even if the user got there by hand.
    Read();
    DimFormat defaults;
    defaults.Init(std::int16_t(m_type), m_metric);
    m_revertChecked = m_formats[std::size_t(m_type)].ChangeMask(defaults) == 0;
}

void CDimFormatModel::ChooseType(int type)
{
    if (type < DimFormat::kLinear || type > DimFormat::kAngular)
        return;
    // Stores the controls under the old type; after m_type has changed they would land in the new
    // type's format.
    Read();
    m_type = type;
    Fill();
    UpdateRevert();
}

void CDimFormatModel::ChooseLeader(int leader)
{
    CDimFormatFields::ChooseLeader(leader);
    UpdateRevert();
}

void CDimFormatModel::ChooseTextDisplay(int display)
{
    CDimFormatFields::ChooseTextDisplay(display);
    UpdateRevert();
}

void CDimFormatModel::ChooseTolerance(int tolerance)
{
    CDimFormatFields::ChooseTolerance(tolerance);
    UpdateRevert();
}

void CDimFormatModel::Revert()
{
    Read();
    DimFormat& format = m_formats[std::size_t(m_type)];
    m_spare = format;
    // Init changes the stored format only. Without the Fill after it, the Read in UpdateRevert
    // would put the old controls back over the defaults.
    format.Init(std::int16_t(m_type), m_metric);
    Fill();
    UpdateRevert();
}

bool CDimFormatModel::IsEnabled(int id) const
{
    // A checked box is disabled, as there is nothing left to revert; the next change that departs
    // from the defaults enables it again.
    if (id == kRevert)
        return !m_revertChecked;
    return CDimFormatFields::IsEnabled(id);
}

void CDimFormatModel::Apply(std::array<DimFormat, 3>& formats)
{
    // The page on show has not been stored by a type change, so it is read now.
    Read();
    formats = m_formats;
}

// ---- Edit Selected Dimension ------------------------------------------------------------------

CEditDimFormatModel::CEditDimFormatModel(const DimFormat& format, const DimStandard& editedStandard,
                                         std::vector<std::string> roundOffNames)
    : standard(editedStandard)
{
    shown = format;
    m_type = format.type;
    m_metric = editedStandard.units == DimStandard::kMetric;
    m_roundOffChoices.push_back(LoadString(kStrNone));
    for (std::string& name : roundOffNames)
        m_roundOffChoices.push_back(std::move(name));
}

std::string CEditDimFormatModel::GetTypeName() const
{
    return m_type >= DimFormat::kLinear && m_type <= DimFormat::kAngular ? LoadString(kStrTypeNames + UINT(m_type))
                                                                          : std::string();
}

bool CEditDimFormatModel::IsEnabled(int id) const
{
    if (id == kRoundOff)
        return shown.tolerance != DimFormat::kLimits && m_type != DimFormat::kAngular;
    return CDimFormatFields::IsEnabled(id);
}

std::uint16_t CEditDimFormatModel::Apply(DimFormat& format, DimStandard& callerStandard) const
{
    // The mask is taken before the format is overwritten; afterwards the two would compare equal.
    // The standard is compared before its assignment for the same reason.
    std::uint16_t mask = format.ChangeMask(shown);
    format = shown;
    if (callerStandard != standard)
        mask |= DimFormat::kChangedStandard;
    callerStandard = standard;
    return mask;
}

// ---- Dimension standards ----------------------------------------------------------------------

CDimStandardModel::CDimStandardModel(const DimStandard& standard, bool withRevert)
    : working(standard), m_withRevert(withRevert), m_spare(standard)
{
}

NumberFieldLimits CDimStandardModel::GetFieldLimits(int i) const
{
    if (i == 5 || i == 6)
        return {25, 200, 0, true};
    if (working.units == DimStandard::kMetric)
        return {0, 100, m_withRevert ? 2 : 1, false};
    return {0, 4, 4, false};
}

namespace {

// The ten fields in the dialog's order; the two percentages are 5 and 6.
double* StandardLength(DimStandard& s, int i)
{
    // The null entries keep the places of the percentages, so that the index stays the field
    // number; GetField and SetField deal with 5 and 6 before calling this.
    double* const lengths[] = {&s.witnessExtension,  &s.witnessLineGap,  &s.dimensionTextGap, &s.leaderLength,
                               &s.outsideLineLength, nullptr,            nullptr,             &s.circleCentreLength,
                               &s.circleCentreGap,   &s.circleCentreExtension};
    return i >= 0 && i < CDimStandardModel::kFieldCount ? lengths[i] : nullptr;
}

} // namespace

double CDimStandardModel::GetField(int i) const
{
    if (i == 5)
        return working.toleranceTextScale;
    if (i == 6)
        return working.toleranceSpaceScale;
    const double* field = StandardLength(const_cast<DimStandard&>(working), i);
    return field != nullptr ? *field : 0;
}

void CDimStandardModel::SetField(int i, double value)
{
    // The cast drops the fraction, so 99.9 is stored as 99. An index outside the ten fields
    // changes nothing.
    if (i == 5)
        working.toleranceTextScale = std::int32_t(value);
    else if (i == 6)
        working.toleranceSpaceScale = std::int32_t(value);
    else if (double* field = StandardLength(working, i))
        *field = value;
}

std::string CDimStandardModel::GetStandardName() const
{
    return LoadString(working.units == DimStandard::kMetric ? kStrMetricStandard : kStrAnsi);
}

std::string CDimStandardModel::GetUnitsName() const
{
    return LoadString(working.units == DimStandard::kMetric ? kStrMillimetresName : kStrInchesName);
}

void CDimStandardModel::Revert(bool checked)
{
    m_revertChecked = checked;
    if (checked) {
        // Saved before Init replaces the fields. Unchecking later returns to this copy, dropping
        // anything typed while the box was checked.
        m_spare = working;
        working.Init(working.units);
    } else {
        working = m_spare;
    }
}

DimFormatsRunner& DimFormatsDialog()
{
    // Created at the first call, so it is ready even for code that runs during static
    // initialisation. The caller assigns through the reference; calling an empty std::function
    // throws, so test it first.
    static DimFormatsRunner runner;
    return runner;
}

EditDimFormatRunner& EditDimFormatDialog()
{
    static EditDimFormatRunner runner;
    return runner;
}
