/*
 * Finds a JPEG's pixel size by walking its marker segments up to the first frame header. Both
 * overloads run the same parser and differ only in the function that supplies the next byte, so
 * the parser moves forward only and skips by reading.
 */
#include "platform/images/JpegSize.h"

namespace {

// Reads bytes one at a time from a stream or a block; -1 at the end.
template <class NextByte> bool ReadJpegSizeFrom(NextByte next, std::int32_t& width, std::int32_t& height)
{
    if (next() != 0xFF || next() != 0xD8)
        return false;
    auto read16 = [&](int& value) {
        const int high = next();
        if (high < 0)
            return false;
        const int low = next();
        if (low < 0)
            return false;
        value = (high << 8) | low;
        return true;
    };
    for (;;) {
        // Marker search: nothing but 0xFF fill may stand before a marker code.
        int stray = 0;
        int byte = next();
        while (byte >= 0 && byte != 0xFF) {
            ++stray;
            byte = next();
        }
        while (byte == 0xFF)
            byte = next();
        if (byte < 0 || stray > 0)
            return false;
        const int marker = byte;
        // 0xC4, 0xC8 and 0xCC lie in the frame range but start no frame: they are Huffman tables,
        // a reserved code and arithmetic coding conditions.
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // Passes over the two length bytes and the sample precision; the height follows, then
            // the width.
            for (int i = 0; i < 3; ++i) {
                if (next() < 0)
                    return false;
            }
            int value = 0;
            if (!read16(value))
                return false;
            height = value;
            if (!read16(value))
                return false;
            width = value;
            return next() >= 0;
        }
        // At the end of the image or the start of a scan, no frame header has been met, so the
        // search gives up.
        if (marker == 0xD9 || marker == 0xDA)
            return false;
        int length = 0;
        if (!read16(length) || length < 2)
            return false;
        // The length counts its own two bytes, already read: a length of 16 leaves 14 to skip.
        for (int i = 0; i < length - 2; ++i) {
            if (next() < 0)
                return false;
        }
    }
}

} // namespace

bool ReadJpegSize(std::FILE* stream, std::int32_t& width, std::int32_t& height)
{
    if (stream == nullptr)
        return false;
    return ReadJpegSizeFrom(
        [stream] {
            const int c = std::fgetc(stream);
            return c == EOF ? -1 : c;
        },
        width, height);
}

bool ReadJpegSize(std::span<const std::uint8_t> bytes, std::int32_t& width, std::int32_t& height)
{
    std::size_t at = 0;
    // `at` is captured by reference, so the position lives here and not in the copy of the lambda
    // the parser receives.
    return ReadJpegSizeFrom([&] { return at < bytes.size() ? int(bytes[at++]) : -1; }, width, height);
}
