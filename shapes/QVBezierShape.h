#pragma once

// A chain of cubic Bezier segments sharing their anchors. The vertex list holds anchors and
// control points together: n = 3k + 1 points for k segments, segment j running from anchor
// P[3j] through the controls P[3j+1] and P[3j+2] to anchor P[3j+3]. Every control is stored
// and edited by the user.

#include "shapes/QVPolygonShape.h"

class CBezierEdge;

class CQVBezierShape : public CQVPolygonShape {
    ZANDREL_SERIAL(CQVBezierShape, CQVPolygonShape, 1)

public:
    // For the archive: the record sets kind and points.
    CQVBezierShape() = default;
    // An open curve of n points at (0, 0); n is 3k + 1.
    explicit CQVBezierShape(int n);

    // The polygon's record; reading also refuses a count that is not 3k + 1.
    void Serialize(CArchive& ar) override;
    int GetNumShapeEdges() const override;
    std::unique_ptr<CEdge> CreateShapeEdge(int index) const override;
    void Draw(CDrawContext& dc) override;
    // Anchors joined to their controls; a control lying on the point before it shares its
    // handle, which would otherwise invert the same square twice.
    void DrawHandles(CDrawContext& dc) override;
    void DrawShapeOutline(CDrawContext& dc) override;
    bool PtOnShape(POINT pt, const CMapper& mapper) override;
    // Controls are tested before anchors, so a control on its anchor can still be picked.
    int HitTestHandle(POINT pt, const CMapper& mapper) const override;
    void Explode(std::vector<std::unique_ptr<CQVShape>>& out) override;
    // A new anchor on the segment under the point (with Shift, the segment split in half).
    int InsertVertex(POINT pt, const CMapper& mapper) override;
    bool CanRemoveVertex() const override;
    // Removes an anchor with its neighbouring controls; other indexes do nothing.
    void RemoveVertex(int index, std::unique_ptr<CQVShape>* created) override;
    void TrackFeedback(const LongPoint& p, CTrackContext& context) override;
    void TrackShowSize(CTrackContext& context) override;
    void TrackWireFrame(CDrawContext& dc, CTrackContext& context) override;
    bool HasArea() const override;
    double GetArea(const MeasureScale& scale) const override;
    int WriteQvd(CQvdContext& context) override;
    int WriteZ55(CZ55Context& context) override;
    int WriteQV60(formatQV60::converter& conv) override;
    int WriteQV70(formatQV60::converter& conv) override;

    int GetNumSegments() const { return m_nNumPoints >= 4 ? (m_nNumPoints - 1) / 3 : 0; }

    // The curve of a Bezier edge (CBezierEdge::CreateShape).
    static std::unique_ptr<CObject> FromEdge(const CBezierEdge& edge);

private:
    // Bezier edges turn into Bezier shapes wherever this class is known.
    static bool RegisterEdgeMaker();
    static inline const bool s_edgeMakerRegistered_ = RegisterEdgeMaker();
};
