#pragma once

// The angular dimension tool: the press on a straight edge starts it, a press on a second
// straight edge fixes the two arms (snapping stays off until then), and a third press places
// the arc and its text. Alt while placing measures the reflex angle instead of the inner one.
// Parallel edges meet midway between their chosen ends, about 180 degrees apart.

#include "dimensions/units/DimData.h"
#include "tools/Sketcher.h"

#include <memory>

class CEdge;
class CQVDimStr;
struct DimFormat;
struct DimStandard;

class CAngularDimSketcher : public CSketcher {
public:
    // The standard and format stay the caller's; the first edge is copied. shift and alt: the
    // keys held at the pick (the thinnest pen, arrows outside).
    CAngularDimSketcher(const DimStandard& standard, const DimFormat& format, const CEdge& first, bool shift,
                        bool alt);
    ~CAngularDimSketcher() override;

    void OnBegin(CDC& dc, const LongPoint& start) override;
    void OnCancel(CDC& dc, const LongPoint& at) override;
    bool OnFinish(CDC& dc, const LongPoint& at) override;
    int ClassifyMessage() override;
    void DrawFeedback(CDC& dc) override;
    void OnStep(const LongPoint& p) override;
    void OnUpdate(const LongPoint& p) override;

    bool HasSecondEdge() const { return m_second != nullptr; }
    const LongPoint& GetVertex() const { return m_vertex; }
    const LongPoint& GetArmPoint(int i) const { return i == 0 ? m_arm1 : m_arm2; }
    const CQVDimStr* GetText() const { return m_text.get(); }
    // The flags the loop snaps by (2: not at all), for whoever watches the gesture.
    int GetLoopFlags() const { return Flags(); }

    // The arms' ends of two edges picked at press1 and press2: where their lines meet (the
    // vertex), or for parallel edges the ends facing the other press and the middle between
    // them. endFlags: whether each arm ends at its edge's end point.
    static void ChooseArms(const CEdge& first, const CEdge& second, const LongPoint& press1,
                           const LongPoint& press2, LongPoint* arm1, LongPoint* arm2, LongPoint* vertex,
                           bool endFlags[2]);

private:
    AngularDimData Preview() const;
    void MeasureText();

    bool m_inner = true;
    LongPoint m_current;
    LongPoint m_vertex;
    LongPoint m_arm1;
    std::unique_ptr<CEdge> m_first;
    LongPoint m_arm2;
    std::unique_ptr<CEdge> m_second;
    bool m_armsChosen = false; // the second edge taken and the arms chosen from both presses
    const DimStandard& m_standard;
    const DimFormat& m_format;
    std::unique_ptr<CQVDimStr> m_text;
    bool m_shiftAtStart;
    bool m_altAtStart;
    bool m_armEnd[2] = {false, false};
};
