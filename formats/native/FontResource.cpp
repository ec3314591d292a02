/*
 * Writes a font list as numbered "face|charset" texts and reads such data back, either into two
 * maps or into a reading context. The context version parses everything into local maps first, so
 * data that runs short raises before any font reaches the context.
 */
#include "formats/native/FontResource.h"

#include "formats/native/ResourceData.h"
#include "platform/images/Dib.h" // the context header deletes bitmaps inline
#include "shapes/records/Z55Context.h"

#include <charconv>
#include <limits>
#include <string_view>

namespace {

// The largest length that the entry's length byte can hold.
constexpr std::size_t kMaxText = 255;

} // namespace

std::vector<std::uint8_t> BuildFontResource(std::span<const CRecordContext::FontEntry> fonts)
{
    if (fonts.size() > std::numeric_limits<std::uint16_t>::max())
        throw CQvdLimitException("The drawing uses too many fonts to be saved in this format.");
    CResourceDataWriter out;
    for (std::size_t i = 0; i < fonts.size(); ++i) {
        std::string suffix(1, '|');
        suffix += std::to_string(fonts[i].charSet);
        const std::string_view face(fonts[i].faceName);
        // Only the face name is cut, so the character set survives: the suffix "|0" takes 2 bytes
        // and leaves 253 for the face.
        std::string text(face.substr(0, kMaxText - suffix.size()));
        text += suffix;
        out.PutU16(std::uint16_t(i + 1));
        out.PutU8(std::uint8_t(text.size()));
        out.PutBytes({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    }
    return out.Detach();
}

void ReadFontResource(std::span<const std::uint8_t> data, std::map<int, std::string>& faceNames,
                      std::map<int, std::uint8_t>& charSets)
{
    CResourceDataReader in(data);
    while (in.GetRemaining() > 0) {
        const int number = in.TakeU16();
        const std::uint8_t length = in.TakeU8();
        const auto bytes = in.TakeBytes(length);
        const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        const std::size_t bar = text.find('|');
        // Without a bar, substr gets npos as its length and takes the whole text. A number that
        // occurs twice keeps its last face.
        faceNames.insert_or_assign(number, std::string(text.substr(0, bar)));
        if (bar == std::string_view::npos)
            continue;
        const std::string_view digits = text.substr(bar + 1);
        unsigned value = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        // "300" is refused as too large and an empty text as no number.
        if (error == std::errc() && end != digits.data() && value <= 255)
            charSets.insert_or_assign(number, std::uint8_t(value));
    }
}

void ReadFontResource(std::span<const std::uint8_t> data, CZ55Context& context)
{
    std::map<int, std::string> faceNames;
    std::map<int, std::uint8_t> charSets;
    ReadFontResource(data, faceNames, charSets);
    for (auto& [number, face] : faceNames) {
        const auto charSet = charSets.find(number);
        context.SetReadFont(number, std::move(face), charSet == charSets.end() ? 0 : charSet->second);
    }
}
