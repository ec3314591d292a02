#pragma once

// Edges: the straight, arc and Bezier pieces into which shapes decompose for area,
// intersection, trimming, joining and hit tests. CEdge is the straight edge and the base of
// the family; the kind field (0 line, 1 arc, 2 Bezier) always matches the class.
//
// Ownership: a list of edges owns its edges; an edge handed out (Clone, a split piece, an
// edge a shape creates) belongs to the caller or to the list it was appended to.

#include "geometry/LongRect.h"
#include "platform/WinTypes.h"
#include "platform/files/Object.h"

#include <cstdint>
#include <list>
#include <memory>

class CDrawContext;
class CMapper;
class CEdge;

using CEdgeList = std::list<std::unique_ptr<CEdge>>;

enum : std::int16_t {
    kEdgeLine = 0,
    kEdgeArc = 1,
    kEdgeBezier = 2,
};

// The signed area contribution of the segment a -> b: (b.x - a.x) * (a.y + b.y) / 2, both
// factors scaled by the ratio. Summed over a closed chain it gives the enclosed area.
double TrapezoidAreaTerm(const ScaleRatio& ratio, const LongPoint& a, const LongPoint& b);

class CEdge : public CObject {
    ZANDREL_SERIAL(CEdge, CObject, 1)

public:
    CEdge() = default;
    CEdge(const LongPoint& start, const LongPoint& end) : end(end), start(start) {}
    ~CEdge() override = default;

    // kind, start, end; loading refuses a kind other than the class's own (bad class).
    void Serialize(CArchive& ar) override;

    virtual double AreaTerm(const ScaleRatio& ratio) const;
    virtual void Draw(CDrawContext& dc) const;
    virtual bool PtOnEdge(const LongPoint& p) const;
    // point is a device point; the edge is mapped to the device with the mapper.
    virtual bool HitTest(POINT point, const CMapper& mapper) const;
    // False (out unchanged) when the foot lies outside the coordinate range.
    virtual bool NearestPoint(const LongPoint& p, LongPoint* out) const;
    virtual LongPoint MidPoint() const;
    // A new shape drawing this edge (a shape object: the shapes sit above the edges);
    // nothing until the shape classes register their makers.
    virtual std::unique_ptr<CObject> CreateShape() const;
    virtual std::unique_ptr<CEdge> Clone() const;
    virtual void Reverse();
    virtual LongRect GetBounds() const;
    virtual void Offset(const LongPoint& delta);
    virtual bool IsEqual(const CEdge& other) const;
    // Intersects this edge with other, splitting both at the crossing when the lists are given
    // (the piece beyond the crossing is appended to the list, the edge ends at the crossing).
    // The results summed over a closed chain count the crossings of a ray with it: 2 through the
    // middle of an edge, 1 + 1 through a vertex the chain passes through, 1 - 1 where it only
    // touches. The vertex case keeps the pending touch side between calls: call
    // ResetIntersectState before each run. Single-threaded.
    virtual int Intersect(CEdge& other, CEdgeList* piecesOfThis, CEdgeList* piecesOfOther, bool calledBack);
    // True when other was absorbed: this edge then ends where other ended.
    virtual bool Join(const CEdge& other);
    virtual void Rotate(Fixed angle, const LongPoint& centre);
    // Every coordinate by MulDiv(v, numerator, denominator), then, when the factor is not 0,
    // multiplied by it and rounded half away from zero. A zero denominator skips the MulDiv.
    virtual void Scale(std::int32_t numerator, std::int32_t denominator, double factor);
    // Maps every vertex from src to dst. An axis along which src has no extent is translated.
    virtual void MapRect(const LongRect& src, const LongRect& dst);
    // Mirror image about the line through a and b.
    virtual void Mirror(const LongPoint& a, const LongPoint& b);
    // vertical: y becomes axisSum.y - y, otherwise x becomes axisSum.x - x.
    virtual void Flip(bool vertical, const LongPoint& axisSum);
    virtual bool EndpointInRect(LongPoint* out, const LongRect& r) const;
    virtual int GetVertexCount() const;
    // 0 start, 1 end; the zero point for indexes the edge does not have.
    virtual LongPoint GetVertex(int i) const;
    virtual void SetVertex(int i, const LongPoint& p);

    static void ResetIntersectState() { s_pendingTouchSide = 0; }
    static std::int16_t PendingTouchSide() { return s_pendingTouchSide; }

    // Makes the line shape of CreateShape; the line shape registers it. Returns the maker
    // it replaces.
    using LineShapeMaker = std::unique_ptr<CObject> (*)(const CEdge& edge);
    static LineShapeMaker SetLineShapeMaker(LineShapeMaker maker);

    std::int16_t kind = kEdgeLine;
    LongPoint end;
    LongPoint start;
    // -1 unless the edge comes from a point array (a curve's first point of the segment).
    std::int32_t index = -1;

protected:
    CEdge(const LongPoint& start, const LongPoint& end, std::int16_t kind)
        : kind(kind), end(end), start(start)
    {
    }
    CEdge(const CEdge&) = default;
    CEdge& operator=(const CEdge&) = default;

    // Line versions of the operations that subclasses extend to their extra points.
    static void ScalePoint(LongPoint& p, std::int32_t numerator, std::int32_t denominator, double factor);
    static void MirrorPoint(LongPoint& p, const LongPoint& a, const LongPoint& b);
    static void FlipPoint(LongPoint& p, bool vertical, const LongPoint& axisSum);
    // The count of a crossing at a vertex of an edge: result (1 when the other edge went on
    // through it, else 0) the first time the vertex is met, then +1 where the two edges at the
    // vertex leave on opposite sides of the other edge (side: -1, 0 or 1) and -1 where they
    // leave on one side.
    static int CountVertexMeeting(int result, std::int16_t side);
    // The side of the line a -> b on which p lies: -1, 0 or 1.
    static std::int16_t SideOfLine(const LongPoint& p, const LongPoint& a, const LongPoint& b);

private:
    static inline std::int16_t s_pendingTouchSide = 0;
    static inline LineShapeMaker s_lineShapeMaker = nullptr;
};

// Splits edge at p when list is given: a new straight edge from p to edge.end is appended to
// the list and edge.end becomes p.
void SplitStraightEdge(CEdge& edge, const LongPoint& p, CEdgeList* list);
