#pragma once

// The alignment palette: ten align and distribute tools in two rows of five.

#include "app/palettes/FloatingPalette.h"

class CPaletteToolBar;

class CAlignPalette : public CFloatingPalette {
public:
    CAlignPalette();
    bool Create(wxWindow* frame) override;
    CPaletteToolBar* GetBar() const { return m_bar; }

private:
    CPaletteToolBar* m_bar = nullptr;
};
