#include "shapes/EdgeTracer.h"

#include "geometry/EdgeBoxIndex.h"
#include "shapes/MetaContext.h"
#include "shapes/QVShape.h"
#include "shapes/ShapeClassifier.h"

#include <list>
#include <unordered_map>

namespace {

struct PointHash {
    std::size_t operator()(const LongPoint& p) const
    {
        return std::hash<std::uint64_t>()((std::uint64_t(std::uint32_t(p.x)) << 32) | std::uint32_t(p.y));
    }
};

// The pieces of one shape in list order, as a ring that pieces leave one by one.
class CPieceRing {
public:
    CPieceRing(std::vector<std::unique_ptr<CEdge>> pieces, CShapeClassifier& otherShape)
        : m_pieces(std::move(pieces)), m_otherShape(otherShape)
    {
        const int n = int(m_pieces.size());
        m_next.resize(std::size_t(n));
        m_prev.resize(std::size_t(n));
        m_where.assign(std::size_t(n), -1);
        for (int i = 0; i < n; ++i) {
            m_next[std::size_t(i)] = (i + 1) % n;
            m_prev[std::size_t(i)] = (i + n - 1) % n;
            const CEdge& e = *m_pieces[std::size_t(i)];
            m_ends[e.start].push_back(i);
            if (e.end != e.start)
                m_ends[e.end].push_back(i);
        }
        m_head = n > 0 ? 0 : -1;
        m_size = n;
    }

    bool Empty() const { return m_size == 0; }
    int Head() const { return m_head; }
    const CEdge& Piece(int i) const { return *m_pieces[std::size_t(i)]; }
    // The piece after (before) i, cyclically; -1 when i is the only one left.
    int Beside(int i, bool forward) const
    {
        if (m_size <= 1)
            return -1;
        return forward ? m_next[std::size_t(i)] : m_prev[std::size_t(i)];
    }

    // Where the piece lies against the other shape, worked out once.
    int Where(int i)
    {
        signed char& where = m_where[std::size_t(i)];
        if (where < 0)
            where = static_cast<signed char>(m_otherShape.ClassifyEdge(*m_pieces[std::size_t(i)]));
        return where;
    }

    std::unique_ptr<CEdge> Take(int i)
    {
        const int next = m_next[std::size_t(i)];
        const int prev = m_prev[std::size_t(i)];
        m_next[std::size_t(prev)] = next;
        m_prev[std::size_t(next)] = prev;
        --m_size;
        if (m_head == i)
            m_head = m_size > 0 ? next : -1;
        m_next[std::size_t(i)] = m_prev[std::size_t(i)] = -1;
        return std::move(m_pieces[std::size_t(i)]);
    }
    bool Present(int i) const { return m_pieces[std::size_t(i)] != nullptr; }

    // The pieces, in list order, with an end at p (present or taken).
    const std::vector<int>* EndingAt(const LongPoint& p) const
    {
        const auto found = m_ends.find(p);
        return found == m_ends.end() ? nullptr : &found->second;
    }

private:
    std::vector<std::unique_ptr<CEdge>> m_pieces;
    CShapeClassifier& m_otherShape;
    std::vector<int> m_next;
    std::vector<int> m_prev;
    std::vector<signed char> m_where;
    std::unordered_map<LongPoint, std::vector<int>, PointHash> m_ends;
    int m_head = -1;
    int m_size = 0;
};

std::vector<std::unique_ptr<CEdge>> ShapeEdges(const CQVShape& shape)
{
    std::vector<std::unique_ptr<CEdge>> edges;
    for (int i = 0; i < shape.GetNumShapeEdges(); ++i) {
        std::unique_ptr<CEdge> edge = shape.CreateShapeEdge(i);
        // A straight edge of no length (a repeated vertex) has nothing to keep or cross.
        if (edge && !(edge->kind == kEdgeLine && edge->start == edge->end))
            edges.push_back(std::move(edge));
    }
    return edges;
}

// Splits every edge of both lists at every crossing: each edge of the second list, pieces
// included as they are made, meets each edge of the first, in list order. The first list's
// edges are met through a box index of its original edges, whose pieces stay together in
// list order. False past the caps; crossed tells whether anything was split.
bool SplitAtCrossings(std::vector<std::unique_ptr<CEdge>> firstEdges, std::vector<std::unique_ptr<CEdge>> secondEdges,
                      std::vector<std::unique_ptr<CEdge>>& firstPieces,
                      std::vector<std::unique_ptr<CEdge>>& secondPieces, bool* crossed)
{
    *crossed = false;
    std::vector<EdgeBox> boxes;
    boxes.reserve(firstEdges.size());
    std::vector<std::list<std::unique_ptr<CEdge>>> slots(firstEdges.size());
    for (std::size_t i = 0; i < firstEdges.size(); ++i) {
        boxes.push_back(EdgeReach(*firstEdges[i]));
        slots[i].push_back(std::move(firstEdges[i]));
    }
    CEdgeBoxIndex index;
    index.Build(std::move(boxes));

    std::list<std::unique_ptr<CEdge>> second;
    for (auto& edge : secondEdges)
        second.push_back(std::move(edge));

    std::size_t pieces = slots.size() + second.size();
    std::size_t tests = 0;
    std::vector<int> near;
    for (auto r = second.begin(); r != second.end(); ++r) {
        index.Query(EdgeReach(**r), near);
        for (int j : near) {
            auto& slot = slots[std::size_t(j)];
            for (auto q = slot.begin(); q != slot.end(); ++q) {
                if (++tests > CEdgeTracer::kMaxIntersectTests)
                    return false;
                CEdgeList piecesOfR;
                CEdgeList piecesOfQ;
                (*r)->Intersect(**q, &piecesOfR, &piecesOfQ, false);
                if (!piecesOfR.empty()) {
                    second.insert(std::next(r), std::move(piecesOfR.front()));
                    *crossed = true;
                    ++pieces;
                }
                if (!piecesOfQ.empty()) {
                    slot.insert(std::next(q), std::move(piecesOfQ.front()));
                    *crossed = true;
                    ++pieces;
                }
                if (pieces > CEdgeTracer::kMaxPieces)
                    return false;
            }
        }
    }

    firstPieces.clear();
    firstPieces.reserve(pieces);
    for (auto& slot : slots)
        for (auto& piece : slot)
            firstPieces.push_back(std::move(piece));
    secondPieces.clear();
    secondPieces.reserve(second.size());
    for (auto& piece : second)
        secondPieces.push_back(std::move(piece));
    return true;
}

class CTrace {
public:
    CTrace(CEdgeTracer::Mode mode, CPieceRing& first, CPieceRing& second, CQVShape& source, CEdgeList& chain)
        : m_mode(mode), m_source(source), m_chain(chain)
    {
        m_rings[0] = &first;
        m_rings[1] = &second;
    }

    // Whether the piece of the ring is one the result keeps (the union's continuation only
    // takes pieces wholly outside).
    bool Kept(int ring, int i, bool continuing)
    {
        const int where = m_rings[ring]->Where(i);
        if (m_mode == CEdgeTracer::Mode::Union)
            return continuing ? where == CShapeClassifier::kOutside : where != CShapeClassifier::kInside;
        return ring == 1 ? where == CShapeClassifier::kOutside : where == CShapeClassifier::kInside;
    }

    // The continuation from p in the other ring: the first kept piece (in list order) ending
    // at p, walked backwards, or starting at p, walked forwards. The difference falls back
    // on the last piece lying on the outline that touches p.
    bool Continue(const LongPoint& p)
    {
        const int other = 1 - m_ring;
        CPieceRing& ring = *m_rings[other];
        const std::vector<int>* candidates = ring.EndingAt(p);
        if (candidates == nullptr)
            return false;
        int found = -1;
        bool reversed = false;
        int onOutline = -1;
        bool onOutlineReversed = false;
        for (int i : *candidates) {
            if (!ring.Present(i))
                continue;
            const CEdge& e = ring.Piece(i);
            if (Kept(other, i, true)) {
                found = i;
                reversed = e.end == p;
                break;
            }
            if (m_mode == CEdgeTracer::Mode::Difference && ring.Where(i) == CShapeClassifier::kOnBoundary) {
                onOutline = i;
                onOutlineReversed = e.end == p;
            }
        }
        if (found < 0) {
            found = onOutline;
            reversed = onOutlineReversed;
        }
        if (found < 0)
            return false;
        m_forward = !reversed;
        m_at = ring.Beside(found, m_forward);
        std::unique_ptr<CEdge> edge = ring.Take(found);
        if (reversed)
            edge->Reverse();
        m_chain.push_back(std::move(edge));
        m_ring = other;
        m_switched = true;
        return true;
    }

    CEdgeTracer::Outcome Run(CMetaContext& context, std::vector<std::unique_ptr<CQVShape>>& made)
    {
        const bool isUnion = m_mode == CEdgeTracer::Mode::Union;
        RestartAtSecond();
        std::size_t steps = 0;
        while (!m_rings[m_ring]->Empty()) {
            if (++steps > CEdgeTracer::kMaxPieces * 2)
                return CEdgeTracer::Outcome::TooComplex;
            CPieceRing& ring = *m_rings[m_ring];
            const int i = m_at;
            const bool kept = Kept(m_ring, i, false);
            const int beside = ring.Beside(i, m_forward);
            std::unique_ptr<CEdge> edge = ring.Take(i);
            if (!m_forward)
                edge->Reverse();
            if (kept) {
                m_chain.push_back(std::move(edge));
                if (!ring.Empty())
                    m_at = beside;
                else
                    Continue(m_chain.back()->end);
            } else if (m_chain.empty()) {
                m_at = beside;
            } else {
                const LongPoint from = edge->start;
                edge.reset();
                if (!Continue(from)) {
                    if (isUnion)
                        break;
                    return CEdgeTracer::Outcome::NotClosed;
                }
            }
            if ((m_switched || !isUnion) && !m_chain.empty() && m_chain.front()->start == m_chain.back()->end) {
                // A loop that collapses to a single edge makes no outline.
                std::unique_ptr<CQVShape> shape = context.CreateShape(&m_source, true);
                if (shape && shape->IsClosed())
                    m_made.push_back(std::move(shape));
                if (!m_rings[1]->Empty())
                    RestartAtSecond();
            }
        }
        if (m_made.empty())
            return CEdgeTracer::Outcome::NotClosed;
        for (auto& shape : m_made)
            made.push_back(std::move(shape));
        return CEdgeTracer::Outcome::Made;
    }

private:
    void RestartAtSecond()
    {
        m_ring = 1;
        m_at = m_rings[1]->Head();
        m_forward = true;
    }

    CEdgeTracer::Mode m_mode;
    CQVShape& m_source;
    CEdgeList& m_chain;
    CPieceRing* m_rings[2] = {nullptr, nullptr};
    std::vector<std::unique_ptr<CQVShape>> m_made;
    int m_ring = 1;
    int m_at = -1;
    bool m_forward = true;
    bool m_switched = false;
};

} // namespace

CEdgeTracer::Outcome CEdgeTracer::Run(Mode mode, CQVShape& first, CQVShape& second, CMetaContext& context,
                                      std::vector<std::unique_ptr<CQVShape>>& made)
{
    context.DeleteEdges();
    std::vector<std::unique_ptr<CEdge>> firstPieces;
    std::vector<std::unique_ptr<CEdge>> secondPieces;
    bool crossed = false;
    if (!SplitAtCrossings(ShapeEdges(first), ShapeEdges(second), firstPieces, secondPieces, &crossed))
        return Outcome::TooComplex;
    if (!crossed)
        return Outcome::NoCrossing;

    // Pieces of the first shape are classified against the second and the other way round.
    CShapeClassifier firstShape(first);
    CShapeClassifier secondShape(second);
    CPieceRing firstRing(std::move(firstPieces), secondShape);
    CPieceRing secondRing(std::move(secondPieces), firstShape);
    CTrace trace(mode, firstRing, secondRing, second, context.GetEdges());
    const Outcome outcome = trace.Run(context, made);
    context.DeleteEdges();
    return outcome;
}
