#pragma once

// Writing the shapes of one layer as version-6.0 records. The records of each class are the
// bodies of CQVShape::WriteQV60 (formats/qv60/QV60ShapeWriter.cpp).

#include <cstdint>

class CLayer;

namespace formatQV60 {

class converter;

// Every shape of the layer from the back to the front, each with its members and labels;
// the number of records written. A label standing behind its owner follows the owner.
std::int64_t WriteLayerRecords(converter& conv, const CLayer& layer);

} // namespace formatQV60
