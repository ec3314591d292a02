/*
 * Holds the texts and choices of three transform dialogs and turns them into angles, factors and
 * offsets. The rotate model formats an angle into one to three fields and ReadAngle reverses that
 * by the same display setting. The contract and expand model edits private copies of the shared
 * factors, which change only when Ok or Cancel goes through Store. The move model works out an
 * offset from its origin, has the view move the selection and then takes the origin afresh, so
 * that repeated moves start from the current place.
 */
#include "view/models/TransformDialogModels.h"

#include "dimensions/units/DimUnit.h"
#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "geometry/Angle.h"
#include "platform/text/NumberText.h"
#include "platform/text/StringTable.h"
#include "platform/text/TrimBlanks.h"
#include "view/ZandrelView.h"

#include <charconv>
#include <cmath>

namespace {

constexpr int kStrContract = 6114;
constexpr int kStrDividePrompt = 6115;
constexpr int kStrExpand = 6116;
constexpr int kStrMultiplyPrompt = 6117;
constexpr int kLayerMenuBase = 1103;

// A double as the shortest text that reads back to it ("1.5", "2").
std::string ShowDouble(double value)
{
    // The shortest form of a double takes at most 24 characters, so the conversion cannot run out
    // of room and its error code needs no test.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// The whole text as a number (blanks around it allowed).
std::optional<double> ReadWholeDouble(const std::string& text)
{
    const std::string_view trimmed = TrimBlanks(text);
    if (trimmed.empty())
        return std::nullopt;
    const char* first = trimmed.data();
    const char* last = trimmed.data() + trimmed.size();
    // from_chars accepts a minus sign but not a leading plus.
    if (*first == '+')
        ++first;
    double value = 0;
    const auto result = std::from_chars(first, last, value);
    // Stopping before the end rejects a text such as "2x"; the finite test rejects "inf" and
    // "nan", which from_chars does read.
    if (result.ec != std::errc() || result.ptr != last || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Rotate Options

CRotateOptionsModel::CRotateOptionsModel(Fixed angle, int angleDisplay, int decimals)
    : m_display(angleDisplay)
{
    if (m_display > 0) {
        const AngleDMS dms = AngleToDMS(angle);
        m_fields = {FormatInteger(dms.degrees), FormatInteger(dms.minutes)};
        if (m_display >= 2)
            m_fields.push_back(FormatInteger(dms.seconds));
        return;
    }
    double value = FixedToDouble(angle);
    const double turn = m_display < 0 ? double(-m_display) : 360.0;
    // With display -400, 90 degrees is shown as 90 * 400 / 360 = 100 units.
    if (m_display < 0)
        value = value * turn / 360.0;
    m_fields = {CDimUnit::FormatWithinATurn(value, turn, decimals)};
}

int CRotateOptionsModel::GetFieldCount() const
{
    return int(m_fields.size());
}

Fixed CRotateOptionsModel::ReadAngle() const
{
    if (m_display > 0) {
        // A field that the display does not have counts as 0, so the seconds are 0 when only
        // degrees and minutes are shown.
        const auto part = [this](std::size_t i) {
            return i < m_fields.size() ? std::int16_t(ReadLeadingLong(m_fields[i])) : std::int16_t(0);
        };
        return DMSToAngle(part(0), part(1), part(2));
    }
    // Degrees read as every angle field reads them; units of a turn are a number of them.
    if (Fixed angle = 0; m_display == 0 && CDimUnit::ParseAngle(m_fields[0], angle))
        return angle;
    // Reached for units of a turn, and for degrees that ParseAngle refuses, where the number at
    // the start of the text is taken.
    double degrees = ReadLeadingDouble(m_fields[0]);
    // The reverse of the constructor's scaling: with display -400, a typed 100 gives 100 * 360 /
    // 400 = 90 degrees.
    if (m_display < 0)
        degrees = degrees * 360.0 / double(-m_display);
    return CDimUnit::AngleFromDegrees(degrees);
}

// ---------------------------------------------------------------------------------------------
// Contract and Expand

ContractExpandFactors& SharedContractExpandFactors()
{
    static ContractExpandFactors factors;
    return factors;
}

CContractExpandModel::CContractExpandModel(bool contract)
    : m_contract(contract), m_x(ShowDouble(SharedContractExpandFactors().x)),
      m_y(ShowDouble(SharedContractExpandFactors().y)), m_linked(SharedContractExpandFactors().linked)
{
}

std::string CContractExpandModel::GetTitle() const
{
    return LoadString(m_contract ? kStrContract : kStrExpand);
}

std::string CContractExpandModel::GetPrompt() const
{
    return LoadString(m_contract ? kStrDividePrompt : kStrMultiplyPrompt);
}

void CContractExpandModel::Type(bool y, const std::string& text)
{
    (y ? m_y : m_x) = text;
    // Kept even while unlinked, because SetLinked needs it to decide which field overwrites the
    // other.
    m_lastEditedX = !y;
    if (m_linked)
        (y ? m_x : m_y) = text;
}

void CContractExpandModel::SetLinked(bool linked)
{
    m_linked = linked;
    if (linked) {
        if (m_lastEditedX)
            m_y = m_x;
        else
            m_x = m_y;
    }
}

// Writes the typed factors to the shared ones. Strict mode is all or nothing; otherwise an
// unreadable field leaves its shared factor as it was and the other is still stored.
void CContractExpandModel::Store(bool strict, bool* ok)
{
    const std::optional<double> x = ReadWholeDouble(m_x);
    const std::optional<double> y = ReadWholeDouble(m_y);
    if (strict && (!x || !y)) {
        *ok = false;
        return;
    }
    ContractExpandFactors& shared = SharedContractExpandFactors();
    if (x)
        shared.x = *x;
    if (y)
        shared.y = *y;
    shared.linked = m_linked;
    // Keeps both shared factors above zero, so that they can be divided by: a typed 0 or -2 is
    // stored as 1.
    if (!(shared.x > 0))
        shared.x = 1;
    if (!(shared.y > 0))
        shared.y = 1;
    *ok = true;
}

bool CContractExpandModel::Ok()
{
    bool ok = false;
    Store(true, &ok);
    return ok;
}

void CContractExpandModel::Cancel()
{
    // The result is ignored because a store that is not strict always succeeds.
    bool ok = false;
    Store(false, &ok);
}

// ---------------------------------------------------------------------------------------------
// Move Object

LongPoint CMoveObjectModel::ReadOffset(const LongPoint& typed) const
{
    if (m_relative)
        return typed;
    // With the origin at x 100, a typed 130 gives an offset of 30. The subtraction is done in 64
    // bits so that it does not overflow before the cast.
    return {Fixed(std::int64_t(typed.x) - m_origin.x), Fixed(std::int64_t(typed.y) - m_origin.y)};
}

bool CMoveObjectModel::Apply(CZandrelView& view, const LongPoint& typed, bool reverse)
{
    LongPoint offset = ReadOffset(typed);
    // Reverse mirrors the move about the origin: from x 100, a typed 130 goes to 70. Negating in
    // 64 bits also copes with the lowest value, which has no positive counterpart.
    if (reverse)
        offset = {Fixed(-std::int64_t(offset.x)), Fixed(-std::int64_t(offset.y))};
    const bool moved = view.MoveSelectionToLayer(offset, copy, m_target);
    // Absolute positions are measured from m_origin, so it must follow the selection, or the next
    // Apply would add the same offset again. When the view gives no origin, the former one stays.
    if (const std::optional<LongPoint> origin = view.GetSelectionOrigin())
        m_origin = *origin;
    return moved;
}

std::vector<CMoveObjectModel::LayerItem> CMoveObjectModel::LayerMenu(const CZandrelDoc& document)
{
    std::vector<LayerItem> items;
    const CLayer* active = document.GetActiveLayer();
    for (int i = 0; i < document.GetLayerCount(); ++i) {
        const CLayer& layer = document.GetLayer(i);
        if (layer.m_hidden)
            continue;
        // Without an active layer there is no scale to match, and every item is greyed.
        const bool sameScale = active != nullptr && layer.m_scaleIndex == active->m_scaleIndex;
        // The command follows the layer's index, not its place in the menu: if layer 1 of three is
        // hidden, the commands are 1103 and 1105.
        items.push_back({kLayerMenuBase + i, layer.m_name, sameScale});
    }
    return items;
}

bool CMoveObjectModel::CanChooseLayer(const CZandrelDoc& document)
{
    int sameScale = 0;
    for (const LayerItem& item : LayerMenu(document))
        sameScale += item.enabled ? 1 : 0;
    // A visible active layer counts itself, so a single match offers no choice.
    return sameScale > 1;
}

int CMoveObjectModel::ActiveLayerOf(const CZandrelDoc* document)
{
    return document != nullptr ? document->GetActiveLayerIndex() : 0;
}

std::optional<std::string> CMoveObjectModel::LayerName(const CZandrelDoc* document, int index)
{
    if (document == nullptr || index < 0 || index >= document->GetLayerCount())
        return std::nullopt;
    return document->GetLayer(index).m_name;
}

RotateOptionsDialogRunner& RotateOptionsDialog()
{
    // Empty until a runner is assigned through the returned reference; calling an empty
    // std::function throws, so callers must test it first.
    static RotateOptionsDialogRunner runner;
    return runner;
}

ContractExpandDialogRunner& ContractExpandDialog()
{
    static ContractExpandDialogRunner runner;
    return runner;
}

MoveObjectDialogRunner& MoveObjectDialog()
{
    static MoveObjectDialogRunner runner;
    return runner;
}
