#pragma once

// A small shape with two handles for the drawing-document tests, which says whether it is hit.

#include "platform/files/Archive.h"
#include "shapes/QVShape.h"

#include <vector>

namespace doctest {

// A shape spanning two handle points; tests decide whether a click hits it.
class CBoxShape : public CQVShape {
    ZANDREL_SERIAL(CBoxShape, CQVShape, 1)

public:
    CBoxShape() = default;
    CBoxShape(Fixed left, Fixed top, Fixed right, Fixed bottom) : a{left, top}, b{right, bottom}
    {
        UpdateExtents();
    }

    int GetNumShapeHandles() const override { return 2; }
    LongPoint* GetShapeHandle(LongPoint* out, int index) const override
    {
        *out = index == 0 ? a : b;
        return out;
    }
    void SetShapeHandle(int index, const LongPoint& p) override { (index == 0 ? a : b) = p; }
    void Draw(CDrawContext& dc) override;
    bool PtInShape(POINT, const CMapper&) override
    {
        ++tested;
        return hit;
    }
    void Serialize(CArchive& ar) override
    {
        CQVShape::Serialize(ar);
        if (ar.IsStoring())
            ar << a.x << a.y << b.x << b.y;
        else
            ar >> a.x >> a.y >> b.x >> b.y;
    }

    LongPoint a;
    LongPoint b;
    bool hit = false;
    int tested = 0;
    // The drawing calls this shape saw: 1 drawn normally, 2 drawn grey.
    std::vector<int> drawn;
};

// A text shape as the layer recognises one: of the class named "CQVText".
class CFakeText : public CBoxShape {
public:
    using CBoxShape::CBoxShape;
    const CRuntimeClass* GetRuntimeClass() const override;
};

} // namespace doctest
