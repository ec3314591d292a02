#pragma once

#include "platform/Resource.h"
#include "platform/drawing/Graphics.h"

#include <memory>

// An image resource (a PNG or any other format the decoder knows) as a bitmap for the graphics
// object, alpha kept. Null when the resource is missing, empty or cannot be decoded, or when a
// module other than the program's own (nullptr) is asked for.
std::unique_ptr<CGpBitmap> LoadImageResource(const ResourceName& name, const ResourceName& type,
                                             const void* module = nullptr);
