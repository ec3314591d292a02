#include "dimensions/DimMeasure.h"

#include "dimensions/QVDimStr.h"
#include "dimensions/units/DimFormat.h"
#include "dimensions/units/DimUnit.h"
#include "geometry/GridStep.h"
#include "geometry/Mapper.h"
#include "geometry/drawing/DrawContext.h"
#include "platform/DC.h"
#include "shapes/ShapeDocument.h"
#include "shapes/ShapeView.h"

#include <cstdlib>

DimStrings LengthDimStrings(const DimFormat& format, Fixed length, CShapeView& view)
{
    DimStrings out;
    CShapeDocument* document = view.GetShapeDocument();
    if (format.labelShown) {
        out.value = format.label;
        return out;
    }
    if (document == nullptr)
        return out;
    const CDimUnit& unit = document->GetDimUnit();
    const ScaleRatio scale = document->GetActiveLayerScale();
    if (format.roundOff > 0 && format.tolerance < DimFormat::kLimits) {
        std::int64_t num = 0, den = 1;
        document->GetSnapGridStep(format.roundOff, num, den);
        length = SnapToStep(length, num, den);
    }
    const auto text = [&](Fixed v, const ScaleRatio& s, bool numberOnly) {
        return unit.FormatValue(unit.FixedToValue(s, v), numberOnly);
    };
    const CMapper& mapper = view.GetMapper();
    const Fixed t1 = mapper.ValueToFixed(format.tolerance1);
    const Fixed t2 = mapper.ValueToFixed(format.tolerance2);
    // Tolerances read as typed whatever the layer scale; limits are lengths of the drawing.
    const ScaleRatio asTyped;
    switch (format.tolerance) {
    case DimFormat::kToleranceOne:
        out.value = text(length, scale, false);
        out.tolerance1 = CDimUnit::PlusMinusMark() + text(t1, asTyped, true);
        break;
    case DimFormat::kToleranceTwo:
        out.value = text(length, scale, false);
        out.tolerance1 = "+" + text(t1, asTyped, true);
        out.tolerance2 = "-" + text(t2, asTyped, true);
        break;
    case DimFormat::kLimits:
        out.tolerance1 = text(WrapAdd(length, t1), scale, true);
        out.tolerance2 = text(WrapSub(length, t2), scale, true);
        break;
    default:
        out.value = text(length, scale, false);
        break;
    }
    return out;
}

DimStrings AngleDimStrings(const DimFormat& format, Fixed angle, CShapeView& view)
{
    DimStrings out;
    CShapeDocument* document = view.GetShapeDocument();
    if (format.labelShown) {
        out.value = format.label;
        return out;
    }
    if (document == nullptr)
        return out;
    const CDimUnit& unit = document->GetDimUnit();
    const auto text = [&](Fixed a) { return unit.FormatAngle(a, false); };
    // Tolerances are degrees.
    const auto fix = [](double degrees) { return TruncToInt32(degrees * 65536 + 0.5); };
    switch (format.tolerance) {
    case DimFormat::kToleranceOne:
        out.value = text(angle);
        out.tolerance1 = CDimUnit::PlusMinusMark() + text(fix(format.tolerance1));
        break;
    case DimFormat::kToleranceTwo:
        out.value = text(angle);
        out.tolerance1 = "+" + text(fix(format.tolerance1));
        out.tolerance2 = "-" + text(fix(format.tolerance2));
        break;
    case DimFormat::kLimits:
        out.tolerance1 = text(fix(format.tolerance1 + angle / 65536.0));
        out.tolerance2 = text(fix(angle / 65536.0 - format.tolerance2));
        break;
    default:
        out.value = text(angle);
        break;
    }
    return out;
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
