// Reads one resource of the big-endian drawing files from arbitrary bytes: the first byte
// chooses the resource, the rest is its data. Readers must refuse bad data with an archive
// exception; what they accept must write back and read again to the same bytes.

#include "document/Layer.h"
#include "formats/native/DashResource.h"
#include "formats/native/FillResources.h"
#include "formats/native/FontResource.h"
#include "formats/native/LayerIndexResource.h"
#include "formats/native/LinkGroups.h"
#include "formats/native/PaletteResource.h"
#include "platform/Exception.h"
#include "platform/drawing/GdiObject.h"
#include "tests/support/FakeShapeDocument.h"

#include <cstdlib>
#include <map>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Aborts instead of throwing, so the catch in the entry point cannot swallow a broken expectation
// as if it were a refusal.
void Check(bool ok)
{
    if (!ok)
        std::abort();
}

void ReadLinks(const Bytes& bytes)
{
    // Batches are taken after records 15, 31, 47 and 63. The count must stay a multiple of 16, or
    // the last records resolved would never be handed to the layer.
    constexpr std::uint32_t kRecords = 64;
    CLinkGroupReader reader(kRecords);
    reader.ReadGroup(linkgroups::kFirstId, bytes);
    // The links must resolve and settle into a layer whatever their order.
    std::array<int, kRecords> shapes{};
    CLayer layer;
    for (std::uint32_t i = 0; i < kRecords; ++i) {
        // The shape is just a distinct non-null address inside an int array, so nothing reached
        // from here may dereference it.
        reader.ResolveShape(i, reinterpret_cast<CQVShape*>(&shapes[i]));
        if (i % 16 == 15)
            reader.TakeResolved(layer);
    }
    // Widening to 64 bits before abs lets a key of -2147483648 be negated without overflow.
    for (const auto& link : layer.m_links)
        Check(link->shape != nullptr && std::abs(std::int64_t(link->key)) <= layer.m_nextLinkKey);
}

void ReadLayers(const Bytes& bytes)
{
    // Just the number of entries is compared after the second read, not their contents. Both reads
    // must get the same arguments for the counts to be comparable.
    const auto entries = CLayerIndexResource::Read(bytes, true, 520, 1 << 20);
    CLayerIndexResource again;
    for (const auto& entry : entries)
        again.AddEntry(entry, true);
    const auto reread = CLayerIndexResource::Read(again.GetData(), true, 520, 1 << 20);
    Check(reread.size() == entries.size());
}

void ReadFonts(const Bytes& bytes)
{
    std::map<int, std::string> faces;
    std::map<int, std::uint8_t> sets;
    ReadFontResource(bytes, faces, sets);
    // Each accepted number must fit 16 unsigned bits and each face name a one-byte length.
    for (const auto& [number, face] : faces)
        Check(number >= 0 && number <= 0xFFFF && face.size() <= 255);
}

void ReadPalette(const Bytes& bytes)
{
    CPalette palette;
    if (!ReadPaletteResource(bytes, palette))
        return;
    // The comparison is between two written forms, not with the input, so a palette that reads but
    // is laid out differently from the writer's output still passes.
    const Bytes written = BuildPaletteResource(palette);
    CPalette again;
    Check(ReadPaletteResource(written, again));
    Check(BuildPaletteResource(again) == written);
}

void ReadDash(const Bytes& bytes)
{
    std::array<std::uint8_t, dashresource::kBytes> styles{};
    ReadDashResource(bytes, styles);
    // Compared with the input itself, and only its first kBytes; anything after them is ignored.
    // Forming that range relies on ReadDashResource having thrown for shorter input.
    Check(BuildDashResource(styles) == Bytes(bytes.begin(), bytes.begin() + dashresource::kBytes));
}

void ReadGradients(const Bytes& bytes)
{
    testsupport::CFakeShapeDocument document;
    ReadGradientResource(bytes, document);
    const Bytes written = BuildGradientResource(document);
    // A fresh document, so that a gradient the second read misses cannot be hidden by one left
    // from the first.
    testsupport::CFakeShapeDocument again;
    ReadGradientResource(written, again);
    Check(BuildGradientResource(again) == written);
}

void ReadFillList(const Bytes& bytes)
{
    testsupport::CFakeShapeDocument document;
    document.patternCount = 80;
    document.gradientCount = 8;
    // With 80 patterns, 71, 3 and 79 lie within 0 to 79, while -1 and 2000 fall outside.
    const std::vector<std::int16_t> remap{71, 3, -1, 79, 2000};
    ReadFillListResource(bytes, document, remap);
    for (const CPackedItem& item : document.fillList)
        Check(item.GetKind() == CPackedItem::kEmpty || item.GetIndex(document) >= 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const Bytes bytes(data + 1, data + size);
    try {
        // A first byte of 13 gives 6 and so reaches the default, the fill list. Changing the
        // divisor gives existing seeds to other readers.
        switch (data[0] % 7) {
        case 0:
            ReadLinks(bytes);
            break;
        case 1:
            ReadLayers(bytes);
            break;
        case 2:
            ReadFonts(bytes);
            break;
        case 3:
            ReadPalette(bytes);
            break;
        case 4:
            ReadDash(bytes);
            break;
        case 5:
            ReadGradients(bytes);
            break;
        default:
            ReadFillList(bytes);
            break;
        }
    } catch (const CArchiveException&) {
    }
    return 0;
}
