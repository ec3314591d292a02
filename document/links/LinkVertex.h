#pragma once

// Vertex links of a layer. A link ties one vertex (handle index) of a shape into a group:
// a positive key is a group of vertices on one point that move together; a negative key
// ties a dimension to the edge it measures, three links in this order: the dimension
// with its handle, then the edge's start and end vertex. All links of a group are
// adjacent in the list. Links name their shapes without owning them; the shapes live in
// the same layer, which must drop or re-point a shape's links before it deletes the shape.

#include "platform/files/Object.h"

#include <memory>
#include <vector>

class CArchive;
class CQVShape;

// What the links need of a shape that they see only through a pointer: its locked flag
// and its run-time object for the archive. The shape base installs its functions when
// the program starts; until then no shape counts as locked and links cannot be archived.
struct LinkShapeServices {
    bool (*isLocked)(const CQVShape* shape) = nullptr;
    const CObject* (*asObject)(const CQVShape* shape) = nullptr;
    // The shape an object read from an archive is, or nullptr when it is none.
    CQVShape* (*fromObject)(CObject* object) = nullptr;
    const CRuntimeClass* shapeClass = nullptr;
};
void SetLinkShapeServices(const LinkShapeServices& services);
const LinkShapeServices& GetLinkShapeServices();

// The vertex of a link that ties a whole shape, not one of its handles: a radius, diameter or
// centre-mark dimension and the circle, arc or ellipse it measures are linked at this vertex.
constexpr int kWholeShapeLinkVertex = -3;

class CLinkVertex : public CObject {
    ZANDREL_SERIAL(CLinkVertex, CObject, 1)

    CLinkVertex() = default;
    CLinkVertex(int key, CQVShape* shape, int vertex, bool mark = false)
        : key(key), shape(shape), vertex(vertex), mark(mark)
    {
    }
    CLinkVertex(const CLinkVertex&) = default;
    CLinkVertex& operator=(const CLinkVertex&) = default;

    // key (int32), the shape as an object reference, vertex (int32). A link read back is
    // marked.
    void Serialize(CArchive& ar) override;

    int key = 0;               // never 0: > 0 a vertex group, < 0 a dimension link
    CQVShape* shape = nullptr; // not owned
    int vertex = 0;            // handle index of the shape, or kWholeShapeLinkVertex
    bool mark = false;         // working mark of copy, paste and replace; never archived
};

class CLinkVertexList {
public:
    using Links = std::vector<std::unique_ptr<CLinkVertex>>;

    CLinkVertexList() = default;
    CLinkVertexList(const CLinkVertexList&) = delete;
    CLinkVertexList& operator=(const CLinkVertexList&) = delete;
    CLinkVertexList(CLinkVertexList&&) noexcept = default;
    CLinkVertexList& operator=(CLinkVertexList&&) noexcept = default;

    int GetCount() const { return int(m_links.size()); }
    bool IsEmpty() const { return m_links.empty(); }
    Links::const_iterator begin() const { return m_links.begin(); }
    Links::const_iterator end() const { return m_links.end(); }
    CLinkVertex& operator[](int index) { return *m_links.at(std::size_t(index)); }
    const CLinkVertex& operator[](int index) const { return *m_links.at(std::size_t(index)); }

    // Appends a link (the caller keeps groups adjacent).
    CLinkVertex& AddTail(std::unique_ptr<CLinkVertex> link);
    CLinkVertex& AddTail(int key, CQVShape* shape, int vertex, bool mark = false);

    void DeleteAll() { m_links.clear(); }
    // Deletes every group of one link, and every dimension group (negative key) of two.
    void RemoveDanglingLinks();
    // Deletes the shape's links, then the dangling groups. True when a group that held a
    // link of the shape also held a link of a locked shape.
    bool RemoveShapeLinks(const CQVShape* shape);
    // Deletes the links naming the shape and vertex (vertex groups only unless allKinds),
    // then the dangling groups.
    void RemoveLink(const CQVShape* shape, int vertex, bool allKinds);
    // Vertices removed from a shape: the links at vertex go, and the shape's links at
    // higher indexes move down by n.
    void RemoveVertex(const CQVShape* shape, int vertex, int n);
    // Vertices inserted into a shape: the shape's links at vertex or above move up by n.
    void ShiftVertexIndexes(const CQVShape* shape, int vertex, int n);
    void SwapVertexIndexes(const CQVShape* shape, int a, int b);
    // The shape's links below splitVertex go to first, the others to second.
    void SplitShape(const CQVShape* shape, int splitVertex, CQVShape* first, CQVShape* second);
    void ReplaceShape(const CQVShape* oldShape, CQVShape* newShape);
    // Unmarked links of oldShape name newShape and are marked.
    void ReplaceShapeAndMark(const CQVShape* oldShape, CQVShape* newShape);
    // Marked links of oldShape name newShape and are unmarked.
    void ReplaceMarkedShape(const CQVShape* oldShape, CQVShape* newShape);
    void MoveVertexLink(const CQVShape* oldShape, int oldVertex, CQVShape* newShape, int newVertex);
    // Appends copies of the marked links of other; the copies stay marked.
    void AppendCopiesOfMarked(const CLinkVertexList& other);
    // Moves the marked links of other to the end of this list, then drops dangling groups.
    void TakeMarkedFrom(CLinkVertexList& other);
    // The first link naming the shape and vertex (any vertex for -1). When found and
    // otherShape is given, it receives the shape of the first link of the group, or of the
    // link after it when the found link is the first. A group without a second link (a
    // dangling group read from a file) counts as no link: false, otherShape null.
    bool FindLink(const CQVShape* shape, int vertex, CQVShape** otherShape = nullptr) const;
    // For the first vertex-group link naming the shape and vertex, appends the vertex of
    // every link of that group naming the same shape, in list order.
    void GetLinkedVertices(std::vector<int>& outIndexes, const CQVShape* shape, int vertex) const;
    void SetAllMarks(bool mark);

    // The collection inside a layer's record: count, then one object per link.
    void Serialize(CArchive& ar);

private:
    // Erases the links the predicate picks, keeping the order of the others.
    template <class Pred> void EraseIf(Pred pred);
    // End of the group that starts at index.
    std::size_t GroupEnd(std::size_t start) const;

    Links m_links;
};
