#pragma once

// The radius and diameter dimension tool: the press that picked a circle, arc or ellipse
// starts it, the leader and text follow the pointer around the centre, and a second press
// makes the dimension. On an ellipse the dimension snaps onto the axis nearer the pointer and
// measures that radius.

#include "dimensions/units/DimData.h"
#include "tools/Sketcher.h"

#include <memory>

class CQVDimStr;
class CQVShape;
struct DimFormat;
struct DimStandard;

class CRadialDimSketcher : public CSketcher {
public:
    // The standard, format and shape stay the caller's; shift and alt: the keys held at the
    // pick (the thinnest pen, arrows outside).
    CRadialDimSketcher(const DimStandard& standard, const DimFormat& format, CQVShape& shape, bool diameter,
                       bool shift, bool alt);
    ~CRadialDimSketcher() override;

    void OnBegin(CDC& dc, const LongPoint& start) override;
    void OnCancel(CDC& dc, const LongPoint& at) override;
    bool OnFinish(CDC& dc, const LongPoint& at) override;
    int ClassifyMessage() override;
    void DrawFeedback(CDC& dc) override;
    LongPoint AdjustPoint(LongPoint p) override;
    void OnUpdate(const LongPoint& p) override;

    Fixed GetRadius() const { return m_radius; }
    const LongPoint& GetCurrentPoint() const { return m_current; }
    const CQVDimStr* GetText() const { return m_text.get(); }

private:
    LongPoint Centre() const;
    RadialDimData Preview() const;
    void MeasureText();

    bool m_diameter;
    Fixed m_radius = 0;
    CQVShape& m_shape;
    LongPoint m_current;
    const DimStandard& m_standard;
    const DimFormat& m_format;
    std::unique_ptr<CQVDimStr> m_text;
    bool m_shiftAtStart;
    bool m_altAtStart;
    bool m_refreshText = false;
};
