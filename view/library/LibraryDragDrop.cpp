/*
 * Carries a library item between windows of one process through a wxWidgets drag.
 * StartLibraryItemDrag parks the item in a map and sends only its token as text;
 * CLibraryDropTarget::OnData reads the text back, takes the item out of the map and passes it to
 * the window's handler. The map also tells how the drag ended: a token still there means that
 * nobody took the item. The source window is remembered during the drag so that its own target can
 * refuse it. File drops share the target but bypass the map.
 */
#include "view/library/LibraryDragDrop.h"

#include "library/LibraryItem.h"
#include "view/library/LibraryItemDragger.h"
#include "view/ViewHost.h"
#include "platform/drawing/Graphics.h"

#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/window.h>

#include <algorithm>
#include <map>

namespace {

constexpr int kDragMax = 144;
constexpr int kDragMin = 16;
constexpr double kDragAlpha = 0.67;

std::map<std::uint64_t, std::unique_ptr<CLibraryItem>>& KeptItems()
{
    static std::map<std::uint64_t, std::unique_ptr<CLibraryItem>> items;
    return items;
}

wxWindow*& CurrentSource()
{
    static wxWindow* source = nullptr;
    return source;
}

// The drag picture: the item's picture at two thirds opacity with a small arrow badge at the
// bottom left, as an icon for the drag.
wxIcon MakeDragIcon(CLibraryItem& item)
{
    const CGpBitmap* thumbnail = item.m_thumbnail ? item.m_thumbnail.get() : item.GetThumbnail();
    const int w = item.m_imageRect.right - item.m_imageRect.left;
    const int h = item.m_imageRect.bottom - item.m_imageRect.top;
    const int tw = thumbnail ? thumbnail->Width() : 0;
    const int th = thumbnail ? thumbnail->Height() : 0;
    // The size the item has in the grid wins; the thumbnail's own pixels stand in for a width or
    // height that is not positive.
    const LibraryDragPicture layout = LayoutLibraryDragPicture(w > 0 ? w : tw, h > 0 ? h : th);
    CGpBitmap picture(layout.width, layout.height);
    {
        CGraphics g(picture.Surface());
        g.SetInterpolationMode(InterpolationMode::HighQuality);
        const RECT& r = layout.image;
        // A long, thin picture can scale to no height: 1440 x 1 gives a 144 x 16 frame with an
        // empty image rectangle, and only the badge is drawn.
        if (tw > 0 && th > 0 && r.right > r.left && r.bottom > r.top) {
            CGpImageAttributes faded;
            ColorMatrix matrix{};
            // Identity except for the alpha entry, so the colours stay and only the opacity falls.
            for (int i = 0; i < 5; ++i)
                matrix.m[i][i] = 1.0f;
            matrix.m[3][3] = float(kDragAlpha);
            faded.SetColorMatrix(matrix);
            g.DrawImage(*thumbnail, GpRectF{float(r.left), float(r.top), float(r.right - r.left), float(r.bottom - r.top)},
                        0, 0, float(tw), float(th), &faded);
        }
        // The badge: a white square with a dark frame and an arrow pointing up and right.
        const float by = float(layout.height - kDragMin);
        g.FillRectangle(CGpSolidBrush(0xFFFFFFFF), 0, by, 16, 16);
        const CGpPen ink(0xFF202020, 1.5f);
        const GpPointF frame[4] = {{0.5f, by + 0.5f}, {15.5f, by + 0.5f}, {15.5f, by + 15.5f}, {0.5f, by + 15.5f}};
        g.DrawPolygon(ink, frame, 4);
        g.DrawLine(ink, 4, by + 12, 11, by + 5);
        g.DrawLine(ink, 6, by + 5, 11, by + 5);
        g.DrawLine(ink, 11, by + 5, 11, by + 10);
    }
    // Cairo may hold drawing back, so a flush is needed before the pixels are read directly. The
    // block above has ended the graphics object by then.
    cairo_surface_flush(picture.Surface());
    wxImage image(layout.width, layout.height);
    image.InitAlpha();
    const unsigned char* data = cairo_image_surface_get_data(picture.Surface());
    const int stride = cairo_image_surface_get_stride(picture.Surface());
    for (int y = 0; y < layout.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < layout.width; ++x) {
            const std::uint32_t p = row[x];
            // Each pixel is a native 32-bit word with alpha in the top byte. wxImage wants plain
            // colours, so the multiplication is undone: alpha 128 with a stored 64 gives 64 * 255
            // / 128 = 127.
            const int a = int(p >> 24);
            // Cairo keeps the colours multiplied by alpha.
            auto channel = [a](std::uint32_t c) { return a == 0 ? 0 : int(std::min<std::uint32_t>(255, c * 255 / a)); };
            image.SetRGB(x, y, channel((p >> 16) & 0xFF), channel((p >> 8) & 0xFF), channel(p & 0xFF));
            image.SetAlpha(x, y, static_cast<unsigned char>(a));
        }
    }
    wxIcon icon;
    icon.CopyFromBitmap(wxBitmap(image));
    return icon;
}

} // namespace

std::uint64_t CLibraryDragItems::Keep(std::unique_ptr<CLibraryItem> item)
{
    static std::uint64_t next = 0;
    const std::uint64_t token = ++next;
    KeptItems()[token] = std::move(item);
    return token;
}

std::unique_ptr<CLibraryItem> CLibraryDragItems::Take(std::uint64_t token)
{
    auto found = KeptItems().find(token);
    if (found == KeptItems().end())
        return nullptr;
    // Moved out before the erase, which would otherwise delete the item with its entry. A second
    // Take of the same token finds nothing.
    std::unique_ptr<CLibraryItem> item = std::move(found->second);
    KeptItems().erase(found);
    return item;
}

void CLibraryDragItems::Discard(std::uint64_t token)
{
    Take(token).reset();
}

LibraryDragPicture LayoutLibraryDragPicture(int w, int h)
{
    LibraryDragPicture picture;
    if (w <= 0 || h <= 0)
        return picture;
    // One scale for both sides keeps the proportions, and the 1.0 stops small pictures from
    // growing. For 288 x 144 it is 0.5: the drag picture is 144 x 72 and the image in it 126 x 63
    // at (9, 4).
    const double s = std::min({double(kDragMax) / w, double(kDragMax) / h, 1.0});
    picture.width = std::max(kDragMin, int(w * s));
    picture.height = std::max(kDragMin, int(h * s));
    // Taken from the scaled size, not from the one raised to 16: an 8 x 8 picture is drawn 7 x 7
    // at (4, 4) in a 16 x 16 frame.
    const int dw = int(w * s * 0.875);
    const int dh = int(h * s * 0.875);
    const int x = (picture.width - dw) / 2;
    const int y = (picture.height - dh) / 2;
    picture.image = RECT{x, y, x + dw, y + dh};
    return picture;
}

wxWindow* LibraryDragSourceWindow()
{
    return CurrentSource();
}

bool StartLibraryItemDrag(wxWindow* source, std::unique_ptr<CLibraryItem> item)
{
    if (item == nullptr)
        return false;
    // The picture needs the item, so it is made before Keep takes the item away.
    const wxIcon icon = MakeDragIcon(*item);
    const std::uint64_t token = CLibraryDragItems::Keep(std::move(item));
    const std::string payload = MakeLibraryDragPayload(token);
    wxCustomDataObject data{wxDataFormat(kLibraryItemFormat)};
    data.SetData(payload.size(), payload.data());
    wxDropSource drag(data, source, icon, icon, icon);
    CurrentSource() = source;
    // An exception must not skip the lines below, or the source would stay set and the item would
    // stay in the map.
    try {
        drag.DoDragDrop(wxDrag_AllowMove);
    } catch (...) {
    }
    CurrentSource() = nullptr;
    // Taken by a drop, or deleted now.
    const bool taken = CLibraryDragItems::Take(token) == nullptr;
    return taken;
}

void InstallLibraryItemDragger()
{
    // The drawing's window is the view's host.
    class CWindowDragger : public ILibraryItemDragger {
    public:
        bool Drag(CViewHost& host, std::unique_ptr<CLibraryItem> item, POINT) override
        {
            // A host that is no wxWindow gives null; the item is then not moved on and is deleted
            // with the parameter.
            auto* window = dynamic_cast<wxWindow*>(&host);
            return window != nullptr && StartLibraryItemDrag(window, std::move(item));
        }
    };
    static CWindowDragger dragger;
    SetLibraryItemDragger(&dragger);
}

// The composite owns both data objects and the base class owns the composite, so the raw pointers
// are never deleted here. The file format is added only with a file handler; without one, a file
// drag finds no matching format.
CLibraryDropTarget::CLibraryDropTarget(wxWindow* window, ItemHandler onItem, FileHandler onFiles, ItemOver onItemOver)
    : m_window(window), m_onItem(std::move(onItem)), m_onFiles(std::move(onFiles)),
      m_onItemOver(std::move(onItemOver))
{
    auto* both = new wxDataObjectComposite;
    m_itemData = new wxCustomDataObject(wxDataFormat(kLibraryItemFormat));
    both->Add(m_itemData, true);
    if (m_onFiles) {
        m_fileData = new wxFileDataObject;
        both->Add(m_fileData);
    }
    SetDataObject(both);
}

wxDragResult CLibraryDropTarget::Answer(wxCoord x, wxCoord y)
{
    const wxDataFormat format = GetMatchingPair();
    if (format == wxDataFormat(wxDF_FILENAME))
        return m_onFiles ? wxDragCopy : wxDragNone;
    if (format != wxDataFormat(kLibraryItemFormat))
        return wxDragNone;
    // A window never takes its own drag.
    if (LibraryDragSourceWindow() == m_window)
        return wxDragNone;
    return m_onItemOver ? m_onItemOver(wxPoint(x, y)) : wxDragCopy;
}

wxDragResult CLibraryDropTarget::OnEnter(wxCoord x, wxCoord y, wxDragResult)
{
    return Answer(x, y);
}

wxDragResult CLibraryDropTarget::OnDragOver(wxCoord x, wxCoord y, wxDragResult)
{
    return Answer(x, y);
}

bool CLibraryDropTarget::OnDrop(wxCoord x, wxCoord y)
{
    return Answer(x, y) != wxDragNone;
}

wxDragResult CLibraryDropTarget::OnData(wxCoord x, wxCoord y, wxDragResult def)
{
    if (Answer(x, y) == wxDragNone || !GetData())
        return wxDragNone;
    auto* both = static_cast<wxDataObjectComposite*>(GetDataObject());
    const wxDataFormat format = both->GetReceivedFormat();
    const wxPoint at(x, y);
    if (format == wxDataFormat(wxDF_FILENAME) && m_fileData != nullptr && m_onFiles) {
        // Each drop hands on its own copy of the list.
        std::vector<std::string> paths;
        for (const wxString& name : m_fileData->GetFilenames())
            paths.push_back(name.utf8_string());
        return m_onFiles(at, paths) ? wxDragCopy : wxDragNone;
    }
    if (format != wxDataFormat(kLibraryItemFormat))
        return wxDragNone;
    const std::string text(static_cast<const char*>(m_itemData->GetData()), m_itemData->GetSize());
    const std::optional<std::uint64_t> token = ReadLibraryDragPayload(text);
    std::unique_ptr<CLibraryItem> item = token ? CLibraryDragItems::Take(*token) : nullptr;
    // Another process's item, or one already gone: refused.
    if (item == nullptr)
        return wxDragNone;
    // Handled once the drag is over, as a posted message would be.
    auto shared = std::make_shared<std::unique_ptr<CLibraryItem>>(std::move(item));
    // The shared pointer makes the closure copyable, which a captured unique_ptr would prevent.
    // The handler is captured by value, so the closure does not reach back into this target. An
    // empty handler leaves the item to be deleted with the closure.
    m_window->CallAfter([handler = m_onItem, at, shared] {
        if (handler)
            handler(at, std::move(*shared));
    });
    return def == wxDragNone ? wxDragCopy : def;
}
