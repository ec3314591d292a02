#pragma once

// The ruler origin dragged from the corner where the rulers meet: a dotted crosshair across
// the visible drawing follows the pointer.

#include "tools/Sketcher.h"

class COriginSketcher : public CSketcher {
public:
    void OnBegin(CDC& dc, const LongPoint& start) override;
    void DrawFeedback(CDC& dc) override;
    void EraseFeedback(CDC& dc) override { DrawCrosshair(dc); }
    void OnUpdate(const LongPoint& p) override { m_point = p; }

    const LongPoint& GetPoint() const { return m_point; }

private:
    void DrawCrosshair(CDC& dc);

    LongPoint m_point;
    RECT m_across{}; // the visible drawing when last drawn, in drawing pixels
};

// The press in the ruler corner: released in the corner again the origin goes back to (0, 0),
// released elsewhere it moves there; a cancel changes nothing.
void TrackRulerOrigin(CZandrelView& view, POINT client, const RECT& corner);
