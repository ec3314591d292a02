#pragma once

// The ribbon items' pictures: SVG documents of our own (resources/pictures), one per command,
// named after it, rendered at the size the item asks for (32 by 32; 15 by 15 for the Edit tab's
// Cut, Copy and Paste; 18 and 19 by 19 for the alignment items; 24 by 24 for the bar's help
// and collapse icons) times the screen's scale.

#include "platform/WinTypes.h"
#include "platform/drawing/Graphics.h"

#include <memory>

// The picture of an "IMAGE" resource id of the ribbon, or of one of its icons, at scale times its size in pixels: the
// PNG resource when there is one, else the SVG picture; null for an id the ribbon does not use
// and for a picture that is missing or cannot be read.
std::unique_ptr<CGpBitmap> LoadRibbonImage(UINT imageId, int scale = 1);

// The name of the SVG picture of a ribbon image id; null for an id the ribbon does not use.
const char* RibbonPictureName(UINT imageId);

