#pragma once

// One object, framed: its size and check sum, type, handle and extended data, and the cursors
// the object's own reader continues with: the data (from after the common part read here up
// to the handle references, or from R2007 on up to the string stream) and the handle
// references (up to the end of the object); from R2007 on the string stream as a third. From
// R2010 the handle stream's size stands after the object's size, which then counts the bytes
// after it. What follows in the data is the common entity or object data of the
// release (see docs/dwg/), then the type's own fields.

#include "exchange/dwg/DwgBitCursor.h"
#include "exchange/dwg/DwgFile.h"

#include <cstdint>
#include <optional>
#include <vector>

// Fixed object types the frame and the readers after it name.
namespace DwgType {
constexpr int kText = 0x01;
constexpr int kBlockControl = 0x30;
constexpr int kBlockHeader = 0x31;
constexpr int kLayerControl = 0x32;
constexpr int kLayer = 0x33;
constexpr int kStyleControl = 0x34;
constexpr int kStyle = 0x35;
constexpr int kLtypeControl = 0x38;
constexpr int kLtype = 0x39;
constexpr int kViewControl = 0x3C;
constexpr int kUcsControl = 0x3E;
constexpr int kVportControl = 0x40;
constexpr int kAppidControl = 0x42;
constexpr int kDimstyleControl = 0x44;
constexpr int kVpEntHdrControl = 0x46;
constexpr int kProxyEntity = 0x1F2;
constexpr int kProxyObject = 0x1F3;
} // namespace DwgType

// Whether objects of a type are entities (drawn) rather than other objects; the classes of
// the file decide for types of 500 and up (none are entities without the file's classes).
bool DwgTypeIsEntity(const CDwgFile* file, int type);

// One application's extended data: the handle of its APPID and its bytes' range in the file.
struct DwgExtendedData {
    std::uint64_t appHandle = 0;
    std::uint64_t beginBit = 0;
    std::uint64_t size = 0; // bytes
};

class CDwgObjectFrame {
public:
    std::uint64_t offset = 0; // of the size field
    std::uint32_t size = 0;   // bytes of object data, without the size field and check sum
    int type = 0;
    bool isEntity = false;
    std::uint64_t handle = 0;
    std::vector<DwgExtendedData> extendedData;
    // Entities: the graphic image's byte range (size 0 when there is none).
    std::uint64_t graphicBeginBit = 0;
    std::uint64_t graphicSize = 0;
    // Where the handle references start (the data's end).
    std::uint64_t handleStreamBit = 0;
    std::uint64_t endBit = 0;

    CDwgBitCursor Data() const { return *m_data; }
    // The data reading its texts from texts, a cursor the caller holds (from R2007 on texts is
    // set to Strings(); before, texts stays unused and the data holds its texts itself).
    CDwgBitCursor Data(CDwgBitCursor& texts) const;
    CDwgBitCursor Handles() const { return *m_handles; }
    // R2007 and later: the object's texts (empty when it stores none); before R2007 empty.
    CDwgBitCursor Strings() const { return m_strings.value_or(CDwgBitCursor(nullptr, 0, 0)); }

    // Frames the object whose size field is at offset. Throws "The DWG file is damaged near
    // byte N." when the object does not fit the file, its check sum is wrong, or its common
    // part runs past its size.
    static CDwgObjectFrame Read(const CDwgFile& file, std::uint64_t offset);
    // The same over bytes of their own (a listing, a test fixture), for an R13-R2000 release.
    static CDwgObjectFrame Read(const std::uint8_t* bytes, std::size_t byteCount, std::uint64_t offset,
                                DwgVersion version, const CDwgFile* classes, bool checkCrc);

private:
    std::optional<CDwgBitCursor> m_data;
    std::optional<CDwgBitCursor> m_handles;
    std::optional<CDwgBitCursor> m_strings;
};
