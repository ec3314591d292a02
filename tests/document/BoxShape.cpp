#include "BoxShape.h"

#include "NewBoxShape.h"

#include "geometry/drawing/DrawContext.h"

namespace doctest {

void CBoxShape::Draw(CDrawContext& dc)
{
    drawn.push_back(dc.grayMode ? 2 : 1);
}

CQVShape* NewBoxShape(Fixed left, Fixed top, Fixed right, Fixed bottom)
{
    return new CBoxShape(left, top, right, bottom);
}

const CRuntimeClass* CFakeText::GetRuntimeClass() const
{
    // The real text class when it is linked in, else a stand-in of that name.
    static const CRuntimeClass* textClass = [] {
        if (const CRuntimeClass* real = CRuntimeClass::FromName("CQVText"))
            return real;
        static const CRuntimeClass own{"CQVText", kNoSchema, nullptr, CBoxShape::StaticClass()};
        static const CRuntimeClassRegistration registration(&own);
        return &own;
    }();
    return textClass;
}

} // namespace doctest
