#include "formats/native/QvdHeader.h"

#include "document/ZandrelDoc.h"
#include "shapes/records/QvdContext.h"
#include "shapes/records/Z55Context.h"

#include <cstring>

namespace {

// Fields both headers hold: .z55 offset, .qvd offset, length.
struct FieldMove {
    std::size_t z55;
    std::size_t qvd;
    std::size_t length;
};

constexpr FieldMove kFields[] = {
    {0, 0, 16},      // tag, marker, version, resolutions
    {16, 16, 24},    // page, paper, orientation and constants
    {136, 136, 26},  // zoom .. scale index, 4
    {170, 162, 252}, // dimension standards and formats of both unit systems
    {422, 414, 8},   // origin
    {477, 463, 3},   // grid shown, text hidden, rulers shown
    {480, 466, 4},   // point of the second zoom
    {492, 478, 3},   // snap to object, standard rulers, page breaks hidden
    {496, 482, 2},   // print flags
    {499, 485, 1},   // angle-snap divisions, high byte
    {500, 484, 1},   // second zoom code, high byte (a byte the format leaves unused)
    {502, 488, 1},   // second zoom code, low byte
    {503, 489, 1},   // angle-snap divisions, low byte
    {504, 490, 4},   // fillet radius
    {508, 494, 2},   // fillet trim mode and arc choice
    {510, 496, 8},   // chamfer lengths
    {518, 504, 1},   // chamfer trim mode
};

constexpr std::size_t kQvdOffFill = 424;
constexpr std::size_t kQvdOffPen = 428;
constexpr std::size_t kQvdOffText = 436;
constexpr std::size_t kQvdOffParallel = 452;

} // namespace

void WidenQvdFill(const std::uint8_t* qvd, std::uint8_t* z55)
{
    // A kind that does not fit the wide record's byte reads as no fill.
    z55[0] = qvd[1] == 0 ? qvd[0] : 0xFF;
    z55[1] = 0;
    z55[2] = qvd[2];
    z55[3] = qvd[3];
    z55[4] = 255;
    z55[5] = 0;
}

void WidenQvdPen(const std::uint8_t* qvd, std::uint8_t* z55)
{
    std::memcpy(z55, qvd, 8);
    z55[8] = 255;
    z55[9] = 0;
}

void WidenQvdParallel(const std::uint8_t* qvd, std::uint8_t* z55)
{
    WidenQvdFill(qvd, z55);
    std::memcpy(z55 + 6, qvd + 4, 4);
    z55[10] = qvd[8];
}

QvdHeaderBytes BuildQvdHeader(const CZandrelDoc& doc, CQvdContext& context, std::int32_t scaleIndex)
{
    // Everything but the attribute records as the .z55 header has it; its own converters
    // number against a scratch palette and font list that are thrown away.
    CZ55Context scratch(nullptr, nullptr);
    CZ55Header wide;
    wide.FillFrom(doc, scratch);
    wide.PutShort(CZ55Header::kOffScaleIndex, CZ55Header::StoredScaleIndex(scaleIndex, doc.m_englishUnits));

    QvdHeaderBytes out{};
    for (const FieldMove& f : kFields)
        std::memcpy(out.data() + f.qvd, wide.Bytes().data() + f.z55, f.length);
    const std::int16_t version = kQvdVersion;
    std::memcpy(out.data() + 6, &version, 2);

    CShapeRecord record(kQvdHeaderLength);
    context.PutFill(doc.m_fill, record, kQvdOffFill);
    context.PutPenModel(doc.m_pen, record, kQvdOffPen);
    context.PutTextAttributes(doc.m_textParams, record, kQvdOffText);
    context.PutParallelAttr(doc.m_parallel, record, kQvdOffParallel);
    std::memcpy(out.data() + kQvdOffFill, record.GetData() + kQvdOffFill, kQvdOffParallel + 10 - kQvdOffFill);
    return out;
}

CZ55Header WidenQvdHeader(std::span<const std::uint8_t, kQvdHeaderLength> qvd)
{
    CZ55Header wide;
    std::uint8_t* z = wide.Bytes().data();
    for (const FieldMove& f : kFields)
        std::memcpy(z + f.z55, qvd.data() + f.qvd, f.length);
    wide.PutShort(CZ55Header::kOffVersion, CZ55Header::kVersion);
    WidenQvdFill(qvd.data() + kQvdOffFill, z + CZ55Header::kOffFill);
    WidenQvdPen(qvd.data() + kQvdOffPen, z + CZ55Header::kOffPen);
    std::memcpy(z + CZ55Header::kOffText, qvd.data() + kQvdOffText, 10);
    WidenQvdParallel(qvd.data() + kQvdOffParallel, z + CZ55Header::kOffParallel);
    return wide;
}
