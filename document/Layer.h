#pragma once

// One layer of a drawing: its shapes, front-most first, and the vertex links between them.
// The layer owns both. Layers are archived with their class name and schema (2, versionable:
// schema 1 layers carry no links).

#include "document/links/LinkVertex.h"
#include "geometry/LongRect.h"
#include "platform/WinTypes.h"
#include "platform/files/Object.h"

#include <memory>
#include <string>
#include <vector>

class CDrawContext;
class CShapeIndex;
struct ShapeReach;
class CMapper;
class CQVShape;
class CZandrelDoc;
class CEdge;
class CShapeView;
struct ScaleRatio;

// Shapes by pointer in a fixed order; owns nothing.
class CQVShapeArray : public std::vector<CQVShape*> {
public:
    using std::vector<CQVShape*>::vector;
    bool Contains(const CQVShape* shape) const;
};

class CLayer : public CObject {
    ZANDREL_SERIAL(CLayer, CObject, 2 | VERSIONABLE_SCHEMA)

    CLayer();
    // Kind, scale, flags, name and link counter; no shapes and no links.
    CLayer(const CLayer& other);
    CLayer& operator=(const CLayer&) = delete;
    ~CLayer() override;

    // greyed, hidden, name, scale index, kind; then, except while document defaults are
    // archived, the shapes, the links (stored schema 2 on) and the link counter.
    void Serialize(CArchive& ar) override;

    // Deletes every link, then every shape.
    void RemoveAll();

    // Draws the shapes back to front; true when the user stopped it with Ctrl+Break.
    bool Draw(CDrawContext& context, bool isActive, bool hideText, const CQVShape* editedShape) const;
    // Union of the shapes' fresh extents (grown by the pen unless withoutPen); the empty
    // rectangle (0, 0, -1, -1) for a layer without shapes.
    void GetExtents(LongRect& out, bool withoutPen) const;
    // Shapes, or with deep every shape a group holds as well.
    int GetShapeCount(bool deep) const;
    // The shape is in the layer, also as a member of a group at any depth.
    bool ContainsShape(const CQVShape* shape) const;
    // The front-most shape under the device point. With startAfter (and more than one shape)
    // the search starts behind it and wraps, so repeated clicks cycle through overlapping shapes.
    CQVShape* HitTest(POINT point, const CMapper& mapper, bool skipText, bool intoGroups,
                      const CQVShape* startAfter) const;

    // Lookups by place go through an index of the shapes' reach, built on first use. The
    // layer's own edits keep it; whoever changes a shape tells the layer (the views do when
    // they repaint a shape, the document for its change hints), and whoever edits m_shapes
    // directly invalidates it.
    void NoteShapeChanged(CQVShape* shape) const;
    void InvalidateShapeIndex() const;
    // Frees the index (a layer no longer active).
    void ReleaseShapeIndex() const;
    // The shapes, in layer order, that could have a point, edge or handle in the rectangle
    // (document units): a superset of what a walk of the layer would find there.
    void ShapesNear(const ShapeReach& rect, std::vector<CQVShape*>& out) const;
    // The document rectangle a test at a device point can reach: the pixel tolerance of the
    // hit tests and the widest pen of the layer around it.
    ShapeReach PixelReach(POINT point, const CMapper& mapper) const;
    // newShape takes oldShape's place; oldShape's links go and it is deleted. False when oldShape
    // is not in the layer.
    bool ReplaceShape(CQVShape* oldShape, CQVShape* newShape);
    bool ReplaceShapeByList(CQVShape* oldShape, const CQVShapeArray& list);
    bool SetScaleIndex(int index, CZandrelDoc& document);
    // Scales every shape from oldScale to newScale (and by the resolution ratio unless it is
    // 0). False, changing nothing, when the grown drawing would exceed the drawing limit.
    bool Rescale(int newIndex, CZandrelDoc& document, const ScaleRatio& oldScale, const ScaleRatio& newScale,
                 double resolutionRatio);
    // The first shape, front to back, that has an edge equal to edge.
    bool FindEdgeHandles(const CEdge& edge, int& out1, int& out2) const;
    // Keeps those shapes of the list that are in the layer, in layer order.
    void SortShapesInLayerOrder(CQVShapeArray& list, bool skipLocked) const;
    // Index in list of the first shape of the layer (in layer order) that the list holds, or -1.
    int FindFirstShapeInList(const CQVShapeArray& list) const;
    // Palette references of every shape but dimension texts made concrete (stationery).
    void ResolvePaletteRefs(CZandrelDoc& document);
    void RecalcMeasures(CShapeView* view);
    // Every reader's last step for a layer it read: the shapes come within what the drawing
    // code draws exactly (CQVShape::BringIntoDrawableRange).
    void BringShapesIntoDrawableRange();

    // Shape list edits that keep ownership straight. The layer takes the shape.
    void InsertShape(int index, CQVShape* shape);
    // Takes the shape out (its links stay); the caller owns it afterwards. -1 when absent.
    int DetachShape(const CQVShape* shape);
    int FindShape(const CQVShape* shape) const;

    std::int32_t m_kind = 0;       // 3 for every layer the program makes
    std::int32_t m_scaleIndex = 0; // into the English or metric table; -1 the custom scale
    bool m_hidden = false;
    bool m_greyed = false;
    std::string m_name;     // UTF-8
    CQVShapeArray m_shapes; // owned; 0 is the front-most
    CLinkVertexList m_links;
    std::int32_t m_nextLinkKey = 0;

private:
    // Drops the links read that name no shape of the layer or of its groups.
    void KeepLinksOfHeldShapes();
    CShapeIndex& Index() const;
    void ShapesNear(const ShapeReach& rect, std::vector<int>& out) const;

    mutable std::unique_ptr<CShapeIndex> m_index;
    mutable std::vector<CQVShape*> m_changedShapes;
    mutable bool m_indexStale = true;
};

// While set, layers are archived without shapes and links (the defaults group of layers).
bool IsLayersOnlyArchive();
class CLayersOnlyScope {
public:
    CLayersOnlyScope();
    ~CLayersOnlyScope();
    CLayersOnlyScope(const CLayersOnlyScope&) = delete;
    CLayersOnlyScope& operator=(const CLayersOnlyScope&) = delete;

private:
    bool m_previous;
};
