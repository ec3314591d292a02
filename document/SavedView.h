#pragma once

// A named view position kept with the drawing: the scroll origin, the zoom code and an
// optional shortcut (1 to 5 for Ctrl+5 to Ctrl+9).

#include "platform/files/Object.h"

#include <cstddef>
#include <cstdint>
#include <string>

class CSavedView : public CObject {
    ZANDREL_SERIAL(CSavedView, CObject, 1)

public:
    static constexpr std::int32_t kMaxShortcut = 5;
    // Save View stops offering more at this many views; Delete View names each of them by the
    // command kFirstDeleteCommand + its index.
    static constexpr std::size_t kMaxViews = 100;
    static constexpr unsigned kFirstDeleteCommand = 37000;

    // The name, x and y as 8 raw bytes, the zoom code and the shortcut as int32. A shortcut
    // outside 0..5 read from a file becomes 0.
    void Serialize(CArchive& ar) override;

    // The name, with "\tCtrl+n" (n = shortcut + 4) when the view has a shortcut.
    std::string GetMenuText() const;

    friend bool operator==(const CSavedView& a, const CSavedView& b)
    {
        return a.name == b.name && a.x == b.x && a.y == b.y && a.zoomCode == b.zoomCode &&
               a.shortcut == b.shortcut;
    }

    std::string name; // in the edition's code page
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t zoomCode = 0; // EncodeZoom (DocZoom.h)
    std::int32_t shortcut = 0;
};
