#pragma once

// What a shape's .qvd and .z55 writers both ask of it: its attached area label.

#include "shapes/DimensionServices.h"
#include "shapes/QVShape.h"

// The attached label when it is an area label, as the shape it also is; else null.
inline const CQVShape* AreaLabelShape(CQVDimStr* label)
{
    const CDimensionServices* services = GetDimensionServices();
    if (label == nullptr || services == nullptr || !services->IsAreaLabel(label))
        return nullptr;
    return services->LabelAsShape(label);
}
