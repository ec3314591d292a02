/*
 * Strings the edges of shapes into one chain and makes a single shape of it. AddShapeEdges fills
 * the chain, derived contexts may alter it, and CreateShape merges, classifies and empties it. The
 * edges belong to the chain until they are turned into polygon points or handed to a meta-polygon.
 */
#include "shapes/MetaContext.h"

#include "shapes/QVMetaPolyShape.h"
#include "shapes/QVPolygonShape.h"

#include <algorithm>
#include <iterator>

CMetaContext::CMetaContext() = default;

CMetaContext::~CMetaContext()
{
    DeleteEdges();
}

void CMetaContext::AddShapeEdges(const CQVShape* shape, bool atTail, bool reversed)
{
    const auto add = [&](int i) {
        std::unique_ptr<CEdge> edge = shape->CreateShapeEdge(i);
        if (!edge)
            return;
        if (reversed)
            edge->Reverse();
        if (atTail)
            m_edges.push_back(std::move(edge));
        else
            m_edges.push_front(std::move(edge));
    };
    // Ascending when exactly one of the two holds, so that the outline keeps its order.
    if (atTail != reversed) {
        // Edges 0, 1, 2 reversed and pushed to the head one by one end up as 2, 1, 0, which is the
        // outline run backwards.
        for (int i = 0; i < shape->GetNumShapeEdges(); ++i)
            add(i);
    } else {
        for (int i = shape->GetNumShapeEdges() - 1; i >= 0; --i)
            add(i);
    }
}

std::unique_ptr<CQVShape> CMetaContext::CreateShape(CQVShape* source, bool join)
{
    if (m_edges.empty())
        return nullptr;
    if (join) {
        // After a successful join current stays put, so one edge can absorb a whole run of
        // followers.
        auto current = m_edges.begin();
        for (auto next = std::next(current); next != m_edges.end();) {
            if ((*current)->Join(**next)) {
                next = m_edges.erase(next);
            } else {
                current = next;
                ++next;
            }
        }
        // The chain may wrap round: here the last edge absorbs the first, and the outline then
        // begins at the former second edge.
        if (current != m_edges.begin() && (*current)->Join(*m_edges.front()))
            m_edges.pop_front();
    }

    bool closed = PointsNearlyEqual(m_edges.front()->start, m_edges.back()->end);
    const bool straight = std::all_of(m_edges.begin(), m_edges.end(),
                                      [](const std::unique_ptr<CEdge>& e) { return e->kind == kEdgeLine; });
    std::unique_ptr<CQVShape> shape;
    if (straight) {
        // One straight edge ending where it starts would be a polygon of one vertex, which no
        // reader accepts: it stays an open polygon of two.
        if (m_edges.size() == 1)
            closed = false;
        // Each edge gives its start point, so four closed edges make 4 points; three open ones
        // also make 4, the last end being added.
        const int n = int(m_edges.size()) + (closed ? 0 : 1);
        auto polygon = std::make_unique<CQVPolygonShape>(kPolyPolygon, n, closed);
        int i = 0;
        for (const std::unique_ptr<CEdge>& edge : m_edges)
            polygon->GetPoint(i++) = edge->start;
        if (!closed)
            polygon->GetPoint(n - 1) = m_edges.back()->end;
        DeleteEdges();
        shape = std::move(polygon);
    } else {
        shape = std::make_unique<CQVMetaPolyShape>(std::move(m_edges));
        m_edges.clear();
    }
    if (source) {
        shape->SetPenModel(*source->GetPenModel());
        if (closed)
            shape->SetFillModel(*source->GetFillModel());
    }
    shape->UpdateExtents();
    shape->SetDatumType(kDatumDefault);
    return shape;
}

void CMetaContext::DeleteEdges()
{
    while (!m_edges.empty())
        m_edges.pop_front();
}
