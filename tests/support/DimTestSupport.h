#pragma once

// Shared fixture pieces of the measuring-dimension tests: whole-unit points, a standard with
// round lengths (at the plain mapper's one unit per standard unit), and a view on a document
// that measures in decimal inches at 72 units per inch.

#include "dimensions/DimensionClasses.h"
#include "dimensions/units/DimUnit.h"
#include "geometry/Mapper.h"
#include "support/FakeShapeDocument.h"
#include "support/FakeShapeView.h"

namespace dimtest {

inline LongPoint P(int x, int y)
{
    return {IntToFixed(x), IntToFixed(y)};
}

// Witness gap 2, extension 3, leader 10, outside lines 0.25.
inline DimStandard RoundStandard()
{
    DimStandard s;
    s.witnessLineGap = 2;
    s.witnessExtension = 3;
    s.leaderLength = 10;
    return s;
}

// Standard lengths in inches at 72 units an inch, points as they are.
class CInchMapper : public CMapper {
public:
    Fixed ValueToFixed(double x) const override { return RoundHalfAway(x * 72 * 65536); }
};

class CInchView : public testsupport::CFakeShapeView {
public:
    using CFakeShapeView::CFakeShapeView;
    CMapper& GetMapper() override { return inches; }
    CInchMapper inches;
};

// A view whose document measures in decimal inches with two places, 72 units an inch.
struct MeasuringView {
    MeasuringView() { document.dimUnit.SetUnits(CDimUnit::kUnitsDecimalInches, false, 2, 72, 0, 0); }
    testsupport::CFakeShapeDocument document{{{255, 255, 255, 0}, {0, 0, 0, 0}, {255, 0, 0, 0}}};
    CInchView view{&document};
};

// A metric document's view: millimetres with four places, the document's own mapper (28
// units a centimetre, times the metric factor 0x199A).
class CMetricDrawing : public CDocZoomSource {
public:
    DocZoom GetDocZoom() const override { return {}; }
    bool IsEnglishUnits() const override { return false; }
    std::int32_t GetResolutionCode() const override { return 28; }
};

class CMetricView : public testsupport::CFakeShapeView {
public:
    using CFakeShapeView::CFakeShapeView;
    CMapper& GetMapper() override { return millimetres; }
    CMetricDrawing drawing;
    CDocMapper millimetres{&drawing};
};

struct MetricMeasuringView {
    MetricMeasuringView() { document.dimUnit.SetUnits(CDimUnit::kUnitsMillimetres, false, 4, 28, 0, 0); }
    testsupport::CFakeShapeDocument document{{{255, 255, 255, 0}, {0, 0, 0, 0}, {255, 0, 0, 0}}};
    CMetricView view{&document};
};

} // namespace dimtest
