#include "formats/qv60/QV60Header.h"

#include "formats/qv60/QV60Archive.h"
#include "platform/Exception.h"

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

void PhZoomInfo::serialize(archive& ar)
{
    ar.Value(zoomReserved);
    ar.Value(zoomSpare);
    ar.Value(scrollV);
    ar.Value(scrollH);
    ar.Value(zoomFactor);
}

void PhDocDefaults::serialize(archive& ar)
{
    defaultFill.serialize(ar);
    defaultPen.serialize(ar);
    defaultText.serialize(ar);
    defaultParallel.serialize(ar);
    ar.Value(savedScrollV);
    ar.Value(savedScrollH);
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
    ar.Value(viewFlagsSpare);
    ar.Value(viewShort1);
    ar.Value(viewShort2);
    ar.Value(prevZoomCode);
    filletInfo.serialize(ar);
    chamferInfo.serialize(ar);
    ar.Value(viewShort3);
    ar.Value(viewShort4);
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

void StoreHeader(archive& ar, PhHeader& header)
{
    header.serialize(ar);
    std::array<std::uint8_t, kHeaderBytes - kHeaderValueBytes> zeros{};
    ar.Bytes(zeros.data(), zeros.size());
}

PhHeader LoadHeader(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < kHeaderBytes)
        throw CArchiveException(CArchiveException::endOfFile);
    archive ar;
    ar.SetBlock(bytes.first(kHeaderBytes));
    PhHeader header;
    header.serialize(ar);
    return header;
}

std::int16_t EncodeAngleDisplay(int display)
{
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
    return std::int16_t(metric && index > 20 ? index + 1 : index);
}

int DecodeScaleIndex(std::int16_t stored, bool metric)
{
    return metric && stored > 21 ? stored - 1 : stored;
}

} // namespace formatQV60
