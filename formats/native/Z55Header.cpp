/*
 * Translates between a document's settings and the fixed-size header record, which is held as raw
 * bytes in native order and accessed by offset. FillFrom builds the whole record from a document.
 * Loading goes the other way in steps: Assign takes the bytes, IsValid tests them, ApplySettings
 * sets sizes, units, scale and tools, and ApplyAttributes sets fill, pen, text and parallel
 * attributes through the caller's context. The encode and decode helpers come in pairs, so a
 * change to one side needs the same change on the other.
 */
#include "formats/native/Z55Header.h"

#include "document/ScaleTable.h"
#include "document/ZandrelDoc.h"
#include "platform/ClampToInt16.h"
#include "shapes/records/Z55Context.h"

#include <algorithm>
#include <cstring>
#include <limits>

// Copies bytes, so the offset need not be aligned, but it is not checked: offset + 2 must lie
// within the record.
std::int16_t CZ55Header::GetShort(std::size_t offset) const
{
    std::int16_t v;
    std::memcpy(&v, m_bytes.data() + offset, 2);
    return v;
}

std::int32_t CZ55Header::GetLong(std::size_t offset) const
{
    std::int32_t v;
    std::memcpy(&v, m_bytes.data() + offset, 4);
    return v;
}

// Keeps the low 16 bits only, so 70000 would be stored as 4464. Callers clamp values that may be
// larger, such as page sizes and scroll positions.
void CZ55Header::PutShort(std::size_t offset, std::int32_t value)
{
    const std::int16_t v = std::int16_t(value);
    std::memcpy(m_bytes.data() + offset, &v, 2);
}

void CZ55Header::PutLong(std::size_t offset, std::int32_t value)
{
    std::memcpy(m_bytes.data() + offset, &value, 4);
}

// Puts both signs into one 16-bit code. A base from 0 to 4 goes into the high byte, so 2 becomes
// 512; a negative one goes above 1024, so -3 becomes 1027. The ranges stay apart only while the
// base is at most 4, since 4 << 8 is 1024.
std::int32_t CZ55Header::EncodeAngleCode(std::int32_t angleBase)
{
    return angleBase < 0 ? 1024 - angleBase : angleBase << 8;
}

// Splits at 1025, the code of -1: 512 gives 2 and 1027 gives -3. The code must be passed as an
// unsigned 16-bit value.
std::int32_t CZ55Header::DecodeAngleCode(std::int32_t code)
{
    return code < 1025 ? std::int32_t(std::int8_t(code >> 8)) : 1024 - code;
}

// Metric indexes above 20 are stored one higher, so 21 is written as 22 and the stored value 21 is
// never produced for them. English indexes and -1 go through unchanged.
std::int32_t CZ55Header::StoredScaleIndex(std::int32_t index, bool english)
{
    return !english && index > 20 ? index + 1 : index;
}

// Index 0 is refused although it is below the count; -1 is the one value accepted from outside the
// table.
bool CZ55Header::IsUsableScaleIndex(bool english, std::int32_t index)
{
    return index == -1 || (index >= 1 && index < CScaleTable::GetCount(english));
}

// Undoes the metric shift: 22 gives 21 again, while 21 and below stay as they are.
std::int32_t CZ55Header::LoadedScaleIndex(std::int32_t stored, bool english)
{
    return !english && stored >= 22 ? stored - 1 : stored;
}

// Takes bytes already in native order, as the getters do not swap. Any other size is refused and
// leaves the header as it was.
bool CZ55Header::Assign(std::span<const std::uint8_t> nativeBytes)
{
    if (nativeBytes.size() != kSize)
        return false;
    std::memcpy(m_bytes.data(), nativeBytes.data(), kSize);
    return true;
}

bool CZ55Header::IsValid() const
{
    // Either tag is accepted, though FillFrom writes only kTag. The marker is compared unsigned
    // because GetShort would return one of 0x8000 or above as a negative number.
    const std::uint32_t tag = std::uint32_t(GetLong(kOffTag));
    return (tag == kTag || tag == kAltTag) && std::uint16_t(GetShort(kOffMarker)) == kMarker &&
           GetShort(kOffVersion) == kVersion;
}

// Horizontal comes first here, unlike the entries of the view resource.
POINT CZ55Header::GetScrollPosition() const
{
    return POINT{GetShort(kOffScroll), GetShort(kOffScroll + 2)};
}

// Gives the document's own standard and formats when the asked system is the one it uses, and that
// system's defaults otherwise. The document itself is not changed.
SystemDimensions DimensionsForSystem(const CZandrelDoc& doc, bool english)
{
    SystemDimensions d{doc.m_dimStandard, doc.m_dimFormats};
    if (english != doc.m_englishUnits) {
        d.standard.Init(english ? DimStandard::kEnglish : DimStandard::kMetric);
        for (int i = 0; i < 3; ++i)
            d.formats[std::size_t(i)].Init(std::int16_t(i), !english);
    }
    return d;
}

void CZ55Header::FillFrom(const CZandrelDoc& doc, CZ55Context& context)
{
    // Clears what an earlier Assign or FillFrom left, so every field not set below is zero.
    m_bytes.fill(0);
    PutLong(kOffTag, std::int32_t(kTag));
    PutShort(kOffMarker, kMarker);
    PutShort(kOffVersion, kVersion);
    PutShort(kOffResolutionX, 72);
    PutShort(kOffResolutionY, 72);
    PutShort(kOffPageWidth, ClampToInt16(doc.m_size.pageWidth));
    PutShort(kOffPageHeight, ClampToInt16(doc.m_size.pageHeight));
    // The paper rectangle stays zero: a reader leaves its printer's paper alone then.
    PutShort(kOffOrientation, doc.m_printerSettings.GetOrientation() == 2 ? kLandscape : kPortrait);
    PutShort(34, 1320);
    PutShort(36, 1020);
    PutByte(39, 2);

    PutShort(kOffZoom, doc.m_zoom.GetZoomCode());
    // With no view the scroll position stays at the zeros of the fill.
    if (const CDocFirstView* view = doc.GetFirstView()) {
        // The format has 16 bits for it; a far scroll position is kept as near as they allow.
        const POINT scroll = view->GetFileScrollPosition();
        PutShort(kOffScroll, ClampToInt16(scroll.x));
        PutShort(kOffScroll + 2, ClampToInt16(scroll.y));
    }
    PutShort(kOffPagesAcross, ClampToInt16(doc.m_size.pagesAcross));
    PutShort(kOffPagesDown, ClampToInt16(doc.m_size.pagesDown));
    PutShort(kOffUnits, doc.m_unitsCode);
    PutShort(kOffPlaces, doc.m_places);
    PutShort(kOffAngleCode, EncodeAngleCode(doc.GetAngleUnits()));
    PutShort(kOffAnglePlaces, doc.m_anglePlaces);
    PutShort(kOffResolution, doc.m_resolutionCode);
    PutShort(kOffResolution2, doc.m_resolutionCode);
    PutShort(kOffScaleIndex, StoredScaleIndex(doc.m_defaultScaleIndex, doc.m_englishUnits));
    PutShort(160, 4);
    PutLong(kOffCustomScale, doc.m_customScale.first);
    PutLong(kOffCustomScale + 4, doc.m_customScale.second);

    // The attribute converters write into a record; the header is one.
    CShapeRecord record(kSize);

    // The document's own standard and formats go to its unit system's slots, the other
    // system's slots get that system's defaults.
    for (const bool english : {true, false}) {
        const auto [standard, formats] = DimensionsForSystem(doc, english);
        context.PutDimStandard(standard, record, english ? kOffEnglishStandard : kOffMetricStandard);
        const std::size_t formatsAt = english ? kOffEnglishFormats : kOffMetricFormats;
        for (std::size_t i = 0; i < 3; ++i)
            context.PutDimFormat(formats[i], record, formatsAt + i * CZ55Context::kDimFormatLength);
    }
    context.PutFill(doc.m_fill, record, kOffFill);
    context.PutPenModel(doc.m_pen, record, kOffPen);
    context.PutTextAttributes(doc.m_textParams, record, kOffText);
    context.PutParallelAttr(doc.m_parallel, record, kOffParallel);
    // Copies one stretch to the same offsets in the header. Copying the whole record would
    // overwrite the fields set above with the record's own bytes, so only the two converted
    // stretches are taken.
    auto copy = [&](std::size_t from, std::size_t to) {
        std::memcpy(m_bytes.data() + from, record.GetData() + from, to - from);
    };
    copy(kOffEnglishStandard, kOffOrigin);
    copy(kOffFill, kOffParallel + CZ55Context::kParallelLength);

    PutLong(kOffOrigin, doc.m_origin.x);
    PutLong(kOffOrigin + 4, doc.m_origin.y);

    // The grid byte says shown while the document says hidden, so it is inverted here and again on
    // loading. The text and page break bytes say hidden on both sides.
    PutByte(kOffGridShown, doc.m_hideGridLines ? 0 : 1);
    PutByte(kOffTextHidden, doc.m_hideText ? 1 : 0);
    PutByte(kOffRulersShown, doc.m_showRulers ? 1 : 0);
    PutShort(kOffSecondZoomPoint, ClampToInt16(doc.m_zoom.prevScrollX));
    PutShort(kOffSecondZoomPoint + 2, ClampToInt16(doc.m_zoom.prevScrollY));
    PutByte(kOffSnapToObject, doc.m_snapToObject ? 1 : 0);
    PutByte(kOffStandardRulers, doc.m_standardRulers ? 1 : 0);
    PutByte(kOffPageBreaksHidden, doc.m_hidePageBreaks ? 1 : 0);
    // Bit 1 is set for print order 0, not for 1. Order 0 with registration marks and the first
    // page first gives 1 + 2 = 3.
    PutShort(kOffPrintFlags, (doc.m_size.printOrder == 0 ? 1 : 0) | (doc.m_size.registrationMarks ? 2 : 0) |
                                 (doc.m_size.lastPageFirst ? 4 : 0));
    // The divisions are split over two separate byte fields: 360 is 0x168, stored as 1 and 0x68.
    const std::uint16_t divisions = std::uint16_t(doc.m_angleSnap.GetDivisions());
    PutByte(kOffDivisionsHigh, std::uint8_t(divisions >> 8));
    PutByte(kOffDivisionsLow, std::uint8_t(divisions));
    // The second zoom's code: its low byte where older files keep it, the high byte in the
    // otherwise unused byte 500.
    const std::uint16_t secondZoom = std::uint16_t(doc.m_zoom.GetPrevZoomCode());
    PutByte(kOffSecondZoomLow, std::uint8_t(secondZoom));
    PutByte(kOffSecondZoomHigh, std::uint8_t(secondZoom >> 8));

    const FilletChamferSettings& tools = doc.m_filletChamfer;
    PutLong(kOffFilletRadius, tools.filletRadius);
    // Trim modes are stored in reverse: 0, 1 and 2 become 2, 1 and 0.
    PutByte(kOffFilletTrim, std::uint8_t(2 - tools.filletTrimMode));
    PutByte(kOffFilletArc, tools.filletSmallerArc != 0 ? 1 : 0);
    PutLong(kOffChamfer1, tools.chamferLength1);
    PutLong(kOffChamfer2, tools.chamferLength2);
    PutByte(kOffChamferTrim, std::uint8_t(2 - tools.chamferTrimMode));
}

void CZ55Header::ApplySettings(CZandrelDoc& doc, const DrawingSettings& beside) const
{
    doc.m_size.pageWidth = GetShort(kOffPageWidth);
    doc.m_size.pageHeight = GetShort(kOffPageHeight);
    doc.m_size.pagesAcross = GetShort(kOffPagesAcross);
    doc.m_size.pagesDown = GetShort(kOffPagesDown);
    // Runs after all four sizes are in, so that it works on the header's values and not on a mix
    // with the old ones.
    doc.m_size.MakeSafe();

    // Writers keep the paper rectangle zero; only a real one changes the printer's paper.
    const int left = GetShort(kOffPaper), top = GetShort(kOffPaper + 2);
    const int right = GetShort(kOffPaper + 4), bottom = GetShort(kOffPaper + 6);
    // An empty or reversed rectangle is passed over. The factor 254 / 72 turns 72nds of an inch
    // into tenths of a millimetre: 612 by 792 becomes 2159 by 2794.
    if (right > left && bottom > top)
        doc.m_printerSettings.SetCustomPaperSize(MulDiv(right - left, 254, 72),
                                                 MulDiv(bottom - top, 254, 72));
    // 0 and any value with bit 2 set give orientation 1; other values, such as 1, give 2.
    const std::uint16_t orientation = std::uint16_t(GetShort(kOffOrientation));
    doc.m_printerSettings.SetOrientation(orientation == 0 || (orientation & 2) != 0 ? 1 : 2);

    // The units come first because they decide how the scale index is shifted and tested, and
    // which dimension slots are read.
    const std::int32_t unitsCode = std::uint16_t(GetShort(kOffUnits));
    const bool english = CScaleTable::IsEnglishUnits(unitsCode);
    // The shift is undone before the test, which works on table indexes. An unusable index, such
    // as 0, falls back to the one-to-one scale of the unit system.
    std::int32_t scaleIndex = LoadedScaleIndex(GetShort(kOffScaleIndex), english);
    if (!IsUsableScaleIndex(english, scaleIndex))
        scaleIndex = english ? CScaleTable::kEnglishOneToOne : CScaleTable::kMetricOneToOne;
    // The settings below hold a pointer to this local, so it must stay alive until
    // SetScaleAndUnits returns.
    const ScaleRatio custom{GetLong(kOffCustomScale), GetLong(kOffCustomScale + 4)};
    ScaleUnitsSettings units;
    units.unitsCode = unitsCode;
    units.hideMetricUnits = beside.hideMetricUnits;
    // Read as unsigned: a base of -32000 is stored as 33024, which as a signed short would be
    // negative and take the wrong branch of the decoder.
    units.angleDisplay = DecodeAngleCode(std::uint16_t(GetShort(kOffAngleCode)));
    units.places = GetShort(kOffPlaces);
    units.anglePlaces = GetShort(kOffAnglePlaces);
    units.defaultScaleIndex = scaleIndex;
    units.customScale = &custom;
    doc.SetScaleAndUnits(units);
    // The custom scale is the drawing's even while the default scale is a table scale.
    if (custom.first > 0 && custom.second > 0)
        doc.m_customScale = custom;

    // The standard and formats of the unit system the units code chose.
    CZ55Context converter(nullptr, nullptr);
    const auto bytes = std::span<const std::uint8_t>(m_bytes);
    doc.m_dimStandard = converter.GetDimStandard(bytes, english ? kOffEnglishStandard : kOffMetricStandard);
    const std::size_t formatsAt = english ? kOffEnglishFormats : kOffMetricFormats;
    for (std::size_t i = 0; i < 3; ++i)
        doc.m_dimFormats[i] = converter.GetDimFormat(bytes, formatsAt + i * CZ55Context::kDimFormatLength);

    doc.m_origin = LongPoint{GetLong(kOffOrigin), GetLong(kOffOrigin + 4)};
    doc.m_hideGridLines = GetByte(kOffGridShown) == 0;
    doc.m_hideText = GetByte(kOffTextHidden) != 0;
    doc.m_showRulers = GetByte(kOffRulersShown) != 0;
    doc.m_snapToObject = GetByte(kOffSnapToObject) != 0;
    doc.m_standardRulers = GetByte(kOffStandardRulers) != 0;
    doc.m_hidePageBreaks = GetByte(kOffPageBreaksHidden) != 0;

    // The bits mirror FillFrom, with bit 1 inverted: flags of 0 give print order 1, no
    // registration marks and the first page first.
    const std::uint16_t printFlags = std::uint16_t(GetShort(kOffPrintFlags));
    doc.m_size.lastPageFirst = (printFlags & 4) != 0 ? 1 : 0;
    doc.m_size.printOrder = (printFlags & 1) == 0 ? 1 : 0;
    doc.m_size.registrationMarks = (printFlags & 2) != 0 ? 1 : 0;

    const std::int32_t secondZoom = GetByte(kOffSecondZoomLow) | GetByte(kOffSecondZoomHigh) << 8;
    // The joined bytes are a value from 0 to 65535; the cast brings negative codes back, so 0xFFFF
    // becomes -1.
    doc.m_zoom.SetZoomCodes(GetShort(kOffZoom), std::int16_t(secondZoom));
    doc.m_zoom.prevScrollX = GetShort(kOffSecondZoomPoint);
    doc.m_zoom.prevScrollY = GetShort(kOffSecondZoomPoint + 2);
    doc.m_angleSnap.SetDivisions(std::int16_t(GetByte(kOffDivisionsHigh) << 8 | GetByte(kOffDivisionsLow)));

    // Trim modes outside the three the tools know read as automatic trim.
    auto trimMode = [](std::uint8_t stored) {
        // A stored 0 gives mode 2 and a stored 2 gives mode 0; a stored 3 gives -1, which falls
        // back to 0.
        const int mode = 2 - int(stored);
        return mode >= 0 && mode <= 2 ? mode : 0;
    };
    FilletChamferSettings& tools = doc.m_filletChamfer;
    tools.filletRadius = GetLong(kOffFilletRadius);
    tools.filletTrimMode = trimMode(GetByte(kOffFilletTrim));
    tools.filletSmallerArc = GetByte(kOffFilletArc) != 0 ? 1 : 0;
    tools.chamferLength1 = GetLong(kOffChamfer1);
    tools.chamferLength2 = GetLong(kOffChamfer2);
    tools.chamferTrimMode = trimMode(GetByte(kOffChamferTrim));
}

// Reads the two stretches' attributes that ApplySettings leaves out, using the caller's context
// where ApplySettings makes do with one built on null pointers. Fill and pen are replaced by
// returned values; text and parallel attributes are filled in place.
void CZ55Header::ApplyAttributes(CZandrelDoc& doc, CZ55Context& context) const
{
    const auto bytes = std::span<const std::uint8_t>(m_bytes);
    doc.m_fill = context.GetFill(bytes, kOffFill);
    doc.m_pen = context.GetPenModel(bytes, kOffPen);
    context.GetTextAttributes(bytes, kOffText, doc.m_textParams);
    context.GetParallelAttr(bytes, kOffParallel, doc.m_parallel);
}
