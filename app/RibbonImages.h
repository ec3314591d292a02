#pragma once

// The ribbon items' pictures, drawn by the program where no picture resource exists: a tile
// in the colour of the item's tab with the initials of its label (32 by 32), and small line
// pictures for the Edit tab's Cut, Copy and Paste (15 by 15) and for the alignment items (18
// and 19 by 19).

#include "platform/Graphics.h"

#include <memory>

// The picture of an "IMAGE" resource id of the ribbon: the resource when there is one, else
// the drawn picture; null for an id the ribbon does not use.
std::unique_ptr<CGpBitmap> LoadRibbonImage(UINT imageId);
