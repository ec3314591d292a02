#pragma once

// A text's laid-out lines kept with its shape, so a repaint draws without breaking the lines
// again. The lines are made again when anything that decides them differs from the last time:
// the bytes, the character styles, the spacing, the paragraph font, the wrapping or its width.
// A copy starts empty (a copied shape lays itself out when it is first drawn).

#include "geometry/drawing/TextLayout.h"

#include <cstdint>
#include <memory>

class CTextLayoutCache {
public:
    CTextLayoutCache() = default;
    CTextLayoutCache(const CTextLayoutCache&) {}
    CTextLayoutCache& operator=(const CTextLayoutCache&)
    {
        m_entry.reset();
        return *this;
    }
    CTextLayoutCache(CTextLayoutCache&&) noexcept = default;
    CTextLayoutCache& operator=(CTextLayoutCache&&) noexcept = default;

    const CTextLayout& Get(const CStyledText& text, const TextParams& params, bool noWrap, double maxWidth);
    void Clear() { m_entry.reset(); }

private:
    struct Entry {
        std::uint64_t key = 0;
        CTextLayout layout;
    };
    std::unique_ptr<Entry> m_entry;
};
