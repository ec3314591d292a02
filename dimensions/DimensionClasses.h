#pragma once

// Links the dimension classes into any program that includes this header and installs the
// dimension services the shape base reaches them through, so that area labels are real
// shapes from the start. The document includes it where it links every persistent class.

#include "dimensions/QVAngularDim.h"
#include "dimensions/QVArea.h"
#include "dimensions/QVAssocDim.h"
#include "dimensions/QVCenterDim.h"
#include "dimensions/QVDimLine.h"
#include "dimensions/QVDimStr.h"
#include "dimensions/QVLineDim.h"
#include "dimensions/QVRadialDim.h"

class CDimensionServices;

// The dimension classes' services; installed before main runs wherever this header is
// included (a test may install none for a while).
CDimensionServices& GetDimensionClassServices();
bool InstallDimensionClassServices();

namespace dimension_classes_detail {
inline const bool installed = InstallDimensionClassServices();
}
