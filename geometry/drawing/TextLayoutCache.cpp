/*
 * Keeps one text layout and makes it again only when a 64-bit hash of the layout's inputs changes.
 * Get computes that hash on each call and compares it with the key stored beside the layout.
 */
#include "geometry/drawing/TextLayoutCache.h"

#include "shapes/attributes/StyledText.h"

#include <cstring>
#include <functional>
#include <string_view>

namespace {

// A 64-bit hash over everything the layout reads, taken a machine word at a time.
class CKeyHash {
public:
    void Add(const void* data, std::size_t size)
    {
        const std::size_t h = std::hash<std::string_view>()(std::string_view(static_cast<const char*>(data), size));
        m_value = (m_value ^ h) * 0x100000001B3ull;
        m_value ^= m_value >> 29;
    }
    template <class T> void AddValue(const T& value) { Add(&value, sizeof value); }
    std::uint64_t Value() const { return m_value; }

private:
    std::uint64_t m_value = 0xCBF29CE484222325ull;
};

std::uint64_t LayoutKey(const CStyledText& text, const TextParams& params, bool noWrap, double maxWidth)
{
    CKeyHash hash;
    const std::string& bytes = text.GetBytes();
    hash.AddValue(bytes.size());
    hash.Add(bytes.data(), bytes.size());
    const auto& indexes = text.GetStyleIndexes();
    // sizeof does not evaluate indexes[0], so an empty text is fine here.
    hash.Add(indexes.data(), indexes.size() * sizeof indexes[0]);
    // Nothing else of a style enters the key, so a change elsewhere in it keeps the lines.
    for (const CStyledTextStyle& style : text.GetStyles())
        hash.AddValue(style.font);
    hash.AddValue(params.font);
    hash.AddValue(params.spacing);
    hash.AddValue(noWrap);
    // Without wrapping the width is hashed as 0.0, so resizing such a text's box keeps its layout.
    hash.AddValue(noWrap ? 0.0 : maxWidth);
    return hash.Value();
}

} // namespace

const CTextLayout& CTextLayoutCache::Get(const CStyledText& text, const TextParams& params, bool noWrap,
                                         double maxWidth)
{
    const std::uint64_t key = LayoutKey(text, params, noWrap, maxWidth);
    // Replacing the entry ends the life of the layout returned before, so a caller keeps no
    // reference across calls.
    if (!m_entry || m_entry->key != key)
        m_entry = std::make_unique<Entry>(Entry{key, CTextLayout(text, params, noWrap, maxWidth)});
    return m_entry->layout;
}
