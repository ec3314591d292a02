#pragma once

// Drawing objects of the device context: pens, brushes, fonts, bitmaps and palettes.
//
// A handle (HGDIOBJ) is shared ownership of the object's data. A device context that has an
// object selected keeps its data alive, so deleting a selected object never leaves the context
// drawing with freed memory. The wrapper classes (CPen, CBrush, ...) own one handle each, as the
// class library's wrappers do; SelectObject hands back the wrapper of the previous object.

#include "platform/WinTypes.h"
#include "platform/drawing/Rgn.h"

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <vector>

class CDib;
class CGdiObject;

// Object types as GetObjectType answers them.
constexpr DWORD OBJ_PEN = 1;
constexpr DWORD OBJ_BRUSH = 2;
constexpr DWORD OBJ_DC = 3;
constexpr DWORD OBJ_PAL = 5;
constexpr DWORD OBJ_FONT = 6;
constexpr DWORD OBJ_BITMAP = 7;
constexpr DWORD OBJ_REGION = 8;
constexpr DWORD OBJ_MEMDC = 10;
constexpr DWORD OBJ_EXTPEN = 11;
constexpr DWORD OBJ_ENHMETADC = 12;

// Stock objects.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int HOLLOW_BRUSH = NULL_BRUSH;
constexpr int WHITE_PEN = 6;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int OEM_FIXED_FONT = 10;
constexpr int ANSI_FIXED_FONT = 11;
constexpr int ANSI_VAR_FONT = 12;
constexpr int SYSTEM_FONT = 13;
constexpr int DEVICE_DEFAULT_FONT = 14;
constexpr int DEFAULT_PALETTE = 15;
constexpr int SYSTEM_FIXED_FONT = 16;
constexpr int DEFAULT_GUI_FONT = 17;

// Pen styles.
constexpr DWORD PS_SOLID = 0;
constexpr DWORD PS_DASH = 1;
constexpr DWORD PS_DOT = 2;
constexpr DWORD PS_DASHDOT = 3;
constexpr DWORD PS_DASHDOTDOT = 4;
constexpr DWORD PS_NULL = 5;
constexpr DWORD PS_INSIDEFRAME = 6;
constexpr DWORD PS_STYLE_MASK = 0x0000000F;
constexpr DWORD PS_ENDCAP_ROUND = 0x00000000;
constexpr DWORD PS_ENDCAP_SQUARE = 0x00000100;
constexpr DWORD PS_ENDCAP_FLAT = 0x00000200;
constexpr DWORD PS_ENDCAP_MASK = 0x00000F00;
constexpr DWORD PS_JOIN_ROUND = 0x00000000;
constexpr DWORD PS_JOIN_BEVEL = 0x00001000;
constexpr DWORD PS_JOIN_MITER = 0x00002000;
constexpr DWORD PS_JOIN_MASK = 0x0000F000;
constexpr DWORD PS_COSMETIC = 0x00000000;
constexpr DWORD PS_GEOMETRIC = 0x00010000;
constexpr DWORD PS_TYPE_MASK = 0x000F0000;

// Brush styles.
constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = BS_NULL;
constexpr UINT BS_HATCHED = 2;
constexpr UINT BS_PATTERN = 3;
constexpr UINT BS_DIBPATTERN = 5;

// Fill modes and region kinds are declared with the regions (platform/drawing/Rgn.h).

// Data behind a handle. The wrapper that made the object is remembered (while it lives) so
// that SelectObject can hand it back.
struct GdiData {
    explicit GdiData(DWORD type) : type(type) {}
    virtual ~GdiData();
    GdiData(const GdiData&) = delete;
    GdiData& operator=(const GdiData&) = delete;

    DWORD type;
    bool stock = false;
    CGdiObject* owner = nullptr;
    std::unique_ptr<CGdiObject> temporary; // wrapper made on demand when no owner is left
};

using HGDIOBJ = std::shared_ptr<GdiData>;
using HPEN = HGDIOBJ;
using HBRUSH = HGDIOBJ;
using HFONT = HGDIOBJ;
using HBITMAP = HGDIOBJ;
using HPALETTE = HGDIOBJ;
using HRGN = HGDIOBJ;

// A brush's source: the colour, or a tile of pixels. The tile of a monochrome brush holds
// 0 and 1 per pixel: 0 bits take the text colour, 1 bits the background colour of the
// context it paints on.
struct BrushData : GdiData {
    BrushData() : GdiData(OBJ_BRUSH) {}
    UINT style = BS_SOLID;
    COLORREF color = 0;
    int tileWidth = 0;
    int tileHeight = 0;
    bool monochrome = false;
    std::vector<std::uint32_t> tile; // row-major, 0x00RRGGBB, or 0/1 when monochrome
};

struct PenData : GdiData {
    PenData() : GdiData(OBJ_PEN) {}
    DWORD style = PS_SOLID; // with the type, cap and join bits
    int width = 1;
    COLORREF color = 0;
    std::shared_ptr<BrushData> brush; // geometric pens painted with a pattern
    DWORD Kind() const { return style & PS_STYLE_MASK; }
    bool IsGeometric() const { return (style & PS_TYPE_MASK) == PS_GEOMETRIC; }
};

struct FontData : GdiData {
    FontData() : GdiData(OBJ_FONT) {}
    LOGFONTA logFont{};
};

struct PaletteData : GdiData {
    PaletteData() : GdiData(OBJ_PAL) {}
    std::vector<PALETTEENTRY> entries;
};

// A bitmap: a device-dependent one is a cairo image surface of its own (monochrome ones
// hold only black and white). A DIB section of 32 bits is drawn in its own bits; one of another
// depth is drawn on a 32-bit copy that is refreshed from the bits before each operation and
// written back after it, so code that reads or writes the bits directly sees the drawing.
struct BitmapData : GdiData {
    BitmapData() : GdiData(OBJ_BITMAP) {}
    ~BitmapData() override;
    cairo_surface_t* surface = nullptr; // RGB24
    bool monochrome = false;
    std::shared_ptr<CDib> dib; // set for DIB sections
    bool dibCopy = false;      // surface is a copy of the DIB's bits
    int Width() const;
    int Height() const;
    void CopyFromDib();
    void CopyToDib();
};

// The BITMAP description of GetObject.
struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    void* bmBits;
};

struct LOGBRUSH {
    UINT lbStyle;
    COLORREF lbColor;
    HBITMAP lbBitmap; // the pattern of BS_PATTERN
};

struct LOGPEN {
    UINT lopnStyle;
    POINT lopnWidth;
    COLORREF lopnColor;
};

class CGdiObject {
public:
    CGdiObject() = default;
    virtual ~CGdiObject();
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    HGDIOBJ GetSafeHandle() const { return m_hObject; }
    explicit operator bool() const { return m_hObject != nullptr; }
    // Releases this wrapper's share; contexts that still have the object selected keep it.
    BOOL DeleteObject();
    BOOL Attach(HGDIOBJ h);
    HGDIOBJ Detach();
    DWORD GetObjectType() const { return m_hObject ? m_hObject->type : 0; }

    // The wrapper of a handle: its owner, or a wrapper made for it that lives as long as the data.
    static CGdiObject* FromHandle(const HGDIOBJ& h);

    HGDIOBJ m_hObject;

protected:
    void Adopt(HGDIOBJ h); // takes h as this wrapper's object, after releasing the old one

private:
    bool m_temporary = false;
};

class CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    BOOL CreatePen(int style, int width, COLORREF color);
    // A geometric or cosmetic pen; a geometric one may paint with a pattern brush.
    BOOL CreatePen(DWORD style, int width, const LOGBRUSH& brush);
    BOOL CreatePenIndirect(const LOGPEN& pen);
    int GetLogPen(LOGPEN* pen) const;
    const PenData* Data() const { return static_cast<const PenData*>(m_hObject.get()); }
};

class CBitmap;

class CBrush : public CGdiObject {
public:
    CBrush() = default;
    explicit CBrush(COLORREF color) { CreateSolidBrush(color); }
    BOOL CreateSolidBrush(COLORREF color);
    // Copies the bitmap's pixels: the bitmap may be changed or deleted afterwards. A
    // monochrome bitmap gives a brush coloured by the text and background colours.
    BOOL CreatePatternBrush(const CBitmap* bitmap);
    BOOL CreateBrushIndirect(const LOGBRUSH& brush);
    int GetLogBrush(LOGBRUSH* brush) const;
    const BrushData* Data() const { return static_cast<const BrushData*>(m_hObject.get()); }
};

class CFont : public CGdiObject {
public:
    BOOL CreateFontIndirect(const LOGFONTA& logFont);
    int GetLogFont(LOGFONTA* logFont) const;
    const FontData* Data() const { return static_cast<const FontData*>(m_hObject.get()); }
};

class CPalette : public CGdiObject {
public:
    BOOL CreatePalette(const std::vector<PALETTEENTRY>& entries);
    UINT GetPaletteEntries(UINT start, UINT count, PALETTEENTRY* out) const;
    UINT SetPaletteEntries(UINT start, UINT count, const PALETTEENTRY* entries);
    int GetEntryCount() const;
    const PaletteData* Data() const { return static_cast<const PaletteData*>(m_hObject.get()); }
};

class CDC;

class CBitmap : public CGdiObject {
public:
    // A bitmap of 1 plane and 1 or 32 bits per pixel; bits are word-aligned rows, top-down,
    // as device-dependent bitmaps are given (may be null: all zero).
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
    // Colour for an image or window context; monochrome for a memory context that has no
    // colour bitmap selected, as the platform does.
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    // A DIB section drawing into the DIB's own bits.
    BOOL CreateDIBSection(std::shared_ptr<CDib> dib);
    // A device-dependent bitmap compatible with dc (null: the screen) holding the DIB's
    // colours; later changes to the DIB do not reach it.
    BOOL CreateDIBitmap(CDC* dc, const CDib& dib);
    int GetBitmap(BITMAP* bm) const;
    SIZE GetSize() const;
    const BitmapData* Data() const { return static_cast<const BitmapData*>(m_hObject.get()); }
    BitmapData* Data() { return static_cast<BitmapData*>(m_hObject.get()); }
    std::shared_ptr<CDib> GetDib() const { return m_hObject ? Data()->dib : nullptr; }
};

// Stock objects live for the whole process and are never deleted.
HGDIOBJ GetStockObject(int index);
CGdiObject* GetStockGdiObject(int index);
// The class library's halftone brush: an 8 by 8 monochrome checkerboard.
CBrush* GetHalftoneBrush();

// Pixel of a colour in cairo's native 0x00RRGGBB layout.
constexpr std::uint32_t ColorToPixel(COLORREF c)
{
    return (std::uint32_t(GetRValue(c)) << 16) | (std::uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}
constexpr COLORREF PixelToColor(std::uint32_t p)
{
    return RGB(BYTE(p >> 16), BYTE(p >> 8), BYTE(p));
}
