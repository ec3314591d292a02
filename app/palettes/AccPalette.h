#pragma once

// The accessory palette: thirteen editing tools in one row (handles, attach, separate, add,
// subtract, extend, trim, fillet, chamfer, mirror and the vertex links).

#include "app/palettes/FloatingPalette.h"

class CPaletteToolBar;

class CAccPalette : public CFloatingPalette {
public:
    CAccPalette();
    bool Create(wxWindow* frame) override;
    CPaletteToolBar* GetBar() const { return m_bar; }

private:
    CPaletteToolBar* m_bar = nullptr;
};
