/*
 * Moves the structures of the header, the records and the fill list between memory and the file,
 * field by field. Each serialize works in both directions, the archive deciding whether it reads
 * or writes, so one order of calls defines the layout for both. Reordering, adding or dropping a
 * call therefore changes the format. Structures that contain others call the serialize of the
 * nested ones at their place in the order.
 */
#include "formats/qv60/QV60Structures.h"

#include "formats/qv60/QV60Archive.h"
#include "platform/Exception.h"
#include "platform/images/Dib.h"

namespace formatQV60 {

void DDBPoint::serialize(archive& ar)
{
    ar.Scaled(v);
    ar.Scaled(h);
    ar.Scaled(w);
    ar.Value(pointLong);
    ar.Value(pointFlags);
    ar.Value(pointFlags2);
    ar.Value(pointShort);
}

void PhRGBColor::serialize(archive& ar)
{
    ar.Value(red);
    ar.Value(green);
    ar.Value(blue);
}

void RGBAPos::serialize(archive& ar)
{
    ar.Value(red);
    ar.Value(green);
    ar.Value(blue);
    ar.Value(alpha);
    ar.Value(position);
}

void PhFillInfo::serialize(archive& ar)
{
    ar.Value(red);
    ar.Value(green);
    ar.Value(blue);
    ar.Value(alpha);
    ar.Value(fillKind);
    ar.Value(patternNumber);
    ar.Value(fillReserved);
}

// Written one by one the fields take 28 + 8 + 1 + 1 + 4 + 16 + 4 = 62 bytes; copying the struct
// whole could add the padding a compiler puts after the two marks.
void PhPenInfo::serialize(archive& ar)
{
    penFill.serialize(ar);
    ar.Value(penWidth);
    ar.Value(startMark);
    ar.Value(endMark);
    ar.Value(borderPosition);
    ar.Bytes(dashPattern.data(), dashPattern.size());
    ar.Value(penReserved);
}

void PhParallelInfo::serialize(archive& ar)
{
    parallelFill.serialize(ar);
    ar.Scaled(parallelWidth);
    ar.Value(parallelAlign);
    ar.Value(parallelCaps);
    ar.Value(parallelJoints);
    ar.Value(parallelSpare);
    ar.Value(parallelReserved);
}

void PhTextInfo::serialize(archive& ar)
{
    // The 7.0 form does not touch font id, size, styles, textFlag2, the 16-bit colour or the
    // margins, so after loading they hold what they held before.
    if (ar.IsV70()) {
        ar.String(faceName);
        ar.Value(fontHeight);
        ar.Value(textReserved0);
        ar.Value(justification);
        ar.Value(verticalAlign);
        ar.Value(textReserved1);
        ar.Value(lineSpacing);
        ar.Value(textCase);
        ar.Value(textFlag1);
        ar.Value(textReserved2);
        ar.Value(textColorF);
        ar.Value(textInfoReal);
        ar.Value(textReserved3);
        return;
    }
    ar.Value(fontId);
    ar.Value(fontSize);
    ar.Value(fontStyle);
    ar.Value(fontStyle2);
    ar.Value(justification);
    ar.Value(verticalAlign);
    ar.Value(textReserved1);
    ar.Value(lineSpacing);
    ar.Value(textCase);
    ar.Value(textFlag1);
    ar.Value(textFlag2);
    ar.Value(textReserved2);
    textColor.serialize(ar);
    ar.Value(textReserved3);
    ar.Scaled(textMargins);
}

void PhDimStandard::serialize(archive& ar)
{
    ar.Value(unitsSystem);
    ar.Value(standardReserved1);
    ar.Value(standardReserved2);
    ar.Scaled(witnessExtension);
    ar.Scaled(witnessGap);
    ar.Scaled(textGap);
    ar.Scaled(leaderLength);
    ar.Scaled(outsideLength);
    ar.Value(toleranceTextScale);
    ar.Value(toleranceSpaceScale);
    ar.Scaled(centreLength);
    ar.Scaled(centreGap);
    ar.Scaled(centreExtension);
}

void PhDimFormat::serialize(archive& ar)
{
    Fields(ar);
    ar.Value(labelPresent);
    ar.Value(formatReserved);
}

void PhDimFormat::SerializeLabelled(archive& ar, std::string& label)
{
    // labelPresent and formatReserved are not stored here; the string follows the common 32 bytes
    // directly.
    Fields(ar);
    ar.String(label);
}

void PhDimFormat::Fields(archive& ar)
{
    ar.Value(dimType);
    ar.Value(textCentred);
    ar.Value(textFramed);
    ar.Value(arrowsInside);
    ar.Value(useLabel);
    ar.Value(witnessLines);
    ar.Value(formatSpare);
    ar.Value(textDisplay);
    ar.Value(leaderSide);
    ar.Value(rdSymbol);
    ar.Value(toleranceKind);
    ar.Scaled(tolerance1);
    ar.Scaled(tolerance2);
}

void PhFillListHead::serialize(archive& ar)
{
    ar.Value(listCount);
    ar.Value(listHeadSize);
    ar.Value(listKind);
    ar.Value(listVersion);
}

void PhFillItemHead::serialize(archive& ar)
{
    ar.Value(itemSize);
    ar.Value(itemKind);
}

void PhPattern::serialize(archive& ar)
{
    ar.Value(bitsPerComponent);
    ar.Value(pixelsWide);
    ar.Value(pixelsHigh);
    ar.Value(patternReal);
    // Widened before multiplying: 65536 x 65536 would come out as 0 in 32 bits.
    const std::uint64_t pixelCount = std::uint64_t(pixelsWide) * pixelsHigh;
    if (ar.IsLoading()) {
        if (pixelCount * 4 > CDib::kMaxImageBytes)
            ThrowBadResourceData();
        ar.CheckCount(pixelCount, 4);
    } else if (pixels.size() < pixelCount * 4) {
        // When storing, a buffer that is too short would otherwise be padded with zeros by the
        // resize below and written as if it were image.
        ThrowBadResourceData();
    }
    // Makes room when loading; when storing it can only cut bytes beyond the stated size.
    pixels.resize(std::size_t(pixelCount * 4));
    ar.Bytes(pixels.data(), pixels.size());
}

void PhGradient::serialize(archive& ar)
{
    ar.Value(gradientAngle);
    ar.Value(gradientKind);
    ar.Value(centreX);
    ar.Value(centreY);
    // Loading relies on the count set by the caller; storing replaces whatever it held, so the
    // count cannot disagree with the stops.
    if (ar.IsStoring())
        stopCount = stops.size();
    ar.Array(stops, stopCount, kRGBAPosBytes);
}

} // namespace formatQV60
