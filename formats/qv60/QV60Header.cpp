/*
 * Moves a file's fixed-size header between its bytes and PhHeader, and converts a few of its coded
 * numbers. The serialize methods serve both directions, because the archive decides whether a
 * value is read or written; the order of their calls is therefore the file layout.
 * PhHeader::serialize runs the parts one after another, and the parts ask the archive for its
 * version where the two layouts differ. StoreHeader and LoadHeader wrap this in a block of
 * kHeaderBytes, and the validity tests are a separate step for the caller.
 */
#include "formats/qv60/QV60Header.h"

#include "formats/qv60/QV60Archive.h"
#include "platform/Exception.h"
#include "platform/files/MemFile.h"

#include <algorithm>
#include <vector>

namespace formatQV60 {

void PhFileHead::serialize(archive& ar)
{
    ar.Value(fileTag);
    ar.Value(fileMagic);
    ar.Value(fileVersion);
    ar.Value(writerStamp);
    ar.Value(pageTop);
    ar.Value(pageLeft);
    ar.Value(pageBottom);
    ar.Value(pageRight);
    ar.Value(pagesDown);
    ar.Value(pagesAcross);
}

void PhUnitsInfo::serialize(archive& ar)
{
    ar.Value(unitsCode);
    ar.Value(lengthPlaces);
    ar.Value(angleDisplayCode);
    ar.Value(anglePlaces);
    ar.Value(resolutionCode2);
    ar.Value(resolutionCode);
    ar.Value(scaleIndex);
    ar.Value(unitsReserved);
}

void PhDimensionInfo::serialize(archive& ar)
{
    englishStandard.serialize(ar);
    metricStandard.serialize(ar);
    for (auto& format : englishFormats)
        format.serialize(ar);
    for (auto& format : metricFormats)
        format.serialize(ar);
}

void PhFilletInfo::serialize(archive& ar)
{
    ar.Scaled(filletRadius);
    ar.Value(filletTrim);
    ar.Value(filletArc);
}

void PhChamferInfo::serialize(archive& ar)
{
    ar.Scaled(chamferLength1);
    ar.Scaled(chamferLength2);
    ar.Value(chamferTrim);
}

namespace {

// A value that 6.0 keeps in 16 bits: the low 16 bits written, sign-extended when read.
void Short(archive& ar, std::int32_t& v)
{
    auto s = std::int16_t(v);
    ar.Value(s);
    // This assignment runs when writing too, so storing narrows the member itself: 70000 goes out
    // as 4464 and v holds 4464 afterwards.
    v = s;
}

} // namespace

void PhZoomInfo::serialize(archive& ar)
{
    if (ar.IsV70()) {
        // The 7.0 layout has one byte here, so the 32-bit member goes through a local and comes
        // back with its low 8 bits, also after writing.
        auto reserved = std::uint8_t(zoomReserved);
        ar.Value(reserved);
        zoomReserved = reserved;
        ar.Value(zoomSpare);
        ar.Value(scrollV);
        ar.Value(scrollH);
    } else {
        ar.Value(zoomReserved);
        ar.Value(zoomSpare);
        Short(ar, scrollV);
        Short(ar, scrollH);
    }
    ar.Value(zoomFactor);
}

void PhDocDefaults::serialize(archive& ar)
{
    defaultFill.serialize(ar);
    defaultPen.serialize(ar);
    defaultText.serialize(ar);
    defaultParallel.serialize(ar);
    const bool v70 = ar.IsV70();
    if (v70) {
        ar.Value(savedScrollV);
        ar.Value(savedScrollH);
    } else {
        Short(ar, savedScrollV);
        Short(ar, savedScrollH);
    }
    ar.Scaled(docReal1);
    ar.Scaled(docReal2);
    ar.Value(printFlags);
    ar.Value(printReserved1);
    ar.Value(printReserved2);
    ar.Value(viewReserved);
    ar.Value(showGrid);
    ar.Value(hideText);
    ar.Value(showRulers);
    ar.Value(snapToObject);
    ar.Value(standardRulers);
    ar.Value(hidePageBreaks);
    if (v70) {
        ar.Value(viewFlagsSpare[0]);
        ar.Value(viewFlagsSpare[1]);
        ar.Value(viewShort1);
        ar.Value(viewShort2);
        // The reserved view byte a second time; loading keeps the later copy.
        viewReservedCopy = viewReserved;
        ar.Value(viewReservedCopy);
        viewReserved = viewReservedCopy;
    } else {
        ar.Value(viewFlagsSpare);
        Short(ar, viewShort1);
        ar.Value(viewShort2);
        ar.Value(prevZoomCode);
    }
    filletInfo.serialize(ar);
    chamferInfo.serialize(ar);
    ar.Value(viewShort3);
    ar.Value(viewShort4);
    if (v70) {
        ar.Value(viewByte7);
        ar.Value(viewShort6);
    }
    ar.Value(viewBytes);
    ar.Value(viewShort5);
    zoomInfo.serialize(ar);
}

void PhHeader::serialize(archive& ar)
{
    head.serialize(ar);
    units.serialize(ar);
    dimensions.serialize(ar);
    ar.Scaled(origin);
    defaults.serialize(ar);
}

bool PhHeader::IsValid() const
{
    return head.fileTag == kFileTag && head.fileMagic == kFileMagic && head.fileVersion == kFileVersion;
}

bool PhHeader::IsValid70() const
{
    return head.fileTag == kFileTag70 && head.fileMagic == kFileMagic && head.fileVersion == kFileVersion70;
}

void StoreHeader(archive& ar, PhHeader& header)
{
    if (ar.IsV70()) {
        // Values then zeros up to the blob table, wherever the face name made the values end.
        CMemFile block;
        // The values go to memory first because their length is known only once the face name is
        // written. The inner archive needs the outer one's ratio, or the scaled values would come
        // out in another scale.
        archive values(&block, true);
        values.SetRatio(ar.GetRatioNum(), ar.GetRatioDen());
        header.serialize(values);
        // This must come before the copy below, which would otherwise run past the end of bytes.
        if (block.GetLength() > kHeaderBytes)
            ThrowBadResourceData();
        std::vector<std::uint8_t> bytes(kHeaderBytes, 0);
        std::copy(block.GetData(), block.GetData() + block.GetLength(), bytes.begin());
        ar.Bytes(bytes.data(), bytes.size());
        return;
    }
    header.serialize(ar);
    // 6.0 values have a fixed length, so the padding is a constant 960 - 788 = 172 bytes.
    std::array<std::uint8_t, kHeaderBytes - kHeaderValueBytes> zeros{};
    ar.Bytes(zeros.data(), zeros.size());
}

PhHeader LoadHeader(std::span<const std::uint8_t> bytes, bool v70)
{
    if (bytes.size() < kHeaderBytes)
        throw CArchiveException(CArchiveException::endOfFile);
    archive ar(nullptr, v70);
    // Cutting the block at 960 bytes makes values that run too far raise, instead of reading on
    // into the data behind the header.
    ar.SetBlock(bytes.first(kHeaderBytes));
    PhHeader header;
    header.serialize(ar);
    return header;
}

std::int16_t EncodeAngleDisplay(int display)
{
    // Codes up to 1024 are a display number times 256, and codes above it are a division of the
    // circle: 2 gives 512, and -360 gives 1384, which DecodeAngleDisplay turns back into -360.
    return std::int16_t(display < 0 ? 1024 - display : display * 256);
}

int DecodeAngleDisplay(std::int16_t code)
{
    return code > 1024 ? 1024 - code : code >> 8;
}

bool IsEnglishUnitsCode(std::int16_t code)
{
    return (code & 0x4400) != 0;
}

std::int16_t EncodeScaleIndex(int index, bool metric)
{
    // Code 21 is left out for metric drawings: 20 stays 20 and 21 becomes 22. DecodeScaleIndex
    // turns 22 back into 21.
    return std::int16_t(metric && index > 20 ? index + 1 : index);
}

int DecodeScaleIndex(std::int16_t stored, bool metric)
{
    return metric && stored > 21 ? stored - 1 : stored;
}

} // namespace formatQV60
