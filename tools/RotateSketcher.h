#pragma once

// The rotate tool's protractor: the pointer's direction about the dial sets an angle in
// degrees (5-degree steps, whole degrees with Ctrl), minutes or seconds; Shift moves to the
// finer unit, Ctrl back to the coarser one. On release the selection turns by the change.

#include "geometry/Angle.h"
#include "tools/Sketcher.h"
#include "tools/TurnedSelection.h"

#include <optional>

class CRotateSketcher : public CSketcher {
public:
    // dialBeside: the dial stands beside the press (Alt was up); fixedCentre: the point the
    // selection turns about instead of the dial's centre.
    CRotateSketcher(Fixed initialAngle, bool dialBeside, std::optional<LongPoint> fixedCentre);

    void OnBegin(CDC& dc, const LongPoint& start) override;
    bool OnFinish(CDC& dc, const LongPoint& at) override;
    int ClassifyMessage() override;
    void DrawFeedback(CDC& dc) override;
    void OnStep(const LongPoint& p) override;
    void OnUpdate(const LongPoint& p) override;

    enum Unit { Degrees = 0, Minutes = 1, Seconds = 2 };
    int GetUnit() const { return m_unit; }
    Fixed GetAngle() const { return m_angle; }
    AngleDMS GetDMS() const { return m_dms; }
    const LongPoint& GetCentre() const { return m_centre; }

    // Turns the selection: the angle, the pivot kind (0 each shape about its centre, 2 about
    // the point) and the point; false when a tie to a locked shape forbids it. Installed by
    // the selection's rotation; until then the tool turns nothing.
    using RotateSelectionFn = bool (*)(CZandrelView& view, Fixed angle, int pivot, const LongPoint& centre);
    static void SetRotateSelection(RotateSelectionFn fn);
    static bool CanRotateSelection();
    // False, turning nothing, until the rotation is installed.
    static bool RotateSelection(CZandrelView& view, Fixed angle, int pivot, const LongPoint& centre);

private:
    // Each shape about its own centre when the dial was placed beside the pointer with no
    // fixed centre (0); otherwise all about the dial's centre (2).
    int Pivot() const { return !m_dialBeside || m_fixedCentre ? 2 : 0; }

    int m_unit = Degrees;
    bool m_dialBeside;
    LongPoint m_centre;
    LongPoint m_pointer;
    AngleDMS m_dms;
    Fixed m_angle = 0;
    Fixed m_initial;
    std::optional<LongPoint> m_fixedCentre;
    CTurnedSelection m_turned;
};
