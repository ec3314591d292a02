/*
 * Shows one library as a scrolling grid of labelled thumbnails and lets the user select, rename,
 * delete, drop and drag its items. SelectLibrary starts a load, OnLoaded installs the result, and
 * LayoutItems stores each item's rectangles in content coordinates, on which hit testing,
 * thumbnail scheduling and Draw rely. Pictures come in batches: Draw asks for what is missing, and
 * each finished batch asks for the next and redraws. The selection holds positions in the filtered
 * item list, so code that changes that list clears the selection.
 */
#include "view/library/LibraryGrid.h"

#include "document/DocUserInteraction.h"
#include "library/FolderHelpers.h"
#include "library/LibraryItem.h"
#include "library/LibraryStore.h"
#include "platform/drawing/DC.h"
#include "platform/drawing/Graphics.h"
#include "platform/text/AsciiCase.h"
#include "platform/text/StringTable.h"
#include "view/ClientRect.h"
#include "view/controls/ControlPaint.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>

namespace {

constexpr UINT IDS_ITEM_COUNT = 65005;      // "%d Items"
constexpr UINT IDS_ONE_ITEM_COUNT = 65120;  // "%d Item"
constexpr UINT IDS_DELETE_QUESTION = 64510; // delete the selected items?
// FitName measures with this size and font and Draw writes with them; if the two differed, cut
// names would no longer fit their labels.
constexpr int kLabelPoints = 9;             // 12 pixels at 96 dpi
constexpr int kSelectionPen = 3;
// Pictures the thumbnail worker reads and scales at a time: the first screen shows soon and
// each batch that arrives is painted.
constexpr std::size_t kThumbnailBatch = 64;

// A library operation failed: the user reads its text and the grid carries on.
void ShowFailure(const std::exception& error)
{
    AppUserInteraction().ShowMessage(0, error.what());
}

// The name cut to fit the width, with an ellipsis where it was cut.
std::string FitName(CDC& dc, const std::string& name, int width)
{
    if (MeasureText(dc, name, "Segoe UI", kLabelPoints) <= width)
        return name;
    std::string cut = name;
    while (!cut.empty()) {
        cut.pop_back();
        // Never end inside a UTF-8 sequence.
        while (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0xC0) == 0x80)
            cut.pop_back();
        if (!cut.empty() && (static_cast<unsigned char>(cut.back()) & 0x80) != 0)
            cut.pop_back();
        const std::string shown = cut + "\xE2\x80\xA6";
        if (MeasureText(dc, shown, "Segoe UI", kLabelPoints) <= width)
            return shown;
    }
    return {};
}

// This path is also the key of the picture in the thumbnail cache, so each user of the cache
// builds it here. An item without a folder gives an empty path, which ScheduleThumbnails leaves
// out.
std::string ThumbnailFile(const CLibraryItem& item)
{
    return item.m_folder.empty() ? std::string() : RemoveTrailingSeparators(item.m_folder) + "/" + kItemThumbnailFile;
}

SIZE ImageSize(const CLibraryItem& item)
{
    return SIZE{item.m_imageRect.right - item.m_imageRect.left, item.m_imageRect.bottom - item.m_imageRect.top};
}

} // namespace

// Results come back through host.Post. The build closure captures nothing, so it fills a library
// that the grid cannot reach until OnLoaded receives it. Thumbnail batches form a chain: when one
// is done, the next is scheduled before the redraw.
CLibraryGrid::CLibraryGrid(CLibraryGridHost& host)
    : m_host(host),
      m_thumbnails([&host](std::function<void()> closure) { host.Post(std::move(closure)); },
                   [this] {
                       ScheduleThumbnails();
                       m_host.Redraw();
                   }),
      m_loader(
          [](const std::string& path) {
              auto library = std::make_unique<CLibrary>();
              library->m_path = path;
              LoadLibrariesInFolder(*library, path);
              library->Sort();
              // The thumbnails' sizes come from their files' headers: read here, so that laying
              // out thousands of items on the user-interface thread reads no file.
              for (std::unique_ptr<CLibraryItem>& item : library->m_items) {
                  std::int32_t w = 0;
                  std::int32_t h = 0;
                  item->GetThumbnailSize(w, h);
              }
              return library;
          },
          [&host](std::function<void()> closure) { host.Post(std::move(closure)); },
          [this](const std::string& path, std::unique_ptr<CLibrary> library) { OnLoaded(path, std::move(library)); })
{
}

CLibraryGrid::~CLibraryGrid() = default;

void CLibraryGrid::SelectLibrary(const std::string& path)
{
    // Choosing the path that is shown or being loaded changes nothing, whatever its letter case.
    // With nothing shown and no load running, the same path is requested again.
    if (EqualNoCase(m_requestedPath, path) && (m_library != nullptr || m_loader.IsBusy()))
        return;
    m_requestedPath = path;
    if (m_library)
        CLibrary::Release(std::move(m_library));
    m_thumbnails.Clear();
    ClearSelection();
    m_host.HideEditor();
    m_host.EnableTree(false);
    m_host.Redraw();
    m_loader.Request(path);
}

void CLibraryGrid::OnLoaded(const std::string& path, std::unique_ptr<CLibrary> library)
{
    if (library == nullptr) {
        // The build failed: an empty library stands for the folder.
        library = std::make_unique<CLibrary>();
        library->m_path = path;
    }
    // The footer keeps its search text across loads; the new library takes it.
    library->SetFilter(m_searchText);
    // LayoutItems returns at once while this is unset, so it comes before any layout.
    library->m_loaded = 1;
    m_library = std::move(library);
    m_host.EnableTree(true);
    // Drops that arrived during the load go in now. They need m_library in place, or
    // AddItemToShownLibrary would refuse and delete them.
    std::vector<std::unique_ptr<CLibraryItem>> held = std::move(m_heldDrops);
    m_heldDrops.clear();
    for (std::unique_ptr<CLibraryItem>& item : held)
        AddItemToShownLibrary(std::move(item));
    LayoutItems();
    m_host.Redraw();
}

// Maps 0 to kCellMin and 1 to kCellMax; values outside are clamped. With relayout false only the
// size is stored, and the next LayoutItems applies it.
void CLibraryGrid::SetCellScale(double factor, bool relayout)
{
    factor = std::clamp(factor, 0.0, 1.0);
    m_cellSize.cx = int((kCellMax.cx - kCellMin.cx) * factor + kCellMin.cx);
    m_cellSize.cy = int((kCellMax.cy - kCellMin.cy) * factor + kCellMin.cy);
    if (relayout) {
        LayoutItems();
        m_host.Redraw();
    }
}

// Places the items row by row from the left, then asks for pictures, since a new cell size leaves
// the cached ones at the wrong size. Without a loaded library, or in a client too narrow for one
// column, the former layout stands.
void CLibraryGrid::LayoutItems()
{
    if (m_library == nullptr || !m_library->m_loaded)
        return;
    const SIZE client = m_host.GetClientSize();
    const int cw = m_cellSize.cx;
    const int ch = m_cellSize.cy;
    const int n = m_library->GetItemCount();
    int columns = (client.cx - 2 * kMargin) / cw;
    if (columns <= 0)
        return;
    // Fewer items than columns spread over the whole width. With a margin of 10, cells of 100 and
    // a client of 650, 6 columns fit; 3 items use 3 columns with a gap of (650 - 300 - 20) / 2 =
    // 165 and start at x = 10, 275 and 540.
    columns = std::min(columns, n);
    const int gap = columns > 1 ? (client.cx - columns * cw - 2 * kMargin) / (columns - 1) : 0;
    int x = kMargin;
    int y = kMargin;
    int column = 0;
    int bottom = 0;
    for (int i = 0; i < n; ++i) {
        CLibraryItem& item = *m_library->GetItem(i);
        item.m_cellRect = RECT{x, y, x + cw, y + ch};
        item.m_labelRect = RECT{x, y + ch, x + cw, y + ch + kLabelHeight};
        bottom = std::max(bottom, y + ch + kLabelHeight);
        std::int32_t tw = 0;
        std::int32_t th = 0;
        item.GetThumbnailSize(tw, th);
        const SIZE fitted = FitThumbnail(m_cellSize, tw, th);
        const int dw = fitted.cx;
        const int dh = fitted.cy;
        const int left = x + (cw - dw) / 2;
        const int top = y + (ch - dh) / 2;
        item.m_imageRect = RECT{left, top, left + dw, top + dh};
        x += cw + gap;
        if (++column == columns) {
            column = 0;
            x = kMargin;
            y += ch + kLabelHeight;
        }
    }
    m_totalHeight = bottom;
    m_host.SetScrollSizes(SIZE{client.cx, bottom}, client, SIZE{client.cx, client.cy / 3});
    // Set before ScheduleThumbnails, which does nothing until the grid is ready to paint.
    m_laidOut = true;
    char count[64];
    std::snprintf(count, sizeof count, LoadString(n == 1 ? IDS_ONE_ITEM_COUNT : IDS_ITEM_COUNT).c_str(), n);
    m_host.SetCountText(count);
    ScheduleThumbnails();
}

// Gives the positions from first up to, but not including, last whose rows touch the vertical
// range. It relies on the order LayoutItems places items in: tops and bottoms never decrease with
// the position, so two scans suffice. With 3 full columns and rows 120 high starting at y = 10,
// the range 240 to 400 touches the second to fourth rows and gives {3, 12}.
std::pair<int, int> CLibraryGrid::ItemsBetween(int top, int bottom) const
{
    if (m_library == nullptr || !m_laidOut)
        return {0, 0};
    const int n = m_library->GetItemCount();
    int first = 0;
    while (first < n && m_library->GetItem(first)->m_labelRect.bottom < top)
        ++first;
    int last = first;
    while (last < n && m_library->GetItem(last)->m_cellRect.top <= bottom)
        ++last;
    return {first, last};
}

// One batch runs at a time: a call while the worker is busy returns, and the callback after that
// batch calls again. The list is built anew from the current scroll position, so scrolling away
// redirects the work with the next batch.
void CLibraryGrid::ScheduleThumbnails()
{
    if (!IsReadyToPaint() || m_thumbnails.IsBusy())
        return;
    const POINT scroll = m_host.GetScrollPosition();
    const int page = m_host.GetClientSize().cy;
    const auto [first, last] = ItemsBetween(scroll.y, scroll.y + page);
    const auto [before, after] = ItemsBetween(scroll.y - page, scroll.y + 2 * page);
    std::vector<CLibraryThumbnailCache::Wanted> wanted;
    auto want = [&](int position) {
        const CLibraryItem& item = *m_library->GetItem(position);
        const SIZE size = ImageSize(item);
        std::string file = ThumbnailFile(item);
        if (size.cx > 0 && size.cy > 0 && !file.empty() && !m_thumbnails.Has(file, size))
            wanted.push_back({std::move(file), size});
    };
    // The screen first, then the screen below, then the one above.
    for (int i = first; i < last && wanted.size() < kThumbnailBatch; ++i)
        want(i);
    for (int i = last; i < after && wanted.size() < kThumbnailBatch; ++i)
        want(i);
    // Upwards from the edge of the screen, so the nearest rows come first if the batch fills up.
    for (int i = first - 1; i >= before && wanted.size() < kThumbnailBatch; --i)
        want(i);
    m_thumbnails.Request(std::move(wanted));
}

// Uses the same test as ScheduleThumbnails: an item without a size or a file has no picture to
// wait for and does not count as missing.
bool CLibraryGrid::IsScreenComplete() const
{
    if (!IsReadyToPaint())
        return false;
    const POINT scroll = m_host.GetScrollPosition();
    const auto [first, last] = ItemsBetween(scroll.y, scroll.y + m_host.GetClientSize().cy);
    for (int i = first; i < last; ++i) {
        const CLibraryItem& item = *m_library->GetItem(i);
        const SIZE size = ImageSize(item);
        const std::string file = ThumbnailFile(item);
        if (size.cx > 0 && size.cy > 0 && !file.empty() && !m_thumbnails.Has(file, size))
            return false;
    }
    return true;
}

bool CLibraryGrid::IsReadyToPaint() const
{
    return !m_loader.IsBusy() && m_library != nullptr && m_library->m_loaded && m_laidOut;
}

// Takes a point in content coordinates, the scroll offset already added, and returns -1 for a
// point on no item. onLabel may be null; otherwise it is cleared first, so it also holds for a
// miss.
int CLibraryGrid::HitTest(POINT doc, bool* onLabel) const
{
    if (onLabel != nullptr)
        *onLabel = false;
    if (m_library == nullptr || !m_laidOut)
        return -1;
    const int n = m_library->GetItemCount();
    for (int i = 0; i < n; ++i) {
        const CLibraryItem& item = *m_library->GetItem(i);
        if (Contains(item.m_cellRect, doc))
            return i;
        if (Contains(item.m_labelRect, doc)) {
            if (onLabel != nullptr)
                *onLabel = true;
            return i;
        }
    }
    return -1;
}

// True means that the click went to a label and its editor; false covers pictures and empty space.
bool CLibraryGrid::OnLButtonDown(POINT client, bool shift, bool ctrl)
{
    const POINT scroll = m_host.GetScrollPosition();
    const POINT doc{client.x + scroll.x, client.y + scroll.y};
    bool onLabel = false;
    const int hit = HitTest(doc, &onLabel);
    if (onLabel) {
        if (m_host.IsEditorVisible() && GetSingleSelection() == hit)
            return true;
        // CommitRename finds the item being renamed through the selection, so it has to run before
        // the selection changes. The same holds for the call further down.
        CommitRename();
        m_selection.assign(1, hit);
        BeginRename();
        return true;
    }
    CommitRename();
    if (!ctrl)
        m_selection.clear();
    if (shift) {
        // The range works in both directions: anchor 5 and a click on 2 add 2, 3, 4 and 5. Without
        // an anchor, or on empty space, nothing is added.
        if (m_anchor >= 0 && hit >= 0)
            for (int i = std::min(m_anchor, hit); i <= std::max(m_anchor, hit); ++i)
                m_selection.push_back(i);
    } else if (hit >= 0) {
        m_selection.push_back(hit);
    }
    m_anchor = hit;
    return false;
}

bool CLibraryGrid::IsValidPosition(int position) const
{
    return m_library != nullptr && position >= 0 && position < m_library->GetItemCount();
}

bool CLibraryGrid::IsSelected(int position) const
{
    return std::find(m_selection.begin(), m_selection.end(), position) != m_selection.end();
}

// Gives -1 for no selection, for several and for a position the list no longer has, so any other
// result can be used as an index.
int CLibraryGrid::GetSingleSelection() const
{
    return m_selection.size() == 1 && IsValidPosition(m_selection[0]) ? m_selection[0] : -1;
}

void CLibraryGrid::ClearSelection()
{
    m_selection.clear();
    m_anchor = -1;
}

void CLibraryGrid::DeleteSelection()
{
    if (m_selection.empty() || m_library == nullptr)
        return;
    if (!AppUserInteraction().AskYesNo(IDS_DELETE_QUESTION, false))
        return;
    std::vector<std::string> ids;
    std::vector<std::int32_t> positions;
    for (int position : m_selection)
        if (IsValidPosition(position))
            positions.push_back(position);
    m_host.HideEditor();
    // Files and ids are collected while the positions still point at their items. If the removal
    // fails, the layout below asks again for the forgotten pictures of items that remain.
    std::vector<std::string> files;
    for (int position : positions)
        files.push_back(ThumbnailFile(*m_library->GetItem(position)));
    m_thumbnails.Forget(files);
    try {
        m_library->GetItemIds(ids, positions);
        m_library->RemoveItems(ids);
    } catch (const std::exception& error) {
        ShowFailure(error);
    }
    // The visible list was filtered afresh: no old position means the same item any more.
    ClearSelection();
    LayoutItems();
    m_host.Redraw();
}

void CLibraryGrid::BeginRename()
{
    const int position = GetSingleSelection();
    if (position < 0)
        return;
    const CLibraryItem& item = *m_library->GetItem(position);
    const POINT scroll = m_host.GetScrollPosition();
    // Label rectangles are in content coordinates and the editor is placed in client ones: a label
    // at y = 700 with a scroll of 600 goes to 100.
    RECT r = item.m_labelRect;
    r.left -= scroll.x;
    r.right -= scroll.x;
    r.top -= scroll.y;
    r.bottom -= scroll.y;
    m_host.ShowEditor(r, item.m_name);
}

void CLibraryGrid::CommitRename()
{
    const int position = GetSingleSelection();
    if (position < 0 || !m_host.IsEditorVisible())
        return;
    CLibraryItem& item = *m_library->GetItem(position);
    std::string text = m_host.GetEditorText();
    m_host.HideEditor();
    const std::string old = item.m_name;
    // Save takes no name, so the new one has to be in the item first. If Save throws, the old name
    // returns and the grid goes on showing it.
    item.m_name = std::move(text);
    try {
        item.Save();
    } catch (const std::exception& error) {
        item.m_name = old;
        ShowFailure(error);
    }
    LayoutItems();
    m_host.Redraw();
}

void CLibraryGrid::SetSearchText(const std::string& text)
{
    // Stored even when no library is shown, because OnLoaded filters the next one with it.
    m_searchText = text;
    ClearSelection();
    m_host.HideEditor();
    if (m_library == nullptr)
        return;
    m_library->SetFilter(text);
    LayoutItems();
    m_host.Redraw();
}

// The item is added to the shown library, held until the running load of a library ends, or
// deleted on return when there is neither.
void CLibraryGrid::OnItemDropped(std::unique_ptr<CLibraryItem> item)
{
    if (item == nullptr)
        return;
    if (m_library == nullptr) {
        if (m_loader.IsBusy() && IsLibraryPath(m_requestedPath))
            m_heldDrops.push_back(std::move(item));
        return;
    }
    AddItemToShownLibrary(std::move(item));
}

bool CLibraryGrid::AddItemToShownLibrary(std::unique_ptr<CLibraryItem> item)
{
    // A plain folder takes no items: the item is deleted on return. This is the only place that
    // returns false.
    if (item == nullptr || m_library == nullptr || !IsLibraryPath(m_library->m_path))
        return false;
    // Remembered so that a failure after the item was appended can cut the list back. The filter
    // is then applied again, which builds the visible list without the item.
    const std::size_t before = m_library->m_items.size();
    try {
        m_library->AddItem(std::move(item));
        m_library->RequestSave();
    } catch (const std::exception& error) {
        // An item that could not be written is not shown either.
        if (m_library->m_items.size() > before)
            m_library->m_items.resize(before);
        m_library->SetFilter(m_library->GetFilter());
        ShowFailure(error);
    }
    ClearSelection();
    LayoutItems();
    m_host.Redraw();
    return true;
}

// Copies the first selected item only. Null means that nothing valid is selected or that reading
// failed; a failed read has then been shown to the user.
std::unique_ptr<CLibraryItem> CLibraryGrid::PrepareDragItem()
{
    if (m_selection.empty() || !IsValidPosition(m_selection[0]))
        return nullptr;
    const CLibraryItem& shown = *m_library->GetItem(m_selection[0]);
    // The drag carries a copy read afresh from the item folder, drawing included; the library
    // keeps its own item object whatever becomes of the copy.
    auto copy = std::make_unique<CLibraryItem>();
    // The folder is set before the loads below, which read from it. MakeDragIcon takes the size of
    // the drag picture from the image rectangle.
    copy->m_id = shown.m_id;
    copy->m_folder = shown.m_folder;
    copy->m_cellRect = shown.m_cellRect;
    copy->m_imageRect = shown.m_imageRect;
    copy->m_labelRect = shown.m_labelRect;
    try {
        copy->LoadName();
        copy->LoadDocument();
        copy->GetThumbnail();
    } catch (const std::exception& error) {
        ShowFailure(error);
        return nullptr;
    }
    return copy;
}

// Draws only the rows in view. A missing picture makes it schedule a batch whose callback redraws,
// so newly scrolled rows get their pictures through painting alone.
void CLibraryGrid::Draw(CDC& dc)
{
    const SIZE client = m_host.GetClientSize();
    dc.FillSolidRect(RECT{0, 0, client.cx, client.cy}, RGB(255, 255, 255));
    if (!IsReadyToPaint()) {
        DrawCenteredText(dc, LoadString(12550), RECT{0, 0, client.cx, client.cy}, RGB(0, 0, 0));
        return;
    }
    const POINT scroll = m_host.GetScrollPosition();
    const auto [first, last] = ItemsBetween(scroll.y, scroll.y + client.cy);
    CGraphics graphics(dc);
    bool missing = false;
    for (int i = first; i < last; ++i) {
        CLibraryItem& item = *m_library->GetItem(i);
        const RECT& image = item.m_imageRect;
        const float left = float(image.left - scroll.x);
        const float top = float(image.top - scroll.y);
        const SIZE size = ImageSize(item);
        const float width = float(size.cx);
        const float height = float(size.cy);
        // A picture of no size draws nothing.
        if (size.cx > 0 && size.cy > 0) {
            const std::string file = ThumbnailFile(item);
            // Has asks for this very size while Find takes the path alone: a picture of another
            // size is drawn for now and still counts as missing.
            missing = missing || !m_thumbnails.Has(file, size);
            if (const CGpBitmap* picture = m_thumbnails.Find(file)) {
                // A picture of the cell size before the last change stands in, quickly scaled,
                // until its worker has made the new one.
                const bool exact = picture->Width() == size.cx && picture->Height() == size.cy;
                // At the exact size each pixel is copied one to one, so no smoothing is needed.
                graphics.SetInterpolationMode(exact ? InterpolationMode::NearestNeighbor : InterpolationMode::Bilinear);
                graphics.DrawImage(*picture, GpRectF{left, top, width, height}, 0, 0, float(picture->Width()),
                                   float(picture->Height()));
            }
        }
        if (IsSelected(i)) {
            const CGpPen pen(ColorRefToARGB(GetSysColor(COLOR_HIGHLIGHT), 255), float(kSelectionPen));
            const GpPointF corners[4] = {
                {left, top}, {left + width, top}, {left + width, top + height}, {left, top + height}};
            graphics.DrawPolygon(pen, corners, 4);
        }
        const RECT label{item.m_cellRect.left - scroll.x, item.m_cellRect.bottom - scroll.y,
                         item.m_cellRect.right - scroll.x, item.m_cellRect.bottom - scroll.y + kLabelHeight};
        DrawCenteredText(dc, FitName(dc, item.m_name, label.right - label.left), label, RGB(0, 0, 0), "Segoe UI",
                         kLabelPoints);
    }
    if (missing)
        ScheduleThumbnails();
}
