/*
 * Keeps what a chooser shows and builds its picture from it, with no window involved. The setters
 * only change the swatch, style, text or rectangle, and Compose later reads the swatch, style and
 * rectangle to make a fresh picture pixel by pixel, so a caller must ask for its own repaint after
 * a change. The opacity text is kept apart and is not painted into the picture.
 */
#include "view/controls/AttribSettingsState.h"

#include <algorithm>
#include <cmath>

namespace {

// A COLORREF has red in its low byte, while picture pixels have blue there: RGB(255, 128, 0)
// becomes 0xFF8000.
constexpr std::uint32_t Pixel(COLORREF c)
{
    return (std::uint32_t(GetRValue(c)) << 16) | (std::uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}

// The swatch's pixel at (x, y) of its own size, tiled.
std::uint32_t SwatchAt(const CDib& dib, int x, int y)
{
    // x and y must be 0 or more, as % keeps the sign, and the swatch must not be empty. A
    // bottom-up bitmap stores its last row first: with a height of 8, y = 0 reads stored row 7.
    const int w = int(dib.Width());
    const int h = int(dib.Height());
    x %= w;
    y %= h;
    const int row = dib.IsTopDown() ? y : h - 1 - y;
    const BYTE* p = dib.Bits() + std::size_t(row) * std::size_t(dib.Stride()) + std::size_t(x) * 4;
    return (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0];
}

} // namespace

void CAttribSettingsState::SetSwatch(int style, std::unique_ptr<CDib> swatch)
{
    // Only 32-bit swatches are painted; anything else counts as none.
    if (swatch != nullptr && swatch->BitCount() != 32)
        swatch.reset();
    // The style is kept even if the swatch was dropped; Compose asks for both before it uses a
    // mask.
    m_swatch = std::move(swatch);
    m_style = style;
}

bool CAttribSettingsState::SetOpacity(int opacity, bool editing)
{
    if (editing)
        return false;
    m_text = OpacityText(opacity);
    return true;
}

std::string CAttribSettingsState::OpacityText(int opacity)
{
    if (opacity < 0)
        return {};
    // Rounds to the nearest whole percent: 128 gives 50.2 and 127 gives 49.8, both shown as 50.
    return std::to_string(int(std::floor(opacity * 100 * (1.0 / 255) + 0.5)));
}

RECT CAttribSettingsState::GetSwatchRect(const RECT& client) const
{
    // The rectangle starts with four edges of -1 and counts as set once one edge is 0 or more.
    const bool set = m_info.left >= 0 || m_info.top >= 0 || m_info.right >= 0 || m_info.bottom >= 0;
    return set ? m_info : client;
}

void CAttribSettingsState::FixSwatchRect(const RECT& client)
{
    if (m_info.left < 0 && m_info.top < 0 && m_info.right < 0 && m_info.bottom < 0)
        m_info = client;
}

void CAttribSettingsState::SetRectangleDisplay(const RECT& rect)
{
    // Replaces a rectangle already fixed. From here on Compose passes over the masks and the
    // style.
    m_info = rect;
    m_rectangleDisplay = true;
}

ChooserImage CAttribSettingsState::Compose(const ChooserImage& plain, const ChooserImage& base,
                                           const ChooserImage& firstMask, const ChooserImage& secondMask,
                                           COLORREF buttonFace) const
{
    ChooserImage out;
    out.width = plain.width;
    out.height = plain.height;
    // A background of 0 stands for the button face, so black cannot be chosen as the page colour.
    const std::uint32_t background = Pixel(m_background != 0 ? m_background : buttonFace);
    out.pixels.assign(std::size_t(out.width) * std::size_t(out.height), background);
    const auto inside = [](const ChooserImage& image, int x, int y) { return x < image.width && y < image.height; };
    const ChooserImage* mask = m_style == 1 ? &firstMask : (m_style == 2 ? &secondMask : nullptr);
    // The plain picture sets the size; base and masks may be smaller, and pixels they don't cover
    // keep the background. The last test in the loop looks at the plain picture, not at px, so it
    // overrides swatch pixels too.
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            std::uint32_t& px = out.pixels[std::size_t(y) * std::size_t(out.width) + std::size_t(x)];
            if (m_rectangleDisplay) {
                if (inside(base, x, y))
                    px = base.At(x, y);
                // Right and bottom edges are outside. Tiling starts at the rectangle's corner:
                // with left = 4, x = 6 reads swatch column 2.
                if (m_swatch != nullptr && x >= m_info.left && x < m_info.right && y >= m_info.top &&
                    y < m_info.bottom)
                    px = SwatchAt(*m_swatch, x - m_info.left, y - m_info.top);
            } else if (mask != nullptr && m_swatch != nullptr) {
                // The swatch shows through the mask's black pixels; white keeps the picture.
                const bool black = inside(*mask, x, y) && (mask->At(x, y) & 0xFFFFFF) == 0;
                if (black)
                    px = SwatchAt(*m_swatch, x, y);
                else if (inside(base, x, y))
                    px = base.At(x, y);
            } else {
                px = plain.At(x, y);
            }
            // The picture blends into a page of another colour.
            if (m_background != 0 && (plain.At(x, y) & 0xFFFFFF) == Pixel(RGB(240, 240, 240)))
                px = background;
        }
    return out;
}
