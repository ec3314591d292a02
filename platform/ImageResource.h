#pragma once

#include "platform/Dib.h"
#include "platform/Resource.h"

#include <memory>

// An image resource (a PNG or any other format the decoder knows) as a 32-bit bottom-up bitmap
// whose fourth byte is the pixel's alpha. Null when the resource is missing, empty or cannot be
// decoded, or when a module other than the program's own (nullptr) is asked for.
std::unique_ptr<CDib> LoadImageResource(const ResourceName& name, const ResourceName& type,
                                        const void* module = nullptr);
