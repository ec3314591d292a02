/*
 * Decodes an image found among the program's resources and carries its pixels through a 32-bit DIB
 * into a bitmap, giving up with null as soon as the lookup, the decoding or the DIB fails.
 */
#include "platform/drawing/ImageResource.h"

#include "platform/images/Dib.h"
#include "platform/images/ImageDecoder.h"

#include <cstring>

std::unique_ptr<CGpBitmap> LoadImageResource(const ResourceName& name, const ResourceName& type,
                                             const void* module)
{
    if (module != nullptr)
        return nullptr;
    const std::span<const BYTE> bytes = FindResourceBytes(name, type);
    DecodedImage image;
    if (bytes.empty() || !DecodeImage(bytes.data(), bytes.size(), image))
        return nullptr;
    BITMAPINFOHEADER header{};
    header.biSize = kBitmapInfoHeaderBytes;
    header.biWidth = image.width;
    // A positive height makes the DIB bottom-up, which the plain copy below depends on.
    header.biHeight = image.height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    auto dib = CDib::Create(header);
    if (!dib)
        return nullptr;
    // Both keep 32-bit rows bottom-up without padding.
    std::memcpy(dib->Bits(), image.bgra.data(), dib->ImageSize());
    return CGpBitmap::FromDibArgb(*dib);
}
