/*
 * Copies the root window's pixels once, at construction; the accessors read that copy, so later
 * screen changes do not show.
 */
#include "support/ScreenShot.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace testsupport {

CScreenShot::CScreenShot()
{
    m_display = XOpenDisplay(nullptr);
    if (m_display == nullptr)
        return;
    Window root = DefaultRootWindow(m_display);
    XWindowAttributes attributes{};
    XGetWindowAttributes(m_display, root, &attributes);
    m_image = XGetImage(m_display, root, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
}

CScreenShot::~CScreenShot()
{
    if (m_image)
        XDestroyImage(m_image);
    if (m_display)
        XCloseDisplay(m_display);
}

// Needs IsOk(): m_image stays null when the display cannot be opened.
int CScreenShot::Width() const
{
    return m_image->width;
}

int CScreenShot::Height() const
{
    return m_image->height;
}

unsigned long CScreenShot::Pixel(int x, int y) const
{
    // Keeps the low 24 bits, so 0xFF102030 reads as 0x102030.
    return XGetPixel(m_image, x, y) & 0xFFFFFF;
}

} // namespace testsupport
