#pragma once

// A new drawing whose one layer holds that many vertical lines side by side.

#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "shapes/QVLineShape.h"

#include <memory>

inline std::unique_ptr<CZandrelDoc> MakeLineDrawing(int lines)
{
    auto doc = std::make_unique<CZandrelDoc>();
    doc->OnNewDocument();
    CLayer& layer = doc->GetLayer(0);
    for (int i = 0; i < lines; ++i) {
        auto* line = new CQVLineShape(LongPoint{i * 0x100, 0}, LongPoint{i * 0x100, 0x640000}, 0);
        line->UpdateExtents();
        layer.m_shapes.push_back(line);
    }
    return doc;
}
