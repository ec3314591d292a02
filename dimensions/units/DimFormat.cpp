/*
 * Fills, copies, compares and archives the presentation record of a dimension type. Init and
 * CopySettings overwrite the whole record first, then put the type in place. The write and read
 * functions stream the same fields in the same order, so a change to one must be made in both.
 */
#include "dimensions/units/DimFormat.h"

#include "platform/files/Archive.h"

void DimFormat::Init(std::int16_t formatType, bool metric)
{
    *this = DimFormat();
    // The reset before this drops any earlier label, tolerance and round-off from a reused record.
    type = formatType;
    textDisplay = metric && formatType != kAngular ? kAbove : kHorizontal;
    leader = formatType == kRadial && !metric ? kLeaderLeft : kLeaderNone;
    // The member default is a leading symbol, so linear and angular records must clear it here.
    radiusDiameterSymbol = formatType == kRadial ? kSymbolLeading : kSymbolNone;
}

void DimFormat::CopySettings(const DimFormat& source, int flag)
{
    if (flag == 0)
        return;
    // Saved first because the whole-record assignment overwrites it.
    const std::int16_t keptType = type;
    *this = source;
    type = keptType;
}

std::uint16_t DimFormat::ChangeMask(const DimFormat& other) const
{
    std::uint16_t mask = 0;
    auto mark = [&mask](bool differs, std::uint16_t bits) {
        if (differs)
            mask |= bits;
    };
    mark(roundOff != other.roundOff, kChangedRoundOff);
    mark(witnessLines != other.witnessLines, kChangedWitnessLines);
    mark(arrowsInside != other.arrowsInside, kChangedArrowsInside);
    mark(textCentred != other.textCentred, kChangedTextCentred);
    // These are the arrowsInside and textCentred bits combined, so 0x000C alone cannot tell which
    // fields changed.
    mark(textFramed != other.textFramed, kChangedTextFramed);
    mark(textDisplay != other.textDisplay, kChangedTextDisplay);
    mark(leader != other.leader, kChangedLeader);
    mark(radiusDiameterSymbol != other.radiusDiameterSymbol, kChangedSymbol);
    mark(tolerance != other.tolerance, kChangedTolerance);
    mark(tolerance2 != other.tolerance2, kChangedTolerance2);
    mark(label != other.label, kChangedLabel);
    mark(labelShown != other.labelShown, kChangedLabelShown);
    // Also sets the tolerance and labelShown bits.
    mark(tolerance1 != other.tolerance1, kChangedTolerance1);
    return mask;
}

void WriteDimFormat(CArchive& ar, const DimFormat& f)
{
    ar << f.type << f.textCentred << f.textFramed << f.arrowsInside << f.labelShown << f.witnessLines
       << f.textDisplay << f.leader << f.radiusDiameterSymbol << f.tolerance << f.tolerance1 << f.tolerance2
       << f.label << f.roundOff;
}

void ReadDimFormat(CArchive& ar, DimFormat& f)
{
    ar >> f.type >> f.textCentred >> f.textFramed >> f.arrowsInside >> f.labelShown >> f.witnessLines >>
        f.textDisplay >> f.leader >> f.radiusDiameterSymbol >> f.tolerance >> f.tolerance1 >> f.tolerance2 >>
        f.label >> f.roundOff;
}
