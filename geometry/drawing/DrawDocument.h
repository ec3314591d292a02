#pragma once

// What the drawing context needs of the drawing document: the colour palette, the dash table,
// the fill list with its pattern and gradient slots, the Hide Fills flag and the tiles that the
// fill list makes. The document implements it; tests use a small stand-in.

#include "geometry/FillDocument.h"
#include "platform/drawing/GdiObject.h"

class CDrawDocument : public CFillDocument {
public:
    // The drawing's colours; palette references (0x01000000 + n) name its entries.
    virtual const CPalette* GetColorPalette() const = 0;
    // 16 dash styles of 16 bytes each.
    virtual const BYTE* GetDashTable() const = 0;
    // While set, region fills of shapes paint nothing.
    virtual bool GetHideFills() const = 0;

    // Attaches to `bitmap` the tile that fill-list entry `index` makes at the opacity: a
    // pattern's bitmap, or the 32 x 32 swatch of a gradient. Leaves it empty for an index
    // outside the list or an entry with nothing to show.
    virtual void AttachFillBitmap(int index, CBitmap& bitmap, int opacity);
};

// A colour as GDI+ receives it: a palette reference (bit 24) becomes entry (value & 0xFFFF) of
// the palette, black when the palette has no such entry; without a palette it is left as it is.
// RGB colours lose their top byte.
COLORREF ResolvePaletteColor(const CPalette* palette, COLORREF value);

// A pattern tile for the screen: a device-dependent copy of the bitmap, one-bit bitmaps black
// (0) on white (1) whatever their colour table.
bool CreateScreenTile(const CDib& dib, CBitmap& tile);
