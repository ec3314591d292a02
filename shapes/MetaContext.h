#pragma once

// Collects the edges of one or more shapes into one ordered chain and turns the chain back
// into one shape: a polygon when every edge is straight, a meta-polygon otherwise. The base
// of the contexts of the shape operations (add, subtract, attach, trim, fillet, chamfer),
// which intersect and split the chained edges before they make the shape.

#include "geometry/Edge.h"

#include <memory>

class CQVShape;

class CMetaContext {
public:
    CMetaContext();
    virtual ~CMetaContext();
    CMetaContext(const CMetaContext&) = delete;
    CMetaContext& operator=(const CMetaContext&) = delete;

    // Adds every edge of the shape at the tail or at the head, each reversed when asked, so
    // that the shape's outline keeps its order in the chain in all four cases.
    void AddShapeEdges(const CQVShape* shape, bool atTail, bool reversed);
    // The shape of the chain (the caller owns it); the chain is empty afterwards. With join,
    // consecutive edges that continue each other become one first. With a source, the shape
    // takes its pen and, when the chain is closed, its fill. Null for an empty chain.
    std::unique_ptr<CQVShape> CreateShape(CQVShape* source, bool join);
    void DeleteEdges();

    // The chain in outline order: each edge's end meets the next edge's start.
    CEdgeList& GetEdges() { return m_edges; }
    const CEdgeList& GetEdges() const { return m_edges; }

protected:
    CEdgeList m_edges; // owned
};
