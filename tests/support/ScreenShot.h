#pragma once

// The whole screen of the test display read back through X, for tests that check what the
// real program shows.

#include <algorithm>
#include <optional>

struct _XDisplay;
struct _XImage;

namespace testsupport {

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0; // right and bottom exclusive
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// The whole screen, as X holds it now. (The X calls are in ScreenShot.cpp, built into the
// test programs that talk to X; no X header here, its macros clash.)
class CScreenShot {
public:
    CScreenShot();
    ~CScreenShot();
    CScreenShot(const CScreenShot&) = delete;
    CScreenShot& operator=(const CScreenShot&) = delete;
    bool IsOk() const { return m_image != nullptr; }
    int Width() const;
    int Height() const;
    // 0xRRGGBB.
    unsigned long Pixel(int x, int y) const;

    // The bounding box of the pixels of one colour; nothing when there are none.
    std::optional<Box> Find(unsigned long rgb) const { return Find(rgb, Box{0, 0, Width(), Height()}); }

    // The same inside the region (the part of it on the shot).
    std::optional<Box> Find(unsigned long rgb, const Box& region) const
    {
        std::optional<Box> box;
        for (int y = std::max(region.top, 0); y < std::min(region.bottom, Height()); ++y)
            for (int x = std::max(region.left, 0); x < std::min(region.right, Width()); ++x)
                if (Pixel(x, y) == rgb) {
                    if (!box)
                        box = Box{x, y, x + 1, y + 1};
                    box->left = std::min(box->left, x);
                    box->top = std::min(box->top, y);
                    box->right = std::max(box->right, x + 1);
                    box->bottom = std::max(box->bottom, y + 1);
                }
        return box;
    }

private:
    _XDisplay* m_display = nullptr;
    _XImage* m_image = nullptr;
};

} // namespace testsupport
