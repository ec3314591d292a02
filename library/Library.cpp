/*
 * Holds library items in memory and carries them between their folders on disk and the filtered
 * list that views address. A recursive walk finds the library folders and has Load append the
 * items of each; Save writes them back. m_visible holds indexes into m_items, so a change to
 * m_items makes it stale: AddItem and RemoveItems rebuild it through SetFilter, while after Load
 * or Sort with a filter set the caller does so. Save takes no lock itself; RequestSave wraps it in
 * m_mutex, and Release waits on the same mutex.
 */
#include "library/Library.h"

#include "library/FolderHelpers.h"
#include "library/LibraryStore.h"
#include "platform/Exception.h"
#include "platform/drawing/Graphics.h"
#include "platform/text/AsciiCase.h"
#include "platform/text/CodePage.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <unordered_map>

namespace {

// The name with A-Z folded to a-z, as names compare.
std::string LowerAsciiName(std::string text)
{
    for (char& c : text)
        c = LowerAscii(c);
    return text;
}

// The name's UTF-16 code units with A-Z folded to a-z: the order names sort in.
std::u16string SortKey(const std::string& name)
{
    // Without the folding "Zebra" would sort before "apple", as Z (0x5A) is below a (0x61).
    // Letters outside A-Z keep their code unit order.
    std::u16string key = ToUtf16(name, CP_UTF8);
    for (char16_t& c : key) {
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c - u'A' + u'a');
    }
    return key;
}

// Both strings are taken by value because MbsLower changes them in place.
bool ContainsNoCase(std::string name, std::string text)
{
    MbsLower(name, CP_UTF8);
    MbsLower(text, CP_UTF8);
    return name.find(text) != std::string::npos;
}

// True for a folder that a removal may take: an id-named folder inside an items folder.
bool IsItemFolder(const std::string& folder)
{
    // filename() of a path ending in "/" is empty, so the trailing separators go first.
    const std::filesystem::path path(RemoveTrailingSeparators(folder));
    return IsUuidString(path.filename().string()) && path.parent_path().filename() == kItemsFolderName;
}

void LoadFolder(CLibrary& library, const std::string& folder, int depth)
{
    const std::string path = RemoveTrailingSeparators(folder);
    if (!IsFolder(path))
        return;
    // A library folder ends the descent: its subfolders are not searched for further libraries.
    if (IsLibraryPath(path)) {
        library.Load(path);
        return;
    }
    // Tested after the library check, so at depth 16 a library still loads but a container is not
    // opened.
    if (depth >= kMaxLibraryFolderDepth)
        return;
    std::vector<std::string> paths;
    std::vector<std::string> names;
    ListFolderSubfolders(path, paths, names);
    for (const std::string& child : paths)
        LoadFolder(library, child, depth + 1);
}

} // namespace

CLibrary::CLibrary() = default;

CLibrary::~CLibrary()
{
    DeleteAllItems();
}

void CLibrary::Load(const std::string& folder)
{
    const std::string path = RemoveTrailingSeparators(folder);
    const std::string itemsFolder = path + "/" + kItemsFolderName;
    // The library folder itself may be reached through a link; its items folder may not.
    if (!IsFolder(path) || !IsRealFolder(itemsFolder))
        return;
    std::vector<std::string> paths;
    std::vector<std::string> names;
    ListFolderSubfolders(itemsFolder, paths, names);
    // The items present, by id in lower case: a library of thousands loads in one pass.
    std::unordered_map<std::string, CLibraryItem*> present;
    for (const std::unique_ptr<CLibraryItem>& item : m_items)
        present.emplace(LowerAsciiName(item->m_id), item.get());
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!IsUuidString(names[i]))
            continue;
        const auto found = present.find(LowerAsciiName(names[i]));
        if (found != present.end()) {
            // The item object stays in place, so pointers to it remain valid, and it stays listed
            // even when its name cannot be read again.
            CLibraryItem* existing = found->second;
            try {
                existing->LoadName();
            } catch (const CException&) {
            }
            continue;
        }
        auto item = std::make_unique<CLibraryItem>();
        item->m_id = names[i];
        item->m_folder = paths[i];
        try {
            item->LoadName();
        } catch (const CException&) {
            // A new item whose name cannot be read is left out altogether.
            continue;
        }
        // Entered at once, so a second folder whose id differs only in letter case adds no second
        // item. The pointer outlives the move below, which passes on ownership but leaves the
        // object where it is.
        present.emplace(LowerAsciiName(item->m_id), item.get());
        m_items.push_back(std::move(item));
    }
}

void CLibrary::Sort()
{
    // Each key is made once per item rather than at every comparison, since it takes a conversion
    // to UTF-16.
    std::vector<std::pair<std::u16string, std::unique_ptr<CLibraryItem>>> keyed;
    keyed.reserve(m_items.size());
    for (std::unique_ptr<CLibraryItem>& item : m_items) {
        std::u16string key = SortKey(item->m_name);
        keyed.emplace_back(std::move(key), std::move(item));
    }
    // Stable, so items whose names fold to the same key keep their former order.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        m_items[i] = std::move(keyed[i].second);
}

void CLibrary::Save()
{
    if (!IsLibraryPath(m_path))
        return;
    const std::string path = RemoveTrailingSeparators(m_path);
    if (!IsFolder(path)) {
        std::error_code failed;
        std::filesystem::create_directory(path, failed);
        // The folder's presence decides, not the error code: one that something else made in the
        // meantime is as good.
        if (!IsFolder(path))
            throw CLibraryException(CLibraryException::kCannotCreateFolder);
    }
    // Ids are settled before any folder is made, because each item's folder is named by its id.
    for (std::unique_ptr<CLibraryItem>& item : m_items) {
        if (!IsUuidString(item->m_id))
            item->m_id = NewUuidString();
    }
    const std::string itemsFolder = path + "/" + kItemsFolderName;
    std::error_code ignored;
    if (!IsRealFolder(itemsFolder))
        std::filesystem::create_directory(itemsFolder, ignored);
    for (std::unique_ptr<CLibraryItem>& item : m_items) {
        const std::string folder = ChildPath(itemsFolder, item->m_id).value();
        if (!IsRealFolder(folder))
            std::filesystem::create_directory(folder, ignored);
        // From here on the item belongs to this library's folder, wherever it was loaded from, and
        // RemoveItems will delete this one.
        item->m_folder = folder;
        item->Save();
    }
}

void CLibrary::AddItem(std::unique_ptr<CLibraryItem> item)
{
    item->m_id = NewUuidString();
    const int w = item->m_thumbnail ? item->m_thumbnail->Width() : 0;
    const int h = item->m_thumbnail ? item->m_thumbnail->Height() : 0;
    if (w <= 0 || h <= 0)
        throw CLibraryException(CLibraryException::kInvalidBitmap);
    // The 1.0 keeps small pictures from being enlarged. With a side of 300, a 1200 x 600 picture
    // gives min(0.25, 0.5, 1.0) = 0.25 and so 300 x 150 pixels, while 100 x 50 stays as it is.
    const double scale = std::min({double(kThumbnailSide) / w, double(kThumbnailSide) / h, 1.0});
    // At least one pixel each way, so a very thin picture still has a thumbnail to save.
    const int tw = std::max(1, int(w * scale));
    const int th = std::max(1, int(h * scale));
    auto thumbnail = std::make_unique<CGpBitmap>(tw, th);
    {
        CGraphics graphics(thumbnail->Surface());
        graphics.SetInterpolationMode(InterpolationMode::HighQuality);
        // The white is written straight over the new bitmap's pixels; the picture is then blended
        // onto it, so its transparent parts come out white.
        graphics.SetCompositingMode(CompositingMode::SourceCopy);
        graphics.FillRectangle(CGpSolidBrush(0xFFFFFFFF), 0, 0, float(tw), float(th));
        graphics.SetCompositingMode(CompositingMode::SourceOver);
        graphics.DrawImage(*item->m_thumbnail, GpRectF{0, 0, float(tw), float(th)}, 0, 0, float(w), float(h));
    }
    // Cairo may hold back drawing, so it is completed before the pixels are read directly.
    cairo_surface_flush(thumbnail->Surface());
    item->m_thumbnail = std::move(thumbnail);
    item->m_thumbWidth = -1;
    item->m_thumbHeight = -1;
    m_items.push_back(std::move(item));
    SetFilter(m_filter);
}

std::vector<std::string> CLibrary::RemoveItems(const std::vector<std::string>& ids)
{
    std::vector<std::string> kept;
    for (const std::string& id : ids) {
        // Looked up afresh for each id, since an erase shifts the items behind it.
        const int index = FindItemIndex(id);
        if (index < 0)
            continue;
        CLibraryItem& item = *m_items[std::size_t(index)];
        // An item without a folder on disk simply leaves the list.
        if (!item.m_folder.empty() && PathExists(item.m_folder)) {
            // Only an id-named folder of an items folder is ever deleted, whatever the item says.
            if (IsItemFolder(item.m_folder))
                DeleteFolderTree(RemoveTrailingSeparators(item.m_folder));
            // DeleteFolderTree reports no failure, so only a second look tells whether the folder
            // is gone.
            if (PathExists(item.m_folder)) {
                kept.push_back(item.m_id);
                continue;
            }
        }
        m_items.erase(m_items.begin() + index);
    }
    SetFilter(m_filter);
    return kept;
}

void CLibrary::GetItemIds(std::vector<std::string>& ids, const std::vector<std::int32_t>& positions) const
{
    // A position out of range throws from GetItem, with the ids before it already appended.
    for (std::int32_t position : positions)
        ids.push_back(GetItem(position)->m_id);
}

int CLibrary::GetItemCount() const
{
    // m_filter decides, not m_visible: a search that matches nothing counts 0 items, not all of
    // them.
    return int(m_filter.empty() ? m_items.size() : m_visible.size());
}

CLibraryItem* CLibrary::GetItem(int position) const
{
    if (position < 0 || position >= GetItemCount())
        throw CInvalidArgException();
    const std::size_t index =
        m_filter.empty() ? std::size_t(position) : std::size_t(m_visible[std::size_t(position)]);
    // Catches an index in m_visible left from a time when m_items was longer.
    if (index >= m_items.size())
        throw CInvalidArgException();
    return m_items[index].get();
}

void CLibrary::SetFilter(const std::string& text)
{
    m_visible.clear();
    if (!text.empty()) {
        for (std::size_t i = 0; i < m_items.size(); ++i) {
            if (ContainsNoCase(m_items[i]->m_name, text))
                m_visible.push_back(std::int32_t(i));
        }
    }
    // Set last because text may be m_filter itself, as AddItem and RemoveItems pass it; changing
    // it earlier would alter the text being searched for.
    m_filter = text;
}

int CLibrary::FindItemIndex(const std::string& id) const
{
    // Searches all items, filtered out or not. The result indexes m_items and is no visible
    // position for GetItem while a filter is set.
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (EqualNoCase(m_items[i]->m_id, id))
            return int(i);
    }
    return -1;
}

CLibraryItem* CLibrary::FindItem(const std::string& id) const
{
    const int index = FindItemIndex(id);
    return index < 0 ? nullptr : m_items[std::size_t(index)].get();
}

void CLibrary::DeleteAllItems()
{
    for (std::unique_ptr<CLibraryItem>& item : m_items) {
        try {
            item.reset();
        } catch (...) {
        }
    }
    m_items.clear();
    m_visible.clear();
}

void CLibrary::Release(std::unique_ptr<CLibrary> library)
{
    if (!library)
        return;
    {
        // Waits for a save under way to finish. The braces release the lock before the reset, as a
        // mutex must not be destroyed while held.
        std::lock_guard<std::mutex> lock(library->m_mutex);
    }
    library.reset();
}

void CLibrary::RequestSave()
{
    // std::mutex is not recursive, so a caller that already holds the lock calls Save directly.
    std::lock_guard<std::mutex> lock(m_mutex);
    Save();
}

void LoadLibrariesInFolder(CLibrary& library, const std::string& path)
{
    LoadFolder(library, path, 0);
}
