#pragma once

// What a shape's .qvd and .z55 writers both ask of it: its attached area label and whether
// its info strings hold anything.

#include "shapes/DimensionServices.h"
#include "shapes/QVShape.h"

#include <algorithm>

// The attached label when it is an area label, as the shape it also is; else null.
inline const CQVShape* AreaLabelShape(CQVDimStr* label)
{
    const CDimensionServices* services = GetDimensionServices();
    if (label == nullptr || services == nullptr || !services->IsAreaLabel(label))
        return nullptr;
    return services->LabelAsShape(label);
}

inline bool HasInfo(const CQVShape::InfoStrings& info)
{
    return std::any_of(info.begin(), info.end(), [](const std::string& s) { return !s.empty(); });
}
