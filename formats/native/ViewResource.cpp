/*
 * Converts the saved views to and from fixed 38-byte entries behind a list header. Writing builds
 * the whole resource in memory and passes it on as one entry; reading checks the header's count
 * against the data before it copies out any entry.
 */
#include "formats/native/ViewResource.h"

#include "document/SavedView.h"
#include "formats/native/ResourceBlock.h"
#include "platform/ByteOrder.h"
#include "platform/ClampToInt16.h"
#include "platform/Exception.h"
#include "platform/text/CodePage.h"
#include "shapes/records/SwapCursor.h"

#include <algorithm>
#include <limits>

namespace {

// Shortcuts 1 to 5 are stored as 53 to 57, which keeps them apart from the 0 for none.
constexpr int kShortcutBase = 52;

} // namespace

std::vector<std::uint8_t> MakeViewResource(const std::vector<std::unique_ptr<CSavedView>>& views)
{
    // The header's count has 16 bits, so views after the first 65535 are left out.
    const auto count = std::uint16_t(std::min<std::size_t>(views.size(), 0xFFFF));
    std::vector<std::uint8_t> data;
    ListResourceHeader{0, 0, count, kViewEntrySize, 0, kViewEntrySize, 0, 30, 0, 0}.AppendTo(data);
    for (std::size_t i = 0; i < count; ++i) {
        const CSavedView& view = *views[i];
        // The zeros matter: they stand for no shortcut in byte 30 and fill the reserved byte 31.
        std::uint8_t entry[kViewEntrySize] = {};
        PutCountedString(view.name, std::span(entry, kViewNameField), FileCharFromText);
        if (view.shortcut >= 1 && view.shortcut <= CSavedView::kMaxShortcut)
            entry[30] = std::uint8_t(view.shortcut + kShortcutBase);
        WriteBig16(entry + 32, ClampToInt16(view.y));
        WriteBig16(entry + 34, ClampToInt16(view.x));
        WriteBig16(entry + 36, view.zoomCode);
        data.insert(data.end(), std::begin(entry), std::end(entry));
    }
    return data;
}

void WriteViewResource(CFile& file, std::uint32_t& total,
                       const std::vector<std::unique_ptr<CSavedView>>& views)
{
    if (views.empty())
        return;
    WriteResource(file, total, MakeViewResource(views), kViewResourceType, kViewResourceId);
}

std::vector<std::unique_ptr<CSavedView>> ReadViewResource(std::span<const std::uint8_t> data)
{
    const ListResourceHeader header = ListResourceHeader::FromBytes(data);
    const std::size_t count = header.count;
    // Dividing avoids a product of the count. Two entries need 76 bytes behind the header; with 75
    // the quotient is 1 and the resource is refused, while extra bytes are ignored.
    if (count > (data.size() - ListResourceHeader::kSize) / kViewEntrySize)
        throw CArchiveException(CArchiveException::badFormat, "VIEW");
    std::vector<std::unique_ptr<CSavedView>> views;
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t entry[kViewEntrySize];
        std::copy_n(data.begin() + std::ptrdiff_t(ListResourceHeader::kSize + i * kViewEntrySize),
                    kViewEntrySize, entry);
        auto view = std::make_unique<CSavedView>();
        CSwapCursor cursor(entry, sizeof entry);
        view->name = std::string(cursor.TakeCountedString(kViewNameField, TextCharFromFile));
        // A stored 0 gives -52 and a stored 58 gives 6; both become 0 below.
        const int shortcut = entry[30] - kShortcutBase;
        view->shortcut = shortcut >= 1 && shortcut <= CSavedView::kMaxShortcut ? shortcut : 0;
        view->y = ReadBigSigned16(entry + 32);
        view->x = ReadBigSigned16(entry + 34);
        view->zoomCode = ReadBigSigned16(entry + 36);
        views.push_back(std::move(view));
    }
    return views;
}
