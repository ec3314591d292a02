// Device context: targets, selected objects, attributes, clipping and the state stack.
// The drawing operations are in DCDraw.cpp.

#include "platform/drawing/DC.h"

#include "platform/images/Dib.h"

#include <cairo-pdf.h>
#include <cairo-ps.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace {

// Built once, on first use, and shared by every caller. The pointer's holder is allocated and
// never freed, so contexts destroyed while the program exits can still use the bitmap.
std::shared_ptr<BitmapData> StockBitmap()
{
    // The 1 by 1 monochrome bitmap every new memory context starts with.
    static std::shared_ptr<BitmapData>* stock = [] {
        CBitmap b;
        b.CreateBitmap(1, 1, 1, 1, nullptr);
        // Detaching takes the data away from the local wrapper, which is about to go out of scope.
        auto* d = new std::shared_ptr<BitmapData>(std::static_pointer_cast<BitmapData>(b.Detach()));
        (*d)->stock = true;
        return d;
    }();
    return *stock;
}

// The cast is unchecked, so T must match the kind of object the index names, as PenData does for
// BLACK_PEN.
template <class T> std::shared_ptr<T> StockData(int index)
{
    return std::static_pointer_cast<T>(GetStockObject(index));
}

// A bitmap lives in one memory context at a time: the context each selected bitmap is in (the
// stock bitmap, shared by every new context, is not tracked). Contexts of several threads
// share the table.
std::mutex g_selectionLock;
// The table holds bare addresses and owns nothing. An entry must go before its bitmap dies, or a
// later bitmap at the same address would seem to be selected already.
std::unordered_map<const BitmapData*, const CDC*> g_selectedInto;

// Selecting a bitmap again into the context that holds it is allowed, so only another holder
// counts. An untracked bitmap gives false, which lets the stock bitmap be in many contexts at
// once.
bool SelectedElsewhere(const BitmapData* bitmap, const CDC* dc)
{
    const std::lock_guard lock(g_selectionLock);
    const auto found = g_selectedInto.find(bitmap);
    return found != g_selectedInto.end() && found->second != dc;
}

void NoteSelection(const BitmapData* bitmap, const CDC* dc)
{
    const std::lock_guard lock(g_selectionLock);
    g_selectedInto[bitmap] = dc;
}

// Erases the entry only when it names this context, so letting go of a bitmap cannot remove the
// claim another context has on it.
void ReleaseSelection(const BitmapData* bitmap, const CDC* dc)
{
    // A context that is not a memory context has no bitmap, and DeleteDC passes its null pointer
    // here too.
    if (bitmap == nullptr)
        return;
    const std::lock_guard lock(g_selectionLock);
    const auto found = g_selectedInto.find(bitmap);
    if (found != g_selectedInto.end() && found->second == dc)
        g_selectedInto.erase(found);
}

} // namespace

// The stock objects put in by Reset let CurrentPen, CurrentBrush and CurrentLogFont dereference
// their pointers without a null check.
CDC::CDC() { Reset(); }

CDC::~CDC() { DeleteDC(); }

// Resets the drawing state but not the target. Assigning a new State also drops the bitmap
// pointer, so the bitmap's claim in g_selectedInto must be released beforehand, as DeleteDC does.
void CDC::Reset()
{
    m_state = State{};
    m_state.pen = StockData<PenData>(BLACK_PEN);
    m_state.brush = StockData<BrushData>(WHITE_BRUSH);
    m_state.font = StockData<FontData>(SYSTEM_FONT);
    m_state.palette = StockData<PaletteData>(DEFAULT_PALETTE);
    m_saved.clear();
    m_path.AbortPath();
    m_styleStep = 0;
    m_visibleValid = false;
}

// Leaves an empty context that can be given a new target; the Create functions and AttachSurface
// call it for that purpose. The result tells whether there was a target to delete.
BOOL CDC::DeleteDC()
{
    ReleaseSelection(m_state.bitmap.get(), this);
    // Nothing to write back to a DIB section: every operation already did, and the owner may
    // have changed the bits since.
    if (m_cr) {
        // The cairo context goes before its surface, so nothing can still draw when the surface is
        // finished.
        cairo_destroy(m_cr);
        m_cr = nullptr;
    }
    if (m_surface) {
        // Only CreatePrinterDC sets this flag. Finishing writes out the rest of the document, but
        // it would make a surface shared with a window or a bitmap unusable for its other holders,
        // so those only lose a reference.
        if (m_ownsSurface) {
            cairo_surface_finish(m_surface);
        }
        cairo_surface_destroy(m_surface);
        m_surface = nullptr;
    }
    bool had = m_width > 0;
    m_width = m_height = 0;
    m_image = m_memory = m_printing = m_vectorTarget = m_ownsSurface = false;
    m_deviceScale = 1.0;
    // Drops any pointer to another context, which might not live as long as this one.
    m_attrib = this;
    Reset();
    m_orphans.clear();
    return had;
}

// Takes over one reference to the surface, so a caller that only borrows it must add one first.
// Selected objects, clip and origin stay; the cairo context belongs to the old surface and is made
// anew by Cairo() when next needed.
void CDC::SetTarget(cairo_surface_t* surface, int width, int height, bool image)
{
    if (m_cr) {
        cairo_destroy(m_cr);
        m_cr = nullptr;
    }
    if (m_surface) {
        cairo_surface_destroy(m_surface);
    }
    m_surface = surface;
    m_width = width;
    m_height = height;
    m_image = image;
    // Both caches depend on the target: the cairo clip on its context, the visible region on its
    // size.
    m_crClipValid = false;
    m_visibleValid = false;
}

// A size outside 1 to 32767 is refused before DeleteDC, so the present target survives such a
// call. If cairo fails to make the surface, the context is left empty.
BOOL CDC::CreateImage(int width, int height)
{
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767) {
        return FALSE;
    }
    DeleteDC();
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return FALSE;
    }
    SetTarget(s, width, height, true);
    // A new image surface is all zeros, which is black in RGB24, so it is painted white through a
    // short-lived context that has no clip.
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    return TRUE;
}

// An image surface reports its own size and the arguments are ignored; other surfaces need a
// positive size from the caller. All checks come before DeleteDC, so a refused surface leaves the
// present target in place.
BOOL CDC::AttachSurface(cairo_surface_t* surface, int width, int height)
{
    if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        return FALSE;
    }
    bool image = cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE;
    if (image) {
        cairo_format_t f = cairo_image_surface_get_format(surface);
        // Pixels::Row addresses pixels as 32-bit words, so image formats of other widths cannot be
        // drawn on.
        if (f != CAIRO_FORMAT_RGB24 && f != CAIRO_FORMAT_ARGB32) {
            return FALSE;
        }
        width = cairo_image_surface_get_width(surface);
        height = cairo_image_surface_get_height(surface);
    } else if (width <= 0 || height <= 0) {
        return FALSE;
    }
    DeleteDC();
    SetTarget(cairo_surface_reference(surface), width, height, image);
    return TRUE;
}

// DeleteDC is not called here, because it would reset the state and the saved levels that have to
// carry over to the new image.
void CDC::MoveToImage(cairo_surface_t* image)
{
    SetTarget(cairo_surface_reference(image), cairo_image_surface_get_width(image),
              cairo_image_surface_get_height(image), true);
}

BOOL CDC::CreatePrinterDC(const std::string& path, PrintFormat format, int width, int height, int dpi)
{
    if (width <= 0 || height <= 0 || dpi <= 0) {
        return FALSE;
    }
    DeleteDC();
    // Cairo measures PDF and PostScript pages in points, 72 to the inch. At 600 dpi the scale is
    // 0.12, so a page 4960 pixels wide becomes 595.2 points wide.
    double scale = 72.0 / dpi;
    cairo_surface_t* s = format == PrintFormat::Pdf
                             ? cairo_pdf_surface_create(path.c_str(), width * scale, height * scale)
                             : cairo_ps_surface_create(path.c_str(), width * scale, height * scale);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return FALSE;
    }
    SetTarget(s, width, height, false);
    // These are set after DeleteDC, which puts the scale back to 1 and clears the flags.
    m_deviceScale = scale;
    m_printing = true;
    m_ownsSurface = true;
    m_dpi = dpi;
    return TRUE;
}

// Only the resolution is taken from ref. The colour depth is that of the selected bitmap, so the
// context is monochrome until another bitmap is selected.
BOOL CDC::CreateCompatibleDC(CDC* ref)
{
    DeleteDC();
    m_memory = true;
    if (ref) {
        m_dpi = ref->m_dpi;
    }
    // DeleteDC has left no surface, so BindBitmap cannot take its early return and does set the
    // target.
    BindBitmap(StockBitmap());
    return TRUE;
}

// The vector flag is tested first, so it decides even for a memory context.
DWORD CDC::GetObjectType() const
{
    if (m_vectorTarget) {
        return OBJ_ENHMETADC;
    }
    return m_memory ? OBJ_MEMDC : OBJ_DC;
}

int CDC::GetDeviceCaps(int index) const
{
    switch (index) {
    case TECHNOLOGY:
        return m_printing ? DT_RASPRINTER : DT_RASDISPLAY;
    case HORZRES:
        return m_width;
    case VERTRES:
        return m_height;
    case HORZSIZE:
        // Converts pixels to millimetres at 25.4 to the inch: 1920 pixels at 96 dpi give 508.
        return int(std::lround(m_width * 25.4 / m_dpi));
    case VERTSIZE:
        return int(std::lround(m_height * 25.4 / m_dpi));
    case BITSPIXEL:
        return IsMonochrome() ? 1 : 32;
    case PLANES:
        return 1;
    case NUMCOLORS:
        return -1;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return m_dpi;
    case SIZEPALETTE:
        return 0;
    default:
        return 0;
    }
}

// The output surface already exists from CreatePrinterDC, so starting a document only checks that
// there is a target.
int CDC::StartDoc(const char*) { return m_surface ? 1 : -1; }

int CDC::EndDoc()
{
    if (!m_surface) {
        return -1;
    }
    // The cairo context is dropped first, because finishing the surface ends all drawing on it.
    // The surface itself stays referenced until DeleteDC, where finishing it a second time has no
    // effect.
    if (m_cr) {
        cairo_destroy(m_cr);
        m_cr = nullptr;
        m_crClipValid = false;
    }
    cairo_surface_finish(m_surface);
    return 1;
}

int CDC::StartPage() { return m_surface ? 1 : -1; }

int CDC::EndPage()
{
    if (!m_surface) {
        return -1;
    }
    // Showing the page emits it and begins an empty one. An image has no pages, so its pixels are
    // left as they are.
    if (!m_image) {
        cairo_show_page(Cairo());
    }
    return 1;
}

// --- Selected objects ------------------------------------------------------------------

HGDIOBJ CDC::Select(const HGDIOBJ& object)
{
    // The object's type tag picks the slot, and the unchecked casts below rely on it. The result
    // is the object that was in that slot, or null when nothing was selected.
    if (!object) {
        return nullptr;
    }
    HGDIOBJ previous;
    switch (object->type) {
    case OBJ_PEN:
    case OBJ_EXTPEN:
        previous = m_state.pen;
        m_state.pen = std::static_pointer_cast<PenData>(object);
        // A new pen begins its dash pattern from the start.
        m_styleStep = 0;
        break;
    case OBJ_BRUSH:
        previous = m_state.brush;
        m_state.brush = std::static_pointer_cast<BrushData>(object);
        break;
    case OBJ_FONT:
        previous = m_state.font;
        m_state.font = std::static_pointer_cast<FontData>(object);
        break;
    case OBJ_BITMAP: {
        // Only memory contexts take bitmaps, and a bitmap lives in one context at a time.
        if (!m_memory) {
            return nullptr;
        }
        if (SelectedElsewhere(static_cast<const BitmapData*>(object.get()), this)) {
            return nullptr;
        }
        previous = m_state.bitmap;
        BindBitmap(std::static_pointer_cast<BitmapData>(object));
        break;
    }
    case OBJ_PAL:
        previous = m_state.palette;
        m_state.palette = std::static_pointer_cast<PaletteData>(object);
        break;
    default:
        return nullptr;
    }
    // An object with an owner is kept by its wrapper and a stock object needs no keeping; only the
    // rest go into m_orphans. The search stops an object that is swapped in and out repeatedly
    // from being added each time.
    if (previous && !previous->owner && !previous->stock &&
        std::find(m_orphans.begin(), m_orphans.end(), previous) == m_orphans.end()) {
        m_orphans.push_back(previous);
    }
    return previous;
}

HGDIOBJ CDC::SelectObject(const HGDIOBJ& object) { return Select(object); }

// Select returns the former content of the same slot, so a pen comes back for a pen and the
// downcast holds. The overloads for brushes, fonts, bitmaps and palettes rest on the same rule.
CPen* CDC::SelectObject(CPen* pen)
{
    if (!pen || !pen->GetSafeHandle()) {
        return nullptr;
    }
    return static_cast<CPen*>(CGdiObject::FromHandle(Select(pen->GetSafeHandle())));
}

CBrush* CDC::SelectObject(CBrush* brush)
{
    if (!brush || !brush->GetSafeHandle()) {
        return nullptr;
    }
    return static_cast<CBrush*>(CGdiObject::FromHandle(Select(brush->GetSafeHandle())));
}

CFont* CDC::SelectObject(CFont* font)
{
    if (!font || !font->GetSafeHandle()) {
        return nullptr;
    }
    return static_cast<CFont*>(CGdiObject::FromHandle(Select(font->GetSafeHandle())));
}

CBitmap* CDC::SelectObject(CBitmap* bitmap)
{
    if (!bitmap || !bitmap->GetSafeHandle()) {
        return nullptr;
    }
    return static_cast<CBitmap*>(CGdiObject::FromHandle(Select(bitmap->GetSafeHandle())));
}

// The result has the base type because the index, known only at run time, decides which slot is
// changed.
CGdiObject* CDC::SelectStockObject(int index)
{
    HGDIOBJ h = GetStockObject(index);
    if (!h) {
        return nullptr;
    }
    return CGdiObject::FromHandle(Select(h));
}

CPalette* CDC::SelectPalette(CPalette* palette, BOOL)
{
    if (!palette || !palette->GetSafeHandle()) {
        return nullptr;
    }
    return static_cast<CPalette*>(CGdiObject::FromHandle(Select(palette->GetSafeHandle())));
}

// There is no device palette to load: ResolveColor looks palette colours up in the selected
// palette when they are used.
UINT CDC::RealizePalette() { return 0; }

CPen* CDC::GetCurrentPen() const { return static_cast<CPen*>(CGdiObject::FromHandle(m_state.pen)); }
CBrush* CDC::GetCurrentBrush() const { return static_cast<CBrush*>(CGdiObject::FromHandle(m_state.brush)); }
CFont* CDC::GetCurrentFont() const { return static_cast<CFont*>(CGdiObject::FromHandle(m_state.font)); }
CBitmap* CDC::GetCurrentBitmap() const
{
    return static_cast<CBitmap*>(CGdiObject::FromHandle(m_state.bitmap));
}
CPalette* CDC::GetCurrentPalette() const
{
    return static_cast<CPalette*>(CGdiObject::FromHandle(m_state.palette));
}

// The bitmap must not be null. Binding the one already bound is skipped, but only while there is a
// surface, since a context without one still needs its target set.
void CDC::BindBitmap(const std::shared_ptr<BitmapData>& bitmap)
{
    if (m_state.bitmap == bitmap && m_surface) {
        return;
    }
    // The old claim is released while m_state still names the old bitmap; after the next line it
    // could no longer be found.
    ReleaseSelection(m_state.bitmap.get(), this);
    m_state.bitmap = bitmap;
    if (!bitmap->stock) {
        NoteSelection(bitmap.get(), this);
    }
    // SetTarget consumes the reference added here, and the bitmap keeps its own.
    SetTarget(cairo_surface_reference(bitmap->surface), bitmap->Width(), bitmap->Height(), true);
}

UINT CDC::GetDIBColorTable(UINT start, UINT count, RGBQUAD* colors) const
{
    // Only a DIB section has a colour table; for other bitmaps, or with none selected, no entries
    // are read.
    if (!m_state.bitmap || !m_state.bitmap->dib || !colors) {
        return 0;
    }
    return m_state.bitmap->dib->GetColorTable(start, count, colors);
}

UINT CDC::SetDIBColorTable(UINT start, UINT count, const RGBQUAD* colors)
{
    if (!m_state.bitmap || !m_state.bitmap->dib || !colors) {
        return 0;
    }
    UINT n = m_state.bitmap->dib->SetColorTable(start, count, colors);
    // The pixels keep their indexes and so change colour.
    m_state.bitmap->CopyFromDib();
    return n;
}

bool CDC::IsMonochrome() const { return m_state.bitmap && m_state.bitmap->monochrome; }

// --- Attributes ------------------------------------------------------------------------

int CDC::SetBkMode(int mode)
{
    // An unknown mode changes nothing and returns 0. The valid modes are 1 and 2, so 0 cannot be
    // mistaken for a previous mode.
    if (mode != OPAQUE && mode != TRANSPARENT) {
        return 0;
    }
    return std::exchange(m_state.bkMode, mode);
}

// The colour is stored unresolved, so a palette reference follows whichever palette is selected
// when drawing takes place.
COLORREF CDC::SetBkColor(COLORREF color) { return std::exchange(m_state.bkColor, color); }
COLORREF CDC::SetTextColor(COLORREF color) { return std::exchange(m_state.textColor, color); }
UINT CDC::SetTextAlign(UINT flags) { return std::exchange(m_state.textAlign, flags); }

int CDC::SetArcDirection(int direction)
{
    if (direction != AD_COUNTERCLOCKWISE && direction != AD_CLOCKWISE) {
        return 0;
    }
    return std::exchange(m_state.arcDirection, direction);
}

int CDC::SetROP2(int rop)
{
    // The operation codes run without gaps from 1 to 16, so a range check is enough and 0 is free
    // to report failure.
    if (rop < R2_BLACK || rop > R2_WHITE) {
        return 0;
    }
    return std::exchange(m_state.rop2, rop);
}

int CDC::SetPolyFillMode(int mode)
{
    if (mode != ALTERNATE && mode != WINDING) {
        return 0;
    }
    return std::exchange(m_state.polyFillMode, mode);
}

POINT CDC::SetBrushOrg(int x, int y) { return std::exchange(m_state.brushOrg, POINT{x, y}); }

int CDC::SetStretchBltMode(int mode) { return mode > 0 ? 3 : 0; }

// Moves only the origin. The clip and the current position are kept in device units and stay where
// they are on the target.
POINT CDC::SetViewportOrg(int x, int y) { return std::exchange(m_state.viewportOrg, POINT{x, y}); }

POINT CDC::OffsetViewportOrg(int dx, int dy)
{
    POINT old = m_state.viewportOrg;
    m_state.viewportOrg = {old.x + dx, old.y + dy};
    return old;
}

COLORREF CDC::ResolveColor(COLORREF color) const
{
    // The flag marks a palette index: 0x01000003 means entry 3, which is black if the palette has
    // three entries or fewer.
    if (color & 0x01000000) {
        const auto& e = m_state.palette->entries;
        size_t n = color & 0xFFFF;
        if (n >= e.size()) {
            return RGB(0, 0, 0);
        }
        return RGB(e[n].peRed, e[n].peGreen, e[n].peBlue);
    }
    // Whatever else the high byte holds is dropped, leaving plain red, green and blue.
    return color & 0x00FFFFFF;
}

// A COLORREF has red in its lowest byte, while ARGB wants it above green and blue. RGB(255, 0, 0)
// with alpha 128 becomes 0x80FF0000.
std::uint32_t CDC::TextArgb(COLORREF color, BYTE alpha) const
{
    const COLORREF c = ResolveColor(color);
    return (std::uint32_t(alpha) << 24) | (std::uint32_t(GetRValue(c)) << 16) | (std::uint32_t(GetGValue(c)) << 8) |
           GetBValue(c);
}

std::uint32_t CDC::PixelOf(COLORREF color) const
{
    std::uint32_t p = ColorToPixel(ResolveColor(color));
    if (IsMonochrome()) {
        int luma = (int(GetRValue(color)) * 30 + int(GetGValue(color)) * 59 + int(GetBValue(color)) * 11) / 100;
        p = luma >= 128 ? 0xFFFFFF : 0;
    }
    return p;
}

// --- Current position ------------------------------------------------------------------

POINT CDC::MoveTo(int x, int y)
{
    // Read before the move, which overwrites the position.
    POINT previous = GetCurrentPosition();
    MoveToEx(x, y, nullptr);
    return previous;
}

BOOL CDC::MoveToEx(int x, int y, POINT* previous)
{
    if (previous) {
        *previous = GetCurrentPosition();
    }
    m_state.position = ToDevice(x, y);
    // Lines after a move are not connected to those before it, so a styled pen starts its pattern
    // again.
    m_styleStep = 0;
    if (Recording()) {
        m_path.MoveTo(m_state.position);
    }
    return TRUE;
}

// The position is stored in device units and converted back with the present origin. After
// MoveTo(10, 0) at origin 0, setting the origin's x to 5 makes the answer 5.
POINT CDC::GetCurrentPosition() const
{
    const CDC* a = m_attrib;
    return {a->m_state.position.x - a->m_state.viewportOrg.x, a->m_state.position.y - a->m_state.viewportOrg.y};
}

BOOL CDC::GetCurrentPositionEx(POINT* p) const
{
    if (!p) {
        return FALSE;
    }
    *p = GetCurrentPosition();
    return TRUE;
}

// --- Clipping --------------------------------------------------------------------------

void CDC::ClipChanged()
{
    // Must run after any change to the clip or hasClip. Otherwise cairo would go on drawing
    // through the old clip, and the cached visible region would be out of date.
    m_crClipValid = false;
    m_visibleValid = false;
}

// Computed when first asked for and cached until the clip or the target changes. The reference is
// to the cache itself, so a caller that needs the region beyond such a change must copy it.
const CRgn& CDC::VisibleRegion() const
{
    if (!m_visibleValid) {
        m_visible.CreateRectRgn(0, 0, m_width, m_height);
        if (m_state.hasClip) {
            m_visible.CombineRgn(&m_visible, &m_state.clip, RGN_AND);
        }
        m_visibleValid = true;
    }
    return m_visible;
}

int CDC::GetClipBox(RECT* r) const
{
    if (!r) {
        return RGN_ERROR;
    }
    int kind = VisibleRegion().GetRgnBox(r);
    // The region is in device units, the answer in logical ones: a left edge at device 100 with
    // the origin at 20 becomes 80.
    r->left -= m_state.viewportOrg.x;
    r->right -= m_state.viewportOrg.x;
    r->top -= m_state.viewportOrg.y;
    r->bottom -= m_state.viewportOrg.y;
    return kind;
}

// Without a clip the whole rectangular surface is visible, hence the fixed answer for null.
int CDC::SelectClipRgn(const CRgn* region)
{
    if (!region) {
        m_state.hasClip = false;
        m_state.clip.DeleteObject();
        ClipChanged();
        return SIMPLEREGION;
    }
    return ExtSelectClipRgn(region, RGN_COPY);
}

int CDC::ExtSelectClipRgn(const CRgn* region, int mode)
{
    if (mode == RGN_COPY) {
        // An absent region removes the clip. SelectClipRgn calls back here only with a region that
        // is not null, so the two functions cannot call each other endlessly.
        if (!region || !region->IsCreated()) {
            return SelectClipRgn(nullptr);
        }
        m_state.clip.CopyRgn(region);
    } else {
        if (!region || !region->IsCreated() || mode < RGN_AND || mode > RGN_DIFF) {
            return RGN_ERROR;
        }
        if (!m_state.hasClip) {
            // No clip means the whole surface.
            m_state.clip.CreateRectRgn(0, 0, m_width, m_height);
        }
        m_state.clip.CombineRgn(&m_state.clip, region, mode);
    }
    m_state.hasClip = true;
    ClipChanged();
    // The kind is that of the visible area, so a clip lying wholly off the target is reported as
    // empty.
    return VisibleRegion().GetKind();
}

int CDC::GetClipRgn(CRgn* region) const
{
    if (!m_state.hasClip) {
        return 0;
    }
    if (region) {
        region->CopyRgn(&m_state.clip);
    }
    return 1;
}

int CDC::IntersectClipRect(int left, int top, int right, int bottom)
{
    // The rectangle comes in logical units but clips are kept in device units, so the corners are
    // converted before combining.
    POINT a = ToDevice(left, top), b = ToDevice(right, bottom);
    CRgn r;
    r.CreateRectRgn(a.x, a.y, b.x, b.y);
    return ExtSelectClipRgn(&r, RGN_AND);
}

int CDC::ExcludeClipRect(int left, int top, int right, int bottom)
{
    POINT a = ToDevice(left, top), b = ToDevice(right, bottom);
    CRgn r;
    r.CreateRectRgn(a.x, a.y, b.x, b.y);
    return ExtSelectClipRgn(&r, RGN_DIFF);
}

int CDC::OffsetClipRgn(int dx, int dy)
{
    // With no clip there is nothing to move, and the kind of the whole surface is returned. The
    // offsets are distances, so the viewport origin plays no part.
    if (m_state.hasClip) {
        if (m_state.clip.OffsetRgn(dx, dy) == RGN_ERROR) {
            return RGN_ERROR;
        }
        ClipChanged();
    }
    return VisibleRegion().GetKind();
}

BOOL CDC::RectVisible(const RECT& r) const
{
    POINT a = ToDevice(r.left, r.top), b = ToDevice(r.right, r.bottom);
    return VisibleRegion().RectInRegion(RECT{a.x, a.y, b.x, b.y});
}

BOOL CDC::PtVisible(int x, int y) const
{
    POINT p = ToDevice(x, y);
    return VisibleRegion().PtInRegion(p.x, p.y);
}

void CDC::ApplyClip(cairo_t* cr) const
{
    // cairo_clip can only narrow the clip in force, so the old one has to be removed before a
    // larger area can be set.
    cairo_reset_clip(cr);
    cairo_new_path(cr);
    const CRgn& v = VisibleRegion();
    cairo_save(cr);
    cairo_identity_matrix(cr);
    // Scales device pixels to surface units while the rectangles are added: at 600 dpi a width of
    // 100 pixels becomes 12 points. The path is not part of what cairo_save keeps, so the
    // rectangles outlast the restore.
    cairo_scale(cr, m_deviceScale, m_deviceScale);
    for (const RECT& r : v.GetRects()) {
        cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    }
    cairo_restore(cr);
    // An empty region adds no rectangles, so one without area is put in and the clip lets nothing
    // through.
    if (v.IsEmpty()) {
        cairo_rectangle(cr, 0, 0, 0, 0);
    }
    cairo_clip(cr);
}

// Needs a surface. The context is created and clipped only when asked for; it remains the property
// of this object, so a caller that wants to keep it must take a reference.
cairo_t* CDC::Cairo()
{
    if (!m_cr) {
        m_cr = cairo_create(m_surface);
        m_crClipValid = false;
    }
    if (!m_crClipValid) {
        // cairo_scale multiplies the matrix in force. Without this reset, refreshing the clip at a
        // scale of 0.12 would leave 0.0144.
        cairo_identity_matrix(m_cr);
        ApplyClip(m_cr);
        cairo_scale(m_cr, m_deviceScale, m_deviceScale);
        m_crClipValid = true;
    }
    return m_cr;
}

// --- State stack -----------------------------------------------------------------------

int CDC::SaveDC()
{
    // The level returned is the depth after the push, so the first save answers 1, and 0 never
    // names a level.
    m_saved.push_back(m_state);
    return int(m_saved.size());
}

BOOL CDC::RestoreDC(int savedDC)
{
    int n = int(m_saved.size());
    // Counts negative values back from the top: with three saved states, -1 gives level 3 and -3
    // gives level 1. An argument of 0 falls below 1 and is refused.
    int level = savedDC < 0 ? n + 1 + savedDC : savedDC;
    if (level < 1 || level > n) {
        return FALSE;
    }
    State s = std::move(m_saved[size_t(level - 1)]);
    // Discards the restored level and all those saved after it; the state was moved out first
    // because it goes as well.
    m_saved.resize(size_t(level - 1));
    // The bitmap is bound before the state is replaced, because BindBitmap finds the bitmap to
    // release through m_state.
    if (s.bitmap && s.bitmap != m_state.bitmap) {
        BindBitmap(s.bitmap);
    }
    m_state = std::move(s);
    m_styleStep = 0;
    ClipChanged();
    return TRUE;
}

// --- Text ------------------------------------------------------------------------------

BOOL CDC::TextOut(int x, int y, const char* bytes, int count)
{
    if (!bytes || count < 0)
        return FALSE;
    // The text is taken by length, so it needs no terminating zero.
    return TextOutUtf8(x, y, ::ToUtf8(std::string_view(bytes, size_t(count))));
}

BOOL CDC::TextOutUtf8(int x, int y, std::string_view utf8)
{
    if (!m_surface) {
        return FALSE;
    }
    TextOutState st;
    st.align = m_state.textAlign;
    st.textColor = ResolveColor(m_state.textColor);
    st.bkColor = ResolveColor(m_state.bkColor);
    st.opaque = m_state.bkMode == OPAQUE;
    const POINT d = ToDevice(x, y);
    // Worked on as a copy in device units. The engine is given it only when TA_UPDATECP is set;
    // otherwise it is stored back unchanged.
    POINT position = m_state.position;
    {
        // The end of this block closes the scope, which flushes the text into the target and
        // writes it back to a DIB.
        CairoScope cr(*this);
        CFontEngine::Shared().TextOutUtf8(cr, m_state.font->logFont, d.x, d.y, utf8, st,
                                          (st.align & TA_UPDATECP) ? &position : nullptr);
    }
    m_state.position = position;
    return TRUE;
}

double CDC::TextOutScaled(double x, double y, const LOGFONTA& lf, double scale, double degrees, const char* bytes,
                          int count, COLORREF color, BYTE alpha)
{
    if (!bytes || count < 0 || !m_surface)
        return 0;
    CairoScope cr(*this);
    // The origin is added by hand because ToDevice takes whole numbers and would lose the
    // fractions of x and y.
    return CFontEngine::Shared().DrawLinearUtf8(cr, lf, scale, x + m_state.viewportOrg.x, y + m_state.viewportOrg.y,
                                                degrees, ::ToUtf8(std::string_view(bytes, size_t(count))),
                                                TextArgb(color, alpha));
}

void CDC::TextOutShaped(std::span<const ShapedTextOut> runs, double scale, double degrees, BYTE alpha)
{
    if (!m_surface || runs.empty())
        return;
    // One scope serves all runs, so the copying from and to a DIB and the damage are handled once,
    // not for each run. Each run's text pointer must be set, as it is dereferenced unchecked.
    CairoScope cr(*this);
    CFontEngine& engine = CFontEngine::Shared();
    for (const ShapedTextOut& run : runs)
        engine.DrawShaped(cr, *run.text, scale, run.x + m_state.viewportOrg.x, run.y + m_state.viewportOrg.y,
                          degrees, TextArgb(run.color, alpha));
}

SIZE CDC::GetTextExtent(const char* bytes, int count) const
{
    if (!bytes || count <= 0) {
        return {0, 0};
    }
    return CFontEngine::Shared().GetTextExtent(m_attrib->m_state.font->logFont, bytes, count);
}

SIZE CDC::GetTextExtentUtf8(std::string_view utf8) const
{
    return CFontEngine::Shared().GetTextExtentUtf8(m_attrib->m_state.font->logFont, utf8);
}

BOOL CDC::GetTextExtentPoint32(const char* bytes, int count, SIZE* size) const
{
    // Null text is accepted when the count is zero or less, and measures as 0 by 0.
    if (!size || (!bytes && count > 0)) {
        return FALSE;
    }
    *size = GetTextExtent(bytes, count);
    return TRUE;
}

BOOL CDC::GetTextMetrics(TEXTMETRICA* metrics) const
{
    if (!metrics) {
        return FALSE;
    }
    *metrics = CFontEngine::Shared().GetTextMetrics(m_attrib->m_state.font->logFont);
    return TRUE;
}

// --- Cairo and pixel access ------------------------------------------------------------

CDC::CairoScope::CairoScope(CDC& dc) : m_dc(dc), m_cr(nullptr)
{
    if (!dc.m_surface) {
        // A context on nothing: draw into a throw-away surface.
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
        m_cr = cairo_create(s);
        // The cairo context holds its own reference, so the surface lives until the destructor
        // destroys the context.
        cairo_surface_destroy(s);
        return;
    }
    dc.SyncFromDib();
    // The extra reference keeps the cairo context alive until the scope ends, even if the device
    // context drops its own meanwhile.
    m_cr = cairo_reference(dc.Cairo());
    cairo_save(m_cr);
    // The context's own aliased drawing leaves its settings behind; start from cairo's defaults.
    cairo_new_path(m_cr);
    cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_DEFAULT);
    cairo_set_operator(m_cr, CAIRO_OPERATOR_OVER);
    cairo_set_source_rgb(m_cr, 0, 0, 0);
    cairo_set_line_width(m_cr, 2.0);
    cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_MITER);
    cairo_set_fill_rule(m_cr, CAIRO_FILL_RULE_WINDING);
}

CDC::CairoScope::~CairoScope()
{
    if (m_dc.m_surface) {
        // The scope does not know what was drawn, so the bounds of the whole visible area count as
        // changed.
        RECT box{};
        m_dc.VisibleRegion().GetRgnBox(&box);
        m_dc.AddDamage(box);
        cairo_restore(m_cr);
        // Pending drawing must have reached the pixels before they are copied to the DIB.
        cairo_surface_flush(cairo_get_target(m_cr));
        m_dc.SyncToDib();
    }
    cairo_destroy(m_cr);
}

// For anything but an image target the result has null data, which callers must check before using
// Row. After writing to the pixels they must call UnlockPixels.
CDC::Pixels CDC::LockPixels() const
{
    Pixels px;
    if (!m_image || !m_surface) {
        return px;
    }
    SyncFromDib();
    cairo_surface_t* s = m_surface;
    cairo_surface_flush(s);
    px.data = cairo_image_surface_get_data(s);
    px.stride = cairo_image_surface_get_stride(s);
    px.width = cairo_image_surface_get_width(s);
    px.height = cairo_image_surface_get_height(s);
    return px;
}

// Keeps one bounding rectangle, cut to the target. Adding (90, 90, 100, 100) to (0, 0, 10, 10)
// gives (0, 0, 100, 100), which includes untouched pixels in between.
void CDC::AddDamage(const RECT& r)
{
    RECT c{std::max<LONG>(r.left, 0), std::max<LONG>(r.top, 0), std::min<LONG>(r.right, m_width),
           std::min<LONG>(r.bottom, m_height)};
    if (c.left >= c.right || c.top >= c.bottom) {
        return;
    }
    // Empty damage is replaced, not joined; its zeros would otherwise stretch the result to the
    // top-left corner.
    if (m_damage.left >= m_damage.right || m_damage.top >= m_damage.bottom) {
        m_damage = c;
        return;
    }
    m_damage = {std::min(m_damage.left, c.left), std::min(m_damage.top, c.top), std::max(m_damage.right, c.right),
                std::max(m_damage.bottom, c.bottom)};
}

RECT CDC::TakeDamage() { return std::exchange(m_damage, RECT{0, 0, 0, 0}); }

void CDC::UnlockPixels(const RECT* dirty)
{
    if (!m_image || !m_surface) {
        return;
    }
    // Without a rectangle the whole image counts as changed.
    AddDamage(dirty ? *dirty : RECT{0, 0, m_width, m_height});
    cairo_surface_t* s = m_surface;
    // Cairo has to be told of pixels written directly, as it may otherwise go on using what it had
    // kept of the old ones.
    if (dirty) {
        cairo_surface_mark_dirty_rectangle(s, dirty->left, dirty->top, dirty->right - dirty->left,
                                           dirty->bottom - dirty->top);
    } else {
        cairo_surface_mark_dirty(s);
    }
    SyncToDib();
}

// A DIB of a depth other than 32 bits is drawn on a 32-bit copy: the copy is refreshed from
// the DIB's bits before each operation and written back after it, so callers that read or
// write the bits directly between operations see and are seen by the drawing.
void CDC::SyncFromDib() const
{
    // Only a context with a selected bitmap has anything to synchronise; for images and attached
    // surfaces this does nothing.
    if (m_state.bitmap) {
        m_state.bitmap->CopyFromDib();
    }
}

void CDC::SyncToDib() const
{
    if (m_state.bitmap) {
        m_state.bitmap->CopyToDib();
    }
}
