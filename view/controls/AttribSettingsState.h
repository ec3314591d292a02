#pragma once

// What an attribute chooser holds and how it composes its picture, apart from its window: the
// swatch it owns and its style, the opacity text, the information rectangle, and the picture
// painted from the plain and base pictures and the two masks.

#include "platform/WinTypes.h"
#include "platform/images/Dib.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A picture as 0x00RRGGBB pixels, rows top-down.
struct ChooserImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
};

class CAttribSettingsState {
public:
    // mode 0 a swatch chooser, 1 an opacity chooser; background 0: the button face.
    CAttribSettingsState(int mode, COLORREF background) : m_mode(mode), m_background(background) {}

    int GetMode() const { return m_mode; }
    // The swatch and its style (0 none, 1 first mask, 2 second mask); the previous one goes.
    void SetSwatch(int style, std::unique_ptr<CDib> swatch);
    int GetSwatchStyle() const { return m_style; }
    const CDib* GetSwatch() const { return m_swatch.get(); }
    // The opacity (0-255, below 0 none) as the percentage text; false, nothing changed, while
    // the user types (editing).
    bool SetOpacity(int opacity, bool editing);
    const std::string& GetText() const { return m_text; }
    void SetText(const std::string& text) { m_text = text; }
    // The swatch rectangle: the information rectangle when set, else the client rectangle.
    RECT GetSwatchRect(const RECT& client) const;
    // Fixes the information rectangle to the client rectangle when unset.
    void FixSwatchRect(const RECT& client);
    // Shows the swatch unmasked inside the rectangle.
    void SetRectangleDisplay(const RECT& rect);

    // The picture: the plain picture, or the base picture with the swatch through a mask (or in
    // the information rectangle); pixels of RGB(240, 240, 240) in the plain picture take the
    // background colour.
    ChooserImage Compose(const ChooserImage& plain, const ChooserImage& base, const ChooserImage& firstMask,
                         const ChooserImage& secondMask, COLORREF buttonFace) const;

    // The percentage text of an opacity: floor(opacity x 100 / 255 + 0.5); empty below 0.
    static std::string OpacityText(int opacity);

private:
    int m_mode;
    COLORREF m_background;
    int m_style = 0;
    std::unique_ptr<CDib> m_swatch;
    std::string m_text;
    RECT m_info{-1, -1, -1, -1};
    bool m_rectangleDisplay = false;
};
