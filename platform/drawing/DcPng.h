#pragma once

// The pixels of an image context as PNG bytes (the pictures put on the clipboard).

#include <cstdint>
#include <vector>

class CDC;

// False (and `png` emptied) when the context has no pixels or the encoder fails.
bool EncodeDcPixelsAsPng(CDC& dc, std::vector<std::uint8_t>& png);
