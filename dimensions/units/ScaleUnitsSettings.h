#pragma once

// What Set Scale/Units applies to a drawing (see CZandrelDoc::SetScaleAndUnits): the units,
// angle display, places and default scale, and the dimension standard.

#include "platform/WinTypes.h"

#include <cstdint>

struct DimStandard;
struct ScaleRatio;

struct ScaleUnitsSettings {
    std::int32_t unitsCode = 1;
    bool hideMetricUnits = false;
    std::int32_t angleDisplay = 0;
    std::int32_t places = 2;
    std::int32_t anglePlaces = 1;
    std::int32_t defaultScaleIndex = 14;
    const DimStandard* standard = nullptr; // none: the defaults of the new units system
    UINT failureMessageId = 0;             // a message with one %s for a layer's name, or 0
    const ScaleRatio* customScale = nullptr;
    // A new drawing's: a layer at the default scale takes the new default when the units
    // system changes, even where its old ratio has no equal in the new table (metric 1 : 100
    // to English 1 : 1); otherwise such a layer is named and left at its scale.
    bool layersFollowDefault = false;
};
