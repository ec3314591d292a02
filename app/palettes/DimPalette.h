#pragma once

// The dimension palette: the eight dimension tools two to a row, then the dimension end-marks
// display above the chaining-mode choice (Single, Chained, Baseline), then the "Format"
// button. The children's clicks and choices go to the owner as commands 41116, 41117 and 41118.

#include "app/palettes/FloatingPalette.h"

class CPaletteToolBar;
class CEndmarksWnd;
class wxChoice;
class wxButton;

class CDimPalette : public CFloatingPalette {
public:
    static constexpr UINT kEndmarksId = 41116;
    static constexpr UINT kChainModeId = 41117;
    static constexpr UINT kFormatId = 41118;

    CDimPalette();
    bool Create(wxWindow* frame) override;

    CPaletteToolBar* GetBar() const { return m_bar; }
    CEndmarksWnd* GetEndmarks() const { return m_endmarks; }
    wxChoice* GetChainMode() const { return m_chainMode; }
    wxButton* GetFormatButton() const { return m_format; }

private:
    CPaletteToolBar* m_bar = nullptr;
    CEndmarksWnd* m_endmarks = nullptr;
    wxChoice* m_chainMode = nullptr;
    wxButton* m_format = nullptr;
    bool m_extended = false;
};
