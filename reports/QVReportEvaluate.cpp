// Report evaluation: the function rows computed over the document's shapes.

#include "document/QVReport.h"

#include "dimensions/units/DimUnit.h"
#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "reports/ReportDialogs.h"
#include "shapes/QVShape.h"

#include <cinttypes>
#include <cstdio>
#include <optional>

namespace {

enum FunctionCode : int {
    kArea = 1,
    kCount = 2,
    kHeight = 3,
    kLength = 4,
    kPerimeter = 5,
    kWidth = 6,
    kExtentWidth = 7,
    kExtentHeight = 8,
    kFirstTotal = 9,
    kLastTotal = 13,
};

// The document's units as the report shows them: unit names always shown, and for a copy a
// fractional unit possibly turned decimal, which a spreadsheet reads as a number. Nothing
// when the user cancelled.
std::optional<CDimUnit> ReportUnits(const CZandrelDoc& document, bool forClone)
{
    CDimUnit units = document.m_dimUnit;
    units.m_hideMetricUnits = false;
    if (!forClone)
        return units;
    // Dialog answers are decimal conversions at the inch resolution the fractional units use.
    constexpr int kResolution = 72;
    CReportDialogs* dialogs = GetReportDialogs();
    if (units.m_unitKind == CDimUnit::kFractionalInches) {
        const std::optional<int> choice = dialogs ? dialogs->AskCloneUnits() : std::nullopt;
        if (!choice)
            return std::nullopt;
        if (*choice == 1)
            units.ChangeUnits(CDimUnit::kUnitsDecimalInches, kResolution);
    } else if (units.m_unitKind == CDimUnit::kFeetFractionalInches) {
        const std::optional<int> choice = dialogs ? dialogs->AskCloneFeetInchUnits() : std::nullopt;
        if (!choice)
            return std::nullopt;
        if (*choice == 1)
            units.ChangeUnits(CDimUnit::kUnitsDecimalInches, kResolution);
        else if (*choice == 2)
            units.ChangeUnits(CDimUnit::kUnitsDecimalFeet, kResolution);
    }
    return units;
}

} // namespace

double CQVReport::MeasureShape(const CQVShape& shape, int code, const MeasureScale& scale)
{
    switch (code) {
    case kArea:
        return shape.GetTotalArea(scale);
    case kHeight:
        return shape.GetHeight(scale);
    case kLength:
        return shape.GetLength(scale);
    case kPerimeter:
        return shape.GetPerimeter(scale);
    case kWidth:
        return shape.GetWidth(scale);
    case kExtentWidth:
        return shape.GetExtentWidth(scale);
    case kExtentHeight:
        return shape.GetExtentHeight(scale);
    default:
        return 0.0;
    }
}

namespace {

std::string FunctionValue(const CZandrelDoc& document, const CDimUnit& units, const CQVReportRow& criteria,
                          const CQVReportRow& row, bool forClone)
{
    const int code = row.functionCode;
    const bool total = code >= kFirstTotal && code <= kLastTotal;
    const bool measure = code >= kArea && code <= kExtentHeight && code != kCount;
    if (code != kCount && !total && !measure)
        return {};

    // Totals are summed in 64 bits: a few large fields would wrap a 32-bit sum.
    std::int64_t count = 0;
    double sum = 0.0;
    for (const auto& layer : document.m_layers) {
        const MeasureScale scale = units.ShownMeasureScale(document.GetScale(layer->m_scaleIndex));
        for (const CQVShape* shape : layer->m_shapes) {
            if (!shape->MatchValues(criteria, row))
                continue;
            if (code == kCount)
                ++count;
            else if (total)
                count += shape->GetValueAsNumber(std::int16_t(code));
            else
                sum += CQVReport::MeasureShape(*shape, code, scale);
        }
    }

    if (!measure) {
        char text[32];
        std::snprintf(text, sizeof text, "%" PRId64, count);
        return text;
    }
    if (code != kArea)
        return units.FormatLength(sum, forClone);
    std::string area = units.FormatArea(sum);
    // A copy drops the unit after the number; a text without a blank has none to drop.
    if (forClone)
        if (const std::size_t blank = area.rfind(' '); blank != std::string::npos)
            area.erase(blank);
    return area;
}

} // namespace

bool CQVReport::Evaluate(CZandrelDoc& document, bool forClone)
{
    const std::optional<CDimUnit> units = ReportUnits(document, forClone);
    if (!units)
        return false;

    const CQVReportRow* criteria = nullptr;
    for (const auto& row : rows) {
        if (row->kind == CQVReportRow::kCriteria) {
            criteria = row.get();
            continue;
        }
        if (row->kind != CQVReportRow::kFunction || criteria == nullptr)
            continue;
        const std::string value = FunctionValue(document, *units, *criteria, *row, forClone);
        for (int column = 0; column < kColumns; ++column)
            if (criteria->criteria[std::size_t(column)] == CQVReportRow::kResults)
                row->cells[std::size_t(column)] = value;
    }
    return true;
}
