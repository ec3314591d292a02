#pragma once

// Small shapes for tests of the shape base: a shape that is just its handles (open or closed)
// and a filled one. They archive their handles after the base record so that clones work.

#include "geometry/drawing/DrawContext.h"
#include "geometry/Edge.h"
#include "platform/files/Archive.h"
#include "shapes/QVFillShape.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <vector>

namespace testsupport {

template <class Base> class CTestHandles : public Base {
public:
    int GetNumShapeHandles() const override { return int(handles.size()); }
    LongPoint* GetShapeHandle(LongPoint* out, int index) const override
    {
        *out = handles.at(std::size_t(index));
        return out;
    }
    void SetShapeHandle(int index, const LongPoint& p) override { handles.at(std::size_t(index)) = p; }
    bool IsClosed() const override { return closed; }
    // Straight edges between consecutive handles, and back to the first when closed.
    int GetNumShapeEdges() const override
    {
        const int n = int(handles.size());
        return closed ? n : std::max(n - 1, 0);
    }
    std::unique_ptr<CEdge> CreateShapeEdge(int index) const override
    {
        const std::size_t i = std::size_t(index);
        return std::make_unique<CEdge>(handles.at(i), handles.at((i + 1) % handles.size()));
    }
    void DrawShapeOutline(CDrawContext& dc) override
    {
        dc.DrawPolygon(handles.data(), int(handles.size()), int(handles.size()), closed, 0, 0);
    }

    void Serialize(CArchive& ar) override
    {
        Base::Serialize(ar);
        if (ar.IsStoring()) {
            ar << closed;
            ar.WriteCount(handles.size());
            for (const LongPoint& p : handles)
                ar << p;
        } else {
            ar >> closed;
            handles.resize(std::size_t(ar.ReadCount()));
            for (LongPoint& p : handles)
                ar >> p;
        }
    }

    // Handles, extents and the class default datum, as a tool builds a shape.
    void Build(std::initializer_list<LongPoint> points)
    {
        handles = points;
        this->UpdateExtents();
        this->SetDatumType(kDatumDefault);
    }

    std::vector<LongPoint> handles;
    bool closed = false;
};

class CTestShape : public CTestHandles<CQVShape> {
    ZANDREL_SERIAL(CTestShape, CQVShape, 1)
};

class CTestFillShape : public CTestHandles<CQVFillShape> {
    ZANDREL_SERIAL(CTestFillShape, CQVFillShape, 1)
};

} // namespace testsupport
