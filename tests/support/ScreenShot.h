#pragma once

// The whole screen of the test display read back through X, for tests that check what the
// real program shows.

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <optional>

namespace testsupport {

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0; // right and bottom exclusive
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

// The whole screen, as X holds it now.
class CScreenShot {
public:
    CScreenShot()
    {
        m_display = XOpenDisplay(nullptr);
        if (m_display == nullptr)
            return;
        Window root = DefaultRootWindow(m_display);
        XWindowAttributes attributes{};
        XGetWindowAttributes(m_display, root, &attributes);
        m_image = XGetImage(m_display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    }
    ~CScreenShot()
    {
        if (m_image)
            XDestroyImage(m_image);
        if (m_display)
            XCloseDisplay(m_display);
    }
    bool IsOk() const { return m_image != nullptr; }
    int Width() const { return m_image->width; }
    int Height() const { return m_image->height; }
    // 0xRRGGBB.
    unsigned long Pixel(int x, int y) const { return XGetPixel(m_image, x, y) & 0xFFFFFF; }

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
    Display* m_display = nullptr;
    XImage* m_image = nullptr;
};

} // namespace testsupport
