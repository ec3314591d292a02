#include "exchange/dwg/DwgObjectFrame.h"

#include "exchange/dwg/DwgCrc.h"
#include "exchange/dwg/DwgStrings.h"
#include "platform/ByteOrder.h"

bool DwgTypeIsEntity(const CDwgFile* file, int type)
{
    if (type >= 500) {
        if (type == DwgType::kProxyEntity)
            return true;
        if (type == DwgType::kProxyObject || file == nullptr)
            return false;
        const DwgClass* item = file->FindClass(type);
        return item != nullptr && item->MakesEntities();
    }
    // Texts to solids and other drawn kinds up to 0x29 (XLINE), then OLEFRAME and MTEXT to
    // MLINE, OLE2FRAME, LWPOLYLINE and HATCH; 0x2A (DICTIONARY) and the tables are objects.
    return (type >= 0x01 && type <= 0x29) || (type >= 0x2B && type <= 0x2F) || type == 0x4A || type == 0x4D ||
           type == 0x4E;
}

CDwgBitCursor CDwgObjectFrame::Data(CDwgBitCursor& texts) const
{
    CDwgBitCursor data = *m_data;
    if (m_strings) {
        texts = *m_strings;
        data.ReadTextsFrom(&texts);
    }
    return data;
}

CDwgObjectFrame CDwgObjectFrame::Read(const CDwgFile& file, std::uint64_t offset)
{
    return Read(file.Bytes().data(), file.Bytes().size(), offset, file.Version(), &file,
                file.Options().checkIntegrity);
}

CDwgObjectFrame CDwgObjectFrame::Read(const std::uint8_t* bytes, std::size_t byteCount, std::uint64_t offset,
                                      DwgVersion version, const CDwgFile* classes, bool checkCrc)
{
    if (offset >= byteCount)
        ThrowDwgDamaged(offset);
    CDwgObjectFrame frame;
    frame.offset = offset;
    CDwgBitCursor whole(bytes, offset * 8, static_cast<std::uint64_t>(byteCount) * 8, version);
    frame.size = whole.MS();
    // From R2010 the handle stream's size follows; the object's size counts the bytes after it.
    std::uint64_t handleStreamBits = 0;
    const bool r2010 = version >= DwgVersion::R2010;
    if (r2010)
        handleStreamBits = whole.UMC();
    const std::uint64_t dataBegin = whole.Position() / 8;
    // The size must leave room for itself and the check sum within the file.
    if (frame.size > byteCount - dataBegin || byteCount - dataBegin - frame.size < 2)
        ThrowDwgDamaged(offset);
    const std::uint64_t dataEnd = dataBegin + frame.size;
    if (checkCrc) {
        const std::uint16_t stored = ReadLittle16(bytes + dataEnd);
        if (DwgCrc16(kDwgCrcSeed, bytes + offset, dataEnd - offset) != stored)
            ThrowDwgDamaged(dataEnd);
    }
    frame.endBit = dataEnd * 8;

    CDwgBitCursor cursor(bytes, dataBegin * 8, frame.endBit, version);
    frame.type = cursor.OT();
    frame.isEntity = DwgTypeIsEntity(classes, frame.type);
    std::uint64_t handleBits = 0;
    const bool sizeFirst = version >= DwgVersion::R2000;
    if (r2010) {
        if (handleStreamBits > frame.endBit - dataBegin * 8)
            ThrowDwgDamaged(offset); // a handle stream larger than its object
        handleBits = frame.endBit - dataBegin * 8 - handleStreamBits;
    } else if (sizeFirst) {
        handleBits = static_cast<std::uint32_t>(cursor.RL());
    }
    const DwgHandleRef own = cursor.H();
    frame.handle = own.value;
    // Extended data: size, application handle, bytes; until a size of zero.
    for (;;) {
        const auto size = static_cast<std::uint16_t>(cursor.BS());
        if (size == 0)
            break;
        DwgExtendedData eed;
        eed.appHandle = cursor.H().value;
        eed.beginBit = cursor.Position();
        eed.size = size;
        if (size > cursor.BitsLeft() / 8)
            ThrowDwgDamaged(cursor.Position() / 8);
        cursor.Seek(cursor.Position() + std::uint64_t{size} * 8);
        frame.extendedData.push_back(eed);
    }
    if (frame.isEntity && cursor.B()) {
        const std::uint64_t size = r2010 ? cursor.BLL() : static_cast<std::uint32_t>(cursor.RL());
        frame.graphicBeginBit = cursor.Position();
        frame.graphicSize = size;
        if (size > cursor.BitsLeft() / 8)
            ThrowDwgDamaged(cursor.Position() / 8);
        cursor.Seek(cursor.Position() + std::uint64_t{size} * 8);
    }
    if (!sizeFirst)
        handleBits = static_cast<std::uint32_t>(cursor.RL());
    // The size in bits counts from the type, i.e. from the start of the object's data.
    frame.handleStreamBit = dataBegin * 8 + handleBits;
    if (frame.handleStreamBit < cursor.Position() || frame.handleStreamBit > frame.endBit)
        ThrowDwgDamaged(cursor.Position() / 8);
    std::uint64_t dataStop = frame.handleStreamBit;
    if (version >= DwgVersion::R2007) {
        // The texts lie in a stream of their own at the end of the data.
        const DwgBitRange strings = DwgStringStream(bytes, cursor.Position(), frame.handleStreamBit, version);
        frame.m_strings = CDwgBitCursor(bytes, strings.begin, strings.end, version);
        dataStop = strings.begin;
    }
    frame.m_data = cursor.Sub(dataStop);
    frame.m_handles = CDwgBitCursor(bytes, frame.handleStreamBit, frame.endBit, version);
    return frame;
}
