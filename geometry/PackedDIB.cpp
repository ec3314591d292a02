/*
 * Turns packed bitmaps, each held as one block of bytes, into DIB sections and screen bitmaps, and
 * moves them and the fill-list entries that name them to and from archives. An entry reaches its
 * pattern or gradient through one raw pointer, whether the object is a document slot or its own; a
 * unique_ptr beside it is set only for an owned object and alone decides what gets deleted.
 * Reading an entry always builds a new owned object, which SetIndex can later exchange for a slot.
 */
#include "geometry/PackedDIB.h"

#include "geometry/FillDocument.h"
#include "geometry/GDI.h"
#include "platform/ByteOrder.h"
#include "platform/Exception.h"
#include "platform/Resource.h"
#include "platform/files/Archive.h"

#include <cstring>
#include <functional>

namespace {

// The position of object in slots, or -1 when it lies outside them. std::less gives a total order
// even for pointers into different arrays, where a plain < promises nothing, and the subtraction
// is reached only once object is known to lie within the array.
template <class T> int SlotOf(std::span<T> slots, const T* object)
{
    const std::less<const T*> before;
    if (slots.empty() || before(object, slots.data()) || !before(object, slots.data() + slots.size()))
        return -1;
    return int(object - slots.data());
}

} // namespace

std::uint64_t PackedColorTableSize(std::span<const BYTE> block)
{
    if (block.size() < 4)
        return 0;
    const std::uint32_t headerSize = ReadLittle32(block.data());
    if (headerSize == kBitmapInfoHeaderBytes) {
        if (block.size() < kBitmapInfoHeaderBytes)
            return 0;
        const std::uint16_t bits = ReadLittle16(block.data() + 14);
        const std::uint32_t compression = ReadLittle32(block.data() + 16);
        const std::uint32_t used = ReadLittle32(block.data() + 32);
        // A colour count in the header wins over the bit depth: 8 bits with 16 used colours gives
        // 64 bytes, not 1024. The 64-bit product cannot wrap for any 32-bit count.
        if (used != 0)
            return 4 * std::uint64_t(used);
        if (bits < 9)
            return 4 * (std::uint64_t(1) << bits);
        return compression == BI_BITFIELDS ? 12 : 0;
    }
    if (block.size() < 12)
        return 0;
    // The core header keeps its bit count at offset 10 and has three-byte colours, so 8 bits gives
    // 768 bytes.
    const std::uint16_t bits = ReadLittle16(block.data() + 10);
    return bits < 9 ? 3 * (std::uint64_t(1) << bits) : 0;
}

std::unique_ptr<CDib> CPackedDIB::CreateDIBSection()
{
    if (m_block.empty())
        return nullptr;
    auto section = CDib::FromPacked(m_block);
    if (section == nullptr)
        return nullptr;
    // Offset 20 is the image size field of the 40-byte header. It is filled in only after the
    // section was built, so a refused block stays unchanged, and an archive written later carries
    // the size.
    if (m_block.size() >= kBitmapInfoHeaderBytes && ReadLittle32(m_block.data()) == kBitmapInfoHeaderBytes &&
        ReadLittle32(m_block.data() + 20) == 0) {
        WriteLittle32(m_block.data() + 20, std::uint32_t(section->ImageSize()));
    }
    return section;
}

HBITMAP CPackedDIB::CreateDDB(int) const
{
    std::shared_ptr<CDib> dib = CDib::FromPacked(m_block);
    if (dib == nullptr)
        return nullptr;
    // Taken before the move below, which can leave dib null.
    const int width = dib->Width();
    const int height = dib->Height();
    CBitmap section;
    CBitmap ddb;
    if (!section.CreateDIBSection(std::move(dib)) || !ddb.CreateCompatibleBitmap(nullptr, width, height))
        return nullptr;
    {
        // The inner scope ends both device contexts before Detach hands the bitmap to the caller.
        CGDIBitmapDC source(nullptr, &section);
        CGDIBitmapDC target(nullptr, &ddb);
        target.BitBlt(0, 0, width, height, &source, 0, 0, SRCCOPY);
    }
    return ddb.Detach();
}

bool CPackedDIB::LoadBitmapResource(UINT resourceId)
{
    const std::span<const BYTE> bytes = FindResourceBytes(resourceId, RT_BITMAP);
    // A bitmap resource is stored without the file header, which is already the packed form, so
    // the bytes are copied as they are.
    m_block.assign(bytes.begin(), bytes.end());
    return !m_block.empty();
}

CArchive& operator<<(CArchive& ar, const CPackedDIB& dib)
{
    const std::span<const BYTE> block = dib.GetBlock();
    ar << std::int32_t(block.size());
    ar.Write(block.data(), block.size());
    return ar;
}

CArchive& operator>>(CArchive& ar, CPackedDIB& dib)
{
    std::int32_t size = 0;
    ar >> size;
    if (size < 0 || std::uint32_t(size) > CPackedDIB::kMaxBlockBytes)
        throw CArchiveException(CArchiveException::genericException, ar.m_strFileName);
    // Checked before the buffer is allocated, so a false count in a short file cannot claim
    // memory. A count of 0 passes and gives an empty block.
    ar.RequireBytes(std::uint64_t(size));
    std::vector<BYTE> block(std::size_t(size), 0);
    if (ar.Read(block.data(), block.size()) != block.size())
        throw CArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
    // Replaced only after a complete read: when anything above throws, dib keeps its former block.
    dib.m_block = std::move(block);
    return ar;
}

// The raw pointers stay right because moving a unique_ptr does not move its object. A defaulted
// move would leave kind and raw pointers behind in other, which would then still name an object it
// no longer owns.
CPackedItem::CPackedItem(CPackedItem&& other) noexcept
    : m_kind(other.m_kind), m_pattern(other.m_pattern), m_gradient(other.m_gradient),
      m_owned(std::move(other.m_owned)), m_ownedGradient(std::move(other.m_ownedGradient))
{
    other.m_kind = kEmpty;
    other.m_pattern = nullptr;
    other.m_gradient = nullptr;
}

CPackedItem& CPackedItem::operator=(CPackedItem&& other) noexcept
{
    // Without this test, assigning an entry to itself would end with it emptied by the last three
    // assignments.
    if (this != &other) {
        m_kind = other.m_kind;
        m_pattern = other.m_pattern;
        m_gradient = other.m_gradient;
        m_owned = std::move(other.m_owned);
        m_ownedGradient = std::move(other.m_ownedGradient);
        other.m_kind = kEmpty;
        other.m_pattern = nullptr;
        other.m_gradient = nullptr;
    }
    return *this;
}

CPackedItem CPackedItem::OwnPattern(std::unique_ptr<CPackedDIB> pattern)
{
    CPackedItem item(kPattern);
    // Taken before the move, which leaves the parameter null. A null argument gives an entry of
    // this kind without an object.
    item.m_pattern = pattern.get();
    item.m_owned = std::move(pattern);
    return item;
}

CPackedItem CPackedItem::OwnGradient(std::unique_ptr<CGradientPack> gradient)
{
    CPackedItem item(kGradient);
    item.m_gradient = gradient.get();
    item.m_ownedGradient = std::move(gradient);
    return item;
}

// A slot of the document is only forgotten here; the resets delete nothing but owned objects.
void CPackedItem::Free()
{
    m_owned.reset();
    m_ownedGradient.reset();
    m_pattern = nullptr;
    m_gradient = nullptr;
    m_kind = kEmpty;
}

HBITMAP CPackedItem::CreateBitmap(int opacity) const
{
    if (const CPackedDIB* pattern = GetPattern())
        return pattern->CreateDDB(opacity);
    if (const CGradientPack* gradient = GetGradient())
        return gradient->CreateSwatch(opacity);
    return nullptr;
}

int CPackedItem::GetIndex(CFillDocument& document) const
{
    if (m_kind == kPattern)
        return m_pattern ? SlotOf(document.GetPatternSlots(), m_pattern) : -1;
    if (m_kind == kGradient)
        return m_gradient ? SlotOf(document.GetGradientSlots(), m_gradient) : -1;
    return -1;
}

bool CPackedItem::SetIndex(CFillDocument& document, int n)
{
    if (m_kind == kPattern) {
        const std::span<CPackedDIB> slots = document.GetPatternSlots();
        if (n < 0 || n >= document.GetPatternCount() || std::size_t(n) >= slots.size())
            return false;
        // Reached only after the slot number has passed, so a refused call keeps the owned object.
        // The entry then holds just the slot's address, which must not be used once the slots are
        // gone.
        m_owned.reset();
        m_pattern = &slots[std::size_t(n)];
        return true;
    }
    if (m_kind == kGradient) {
        const std::span<CGradientPack> slots = document.GetGradientSlots();
        if (n < 0 || n >= document.GetGradientCount() || std::size_t(n) >= slots.size())
            return false;
        m_ownedGradient.reset();
        m_gradient = &slots[std::size_t(n)];
        return true;
    }
    return false;
}

// An empty entry writes nothing, not even its kind, whereas reading always expects a kind and a
// record. A count stored ahead of a list therefore has to leave empty entries out.
CArchive& operator<<(CArchive& ar, const CPackedItem& item)
{
    if (item.GetKind() == CPackedItem::kPattern) {
        ar << std::int32_t(CPackedItem::kPattern);
        ar << (item.GetPattern() ? *item.GetPattern() : CPackedDIB());
    } else if (item.GetKind() == CPackedItem::kGradient) {
        ar << std::int32_t(CPackedItem::kGradient);
        ar << (item.GetGradient() ? *item.GetGradient() : CGradientPack());
    }
    return ar;
}

CArchive& operator>>(CArchive& ar, CPackedItem& item)
{
    // Emptied first, so a read that throws leaves an empty entry; the half-read object is deleted
    // by its unique_ptr.
    item.Free();
    std::int32_t kind = 0;
    ar >> kind;
    if (kind == CPackedItem::kPattern) {
        auto pattern = std::make_unique<CPackedDIB>();
        ar >> *pattern;
        item = CPackedItem::OwnPattern(std::move(pattern));
    } else {
        auto gradient = std::make_unique<CGradientPack>();
        ar >> *gradient;
        // Any kind other than a pattern is read as a gradient, and is one from now on.
        item = CPackedItem::OwnGradient(std::move(gradient));
    }
    return ar;
}
