#include "geometry/drawing/TextLayoutCache.h"

#include "shapes/attributes/StyledText.h"

#include <cstring>

namespace {

// 64-bit FNV-1a over everything the layout reads.
class CKeyHash {
public:
    void Add(const void* data, std::size_t size)
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            m_value ^= bytes[i];
            m_value *= 0x100000001B3ull;
        }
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
    hash.Add(indexes.data(), indexes.size() * sizeof indexes[0]);
    for (const CStyledTextStyle& style : text.GetStyles())
        hash.AddValue(style.font);
    hash.AddValue(params.font);
    hash.AddValue(params.spacing);
    hash.AddValue(noWrap);
    hash.AddValue(noWrap ? 0.0 : maxWidth);
    return hash.Value();
}

} // namespace

const CTextLayout& CTextLayoutCache::Get(const CStyledText& text, const TextParams& params, bool noWrap,
                                         double maxWidth)
{
    const std::uint64_t key = LayoutKey(text, params, noWrap, maxWidth);
    if (!m_entry || m_entry->key != key)
        m_entry = std::make_unique<Entry>(Entry{key, CTextLayout(text, params, noWrap, maxWidth)});
    return m_entry->layout;
}
