/*
 * Turns document layer names into names a DXF table can hold, each distinct from those before it.
 * A name is first cleaned character by character into the code page, then compared by a
 * case-folded UTF-16 key with the names already given out. Cleaning runs first because it can make
 * two different names equal, as with "a/b" and "a:b".
 */
#include "exchange/DxfLayerNames.h"

#include "platform/text/CharSet.h"
#include "platform/text/NumberText.h"
#include "shapes/records/DxfText.h"

#include <string_view>
#include <unordered_set>

namespace {

bool IsRefusedInName(char c)
{
    return std::string_view("<>/\\\":;?*|=`").find(c) != std::string_view::npos;
}

// Lower case for the letters the edition code pages hold (Latin, Greek, Cyrillic and the
// full-width Latin of 932), as readers compare table names.
char16_t FoldCase(char16_t c)
{
    // These ranges lie 0x20 below their lower case; 0xD7 is the multiplication sign and has none.
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB) ||
        (c >= 0x410 && c <= 0x42F) || (c >= 0xFF21 && c <= 0xFF3A))
        return char16_t(c + 0x20);
    // The Cyrillic letters before U+0410 lie 0x50 apart: U+0401 becomes U+0451.
    if (c >= 0x400 && c <= 0x40F)
        return char16_t(c + 0x50);
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x178 &&
        c != 0x17F) {
        // Latin Extended-A pairs upper and lower case, even-odd up to U+0137 and from U+014A,
        // odd-even between.
        const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        // U+0139 is odd in an odd-upper range and becomes U+013A; U+0100 is even and becomes
        // U+0101.
        if (oddUpper ? (c & 1) != 0 : (c & 1) == 0)
            return char16_t(c + 1);
        return c;
    }
    if (c == 0x178) // Y with diaeresis
        return 0xFF;
    return c;
}

std::u16string CaseKey(const std::string& name, UINT codePage)
{
    std::u16string key = ToUtf16(name, codePage);
    for (char16_t& c : key)
        c = FoldCase(c);
    return key;
}

std::string CleanName(const std::string& utf8Name, UINT codePage, std::u32string& lost)
{
    std::string name;
    name.reserve(utf8Name.size());
    for (std::size_t at = 0; at < utf8Name.size();) {
        const std::size_t start = at;
        const char32_t ch = NextUtf8Char(utf8Name, at);
        if (ch < 0x80) {
            const char c = char(ch);
            if (IsDxfControlChar(c))
                name.push_back(' ');
            else
                name.push_back(IsRefusedInName(c) ? '_' : c);
            continue;
        }
        int missing = 0;
        const std::string held =
            EscapedForCodePage(std::string_view(utf8Name).substr(start, at - start), codePage, &missing);
        if (missing == 0) {
            name += held;
            continue;
        }
        // "?" is refused in a name.
        name.push_back('_');
        // Each lost character is noted once, over all the names.
        if (lost.find(ch) == std::u32string::npos)
            lost.push_back(ch);
    }
    return name.empty() ? "_" : name;
}

} // namespace

std::vector<std::string> MakeDxfLayerNames(const std::vector<std::string>& utf8Names, UINT codePage,
                                           std::u32string* lost)
{
    std::u32string unkept;
    std::vector<std::string> names;
    names.reserve(utf8Names.size());
    std::unordered_set<std::u16string> taken;
    for (const std::string& utf8Name : utf8Names) {
        const std::string base = CleanName(utf8Name, codePage, unkept);
        std::string name = base;
        // The key is taken before the name is stored, so "Wall", "WALL", "wall" become "Wall",
        // "WALL_2", "wall_3": the third finds "wall" and "wall_2" taken.
        for (int suffix = 2; !taken.insert(CaseKey(name, codePage)).second; ++suffix)
            name = base + "_" + FormatInteger(suffix);
        names.push_back(std::move(name));
    }
    if (lost != nullptr)
        *lost = std::move(unkept);
    return names;
}
