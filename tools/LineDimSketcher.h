#pragma once

// The linear dimension tool: horizontal, vertical, slope and perpendicular dimensions placed
// with three clicks (first anchor, second anchor, the dimension line's place). The preview is
// laid out and measured exactly as the finished dimension. A chained or baseline run keeps
// the one tool between its gestures: each later press is the next second anchor, and the
// dimension starts at the previous one's end (chained) or at the run's first anchor
// (baseline).

#include "dimensions/units/DimData.h"
#include "dimensions/units/DimFormat.h"
#include "tools/Sketcher.h"

#include <memory>

class CEdge;
class CQVDimStr;
struct DimStandard;

class CLineDimSketcher : public CSketcher {
public:
    enum Type { Single = 0, Chained = 1, Baseline = 2 };
    enum Mode { Horizontal = 0, Vertical = 1, Slope = 2, Perpendicular = 3 };

    // The standard stays the caller's (the drawing's), the format is copied; the edge, for the
    // perpendicular mode, is copied. shift and alt: the keys held as the tool was chosen
    // (the thinnest pen, arrows outside).
    CLineDimSketcher(const DimStandard& standard, const DimFormat& format, int type, int mode,
                     const CEdge* edge, bool shift, bool alt);
    ~CLineDimSketcher() override;

    void OnBegin(CDC& dc, const LongPoint& start) override;
    void OnCancel(CDC& dc, const LongPoint& at) override;
    bool OnFinish(CDC& dc, const LongPoint& at) override;
    int ClassifyMessage() override;
    void DrawFeedback(CDC& dc) override;
    void OnStep(const LongPoint& p) override;
    void OnUpdate(const LongPoint& p) override;

    int GetType() const { return m_type; }
    int GetMode() const { return m_mode; }
    bool IsChaining() const { return m_chaining; }
    Fixed GetDirection() const { return m_direction; }
    const LineDimData& GetData() const { return m_data; }
    const CQVDimStr* GetText() const { return m_text.get(); }

private:
    void Layout();
    // Moves the dimension line in until the dimension, value and all, stands right of and
    // below the drawing's top-left corner: the drawing grows only to the right and down, so a
    // value beyond its top or left edge could be neither seen nor printed. A centred value
    // that stands past those edges leaves the line's middle and moves along the line instead.
    void KeepInsideTopLeft();
    // Pulled in from the top or left edge, the value can come to stand on the line it measures
    // (from anchor to anchor): the dimension line then moves on across that line until the value
    // clears it by the witness lines' gap, so the dimension stands on the line's inner side.
    void ClearMeasuredLine();
    // The dimension line, its leader and shoulder and the value.
    LongRect PlacedBox() const;
    // The dimension line's place follows the pointer past the right and bottom edges: the
    // drawing grows to hold it when it is placed.
    bool KeepsPointInDrawing() const override { return !m_secondFixed; }

    int m_type;
    int m_mode;
    bool m_chaining = false;
    bool m_secondFixed = false;
    // The drawing's format, or its copy with the value off the line's middle (see
    // KeepInsideTopLeft): the placed dimension takes this one.
    DimFormat m_format;
    bool m_centred; // the drawing's format centres the value
    LineDimData m_data;
    // The points as placed: the layout may exchange the record's anchors.
    LongPoint m_anchor1;
    LongPoint m_anchor2;
    LongPoint m_position;
    Fixed m_direction = 0;
    std::unique_ptr<CQVDimStr> m_text;
    LongPoint m_savedPosition;
    bool m_shiftAtStart;
    bool m_altAtStart;
    std::unique_ptr<CEdge> m_edge;
};
