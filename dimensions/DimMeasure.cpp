#include "dimensions/DimMeasure.h"

#include "dimensions/QVDimStr.h"
#include "dimensions/units/DimFormat.h"
#include "dimensions/units/DimUnit.h"
#include "geometry/GridStep.h"
#include "geometry/Mapper.h"
#include "geometry/drawing/DrawContext.h"
#include "platform/drawing/DC.h"
#include "shapes/ShapeDocument.h"
#include "shapes/ShapeView.h"

#include <cmath>
#include <cstdlib>

namespace {

// What shows in place of a measure: the label when the format shows it, else nothing (there
// is no document to measure in).
DimStrings LabelOnly(const DimFormat& format)
{
    DimStrings out;
    if (format.labelShown)
        out.value = format.label;
    return out;
}

// The value and tolerance lines by the format's tolerance kind. value() is the measure's
// text; tolerance(i) that of tolerance i (1 or 2) as typed; limit(i) that of the measure plus
// tolerance 1 (i = 1) or less tolerance 2 (i = 2).
template <class Value, class Tolerance, class Limit>
DimStrings ToleranceStrings(const DimFormat& format, const Value& value, const Tolerance& tolerance,
                            const Limit& limit)
{
    DimStrings out;
    switch (format.tolerance) {
    case DimFormat::kToleranceOne:
        out.value = value();
        out.tolerance1 = CDimUnit::PlusMinusMark();
        out.tolerance1 += tolerance(1);
        break;
    case DimFormat::kToleranceTwo:
        out.value = value();
        out.tolerance1 = '+';
        out.tolerance1 += tolerance(1);
        out.tolerance2 = '-';
        out.tolerance2 += tolerance(2);
        break;
    case DimFormat::kLimits:
        out.tolerance1 = limit(1);
        out.tolerance2 = limit(2);
        break;
    default:
        out.value = value();
        break;
    }
    return out;
}

} // namespace

DimStrings LengthDimStrings(const DimFormat& format, Fixed length, CShapeView& view)
{
    CShapeDocument* document = view.GetShapeDocument();
    if (format.labelShown || document == nullptr)
        return LabelOnly(format);
    const CDimUnit& unit = document->GetDimUnit();
    const ScaleRatio scale = document->GetActiveLayerScale();
    if (format.roundOff > 0 && format.tolerance < DimFormat::kLimits) {
        std::int64_t num = 0, den = 1;
        document->GetSnapGridStep(format.roundOff, num, den);
        length = SnapToStep(length, num, den);
    }
    // Tolerances read as typed whatever the layer scale, through the unit that reads them
    // back: the mapper's metric factor (0x199A, not 0.1) would read 1.5 back as 1.5001. Limits
    // are the value as shown plus and less the tolerances as they read, so that 3400 mm at
    // 1 : 50 with 1.5 reads 3401.5, not 3400 plus 50 times 1.5 less its stored steps.
    const ScaleRatio asTyped;
    const auto asRead = [&](double tolerance) {
        return unit.FixedToValue(asTyped, unit.ValueToFixed(asTyped, tolerance));
    };
    const double shown = unit.FixedToValue(scale, length);
    const double tolerances[2] = {asRead(format.tolerance1), asRead(format.tolerance2)};
    return ToleranceStrings(
        format, [&] { return unit.FormatValue(shown, false); },
        [&](int i) { return unit.FormatValue(tolerances[i - 1], true); },
        [&](int i) {
            return unit.FormatValue(i == 1 ? shown + tolerances[0] : shown - tolerances[1], true);
        });
}

DimStrings RadialDimStrings(const DimFormat& format, Fixed radius, bool diameter, CShapeView& view)
{
    DimStrings strings = LengthDimStrings(format, diameter ? WrapAdd(radius, radius) : radius, view);
    if (format.labelShown || strings.value.empty())
        return strings;
    if (format.radiusDiameterSymbol == DimFormat::kSymbolLeading)
        strings.value =
            (diameter ? CDimUnit::DiameterMark(false) : CDimUnit::RadiusMark(false)) + strings.value;
    else if (format.radiusDiameterSymbol == DimFormat::kSymbolTrailing)
        strings.value += diameter ? CDimUnit::DiameterMark(true) : CDimUnit::RadiusMark(true);
    return strings;
}

DimStrings AngleDimStrings(const DimFormat& format, Fixed angle, CShapeView& view)
{
    CShapeDocument* document = view.GetShapeDocument();
    if (format.labelShown || document == nullptr)
        return LabelOnly(format);
    const CDimUnit& unit = document->GetDimUnit();
    const auto text = [&](Fixed a) { return unit.FormatAngle(a, false); };
    // Tolerances are degrees, to the nearest step either side of zero.
    const auto fix = [](double degrees) { return TruncToInt32(std::round(degrees * 65536)); };
    const double degrees = angle / 65536.0;
    return ToleranceStrings(
        format, [&] { return text(angle); },
        [&](int i) { return text(fix(i == 1 ? format.tolerance1 : format.tolerance2)); },
        [&](int i) { return text(fix(i == 1 ? format.tolerance1 + degrees : degrees - format.tolerance2)); });
}

void SetDimTextStrings(CQVDimStr& text, const DimStrings& strings, const DimStandard& standard,
                       const DimData& data, CShapeView& view)
{
    {
        std::unique_ptr<CDC> dc = view.CreateClientDC();
        CDrawContext context(dc.get(), &view.GetMapper());
        context.dimStandard = &standard;
        text.SetStrings(&context, strings.value, strings.tolerance1, strings.tolerance2);
    }
    PlaceDimText(text, data);
}

void PlaceDimText(CQVDimStr& text, const DimData& data)
{
    text.rotation = data.textAngle;
    text.placement = data.textPlacement;
    text.SetShapeHandle(0, data.textPoint);
    text.UpdateExtents();
}
