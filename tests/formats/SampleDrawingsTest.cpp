// The sample drawings of tests/data/drawings, in each of the program's own formats: opened and
// saved twice, the second save gives the bytes of the first (nothing drifts on a read); and a
// drawing passed between the formats keeps the direction of its arcs.

#include "NativeDrawingFixture.h"

#include "dimensions/QVAngularDim.h"
#include "dimensions/QVAssocDim.h"
#include "dimensions/QVCenterDim.h"
#include "dimensions/QVDimStr.h"
#include "dimensions/QVLineDim.h"
#include "dimensions/QVRadialDim.h"
#include "exchange/DxfReader.h"
#include "exchange/dwg/DwgReader.h"
#include "exchange/dwg/DwgWriter.h"
#include "formats/qv60/QV60Reader.h"
#include "formats/qv60/QV60Writer.h"
#include "geometry/DrawableRange.h"
#include "geometry/Mapper.h"
#include "geometry/drawing/DrawContext.h"
#include "platform/drawing/DC.h"
#include "shapes/QVRndRectangle.h"
#include "support/DrawEveryShapeWhereItIs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>

namespace sampleDrawingsTest {

using namespace z55test;
using namespace formatQV60;

namespace {

enum class Format { Z55, QV60, QV70 };

Bytes Save(CZandrelDoc& doc, Format format)
{
    CMemFile file;
    switch (format) {
    case Format::Z55:
        CZ55Writer(doc).Write(file);
        break;
    case Format::QV60:
        WriteQV60File(doc, file);
        break;
    case Format::QV70:
        WriteQV70File(doc, file);
        break;
    }
    return file.Detach();
}

std::unique_ptr<CZandrelDoc> Open(const Bytes& bytes, Format format)
{
    auto doc = NewDocument();
    bool read = false;
    switch (format) {
    case Format::Z55:
        read = LoadFromBytes(*doc, bytes);
        break;
    case Format::QV60:
        read = ReadQV60(*doc, bytes);
        break;
    case Format::QV70:
        read = ReadQV70(*doc, bytes);
        break;
    }
    EXPECT_TRUE(read);
    return doc;
}

std::optional<Format> FormatOfName(const std::filesystem::path& path)
{
    const std::string extension = path.extension().string();
    if (extension == ".z55")
        return Format::Z55;
    if (extension == ".qv60")
        return Format::QV60;
    if (extension == ".qv70")
        return Format::QV70;
    return std::nullopt;
}

std::filesystem::path SampleFolder()
{
    return testsupport::DataPath("drawings");
}

// Arcs of every kind in both directions, and the dimensions whose layout turns their points.
void AddArcsAndDimensions(CZandrelDoc& doc)
{
    CLayer& layer = *doc.AddLayer();
    layer.m_name = "Arcs and dimensions";
    auto add = [&](CQVShape* shape) { layer.InsertShape(int(layer.m_shapes.size()), shape); };
    for (const std::int32_t direction : {CQVArcShape::kCounterClockwise, CQVArcShape::kClockwise}) {
        const double y = direction == CQVArcShape::kClockwise ? 100 : 0;
        auto* radial = new CQVArcShape(CQVArcShape::kRadial);
        radial->direction = direction;
        SetHandles(*radial, {P(100, 700 + y), P(150, 700 + y), P(100, 750 + y)});
        add(radial);
        auto* elliptical = new CQVArcShape(CQVArcShape::kElliptical);
        elliptical->direction = direction;
        SetHandles(*elliptical, {P(400, 700 + y), P(460, 700 + y), P(400, 730 + y), P(460, 730 + y)});
        add(elliptical);
        // A wide sweep: more than a half turn.
        auto* wide = new CQVArcShape(CQVArcShape::kElliptical);
        wide->direction = direction;
        SetHandles(*wide, {P(600, 700 + y), P(560, 690 + y), P(600, 680 + y), P(660, 730 + y)});
        add(wide);
    }

    DimStandard standard;
    standard.Init(DimStandard::kEnglish);
    DimFormat format;
    format.roundOff = 5;
    auto* horizontal = new CQVLineDim(standard, format, 3, 5, CQVLineDim::kHorizontal, 0);
    horizontal->SetShapeHandle(CQVLineDim::kAnchor1, P(0, 0));
    horizontal->SetShapeHandle(CQVLineDim::kAnchor2, P(100, 0));
    horizontal->SetShapeHandle(CQVLineDim::kPosition, P(130, -20));
    std::vector<CQVAssocDim*> dims{horizontal};
    // Slopes whose turned points fall between units.
    for (const Fixed angle : {Fixed(0x1E0000), Fixed(0x2A3456), Fixed(0x10B0000)}) {
        auto* slope = new CQVLineDim(standard, format, 2, 2, CQVLineDim::kSlope, angle);
        slope->SetShapeHandle(CQVLineDim::kAnchor1, P(10.3, 10.7));
        slope->SetShapeHandle(CQVLineDim::kAnchor2, P(80.1, 50.9));
        slope->SetShapeHandle(CQVLineDim::kPosition, P(40.4, -30.2));
        dims.push_back(slope);
    }
    dims.push_back(new CQVRadialDim(standard, format, 6, 6, true, P(200, 200), IntToFixed(25), P(260, 180)));
    auto* angle = new CQVAngularDim(standard, format, 6, 6, true);
    angle->SetShapeHandle(CQVAngularDim::kVertex, P(300, 300));
    angle->SetShapeHandle(CQVAngularDim::kAnchor1, P(350, 300));
    angle->SetShapeHandle(CQVAngularDim::kAnchor2, P(300, 250));
    angle->SetShapeHandle(CQVAngularDim::kPosition, P(360, 260));
    dims.push_back(angle);
    dims.push_back(new CQVCenterDim(standard, format, P(5, 6), IntToFixed(7), IntToFixed(8)));
    for (CQVAssocDim* dim : dims) {
        dim->RecalcDim(CDocMapper(&doc));
        dim->GetDimStr()->SetStrings(nullptr, "12.5", "+1", "-2");
        dim->pen.endMarks = BYTE(dim->startMark | dim->endMark << 4);
        dim->UpdateExtents();
        add(dim);
    }
}

// Writes the samples when ZANDREL_WRITE_SAMPLE_DRAWINGS names a folder; the files in
// tests/data/drawings were made so.
TEST(SampleDrawings, WrittenWhenAsked)
{
    const char* folder = std::getenv("ZANDREL_WRITE_SAMPLE_DRAWINGS");
    if (folder == nullptr)
        GTEST_SKIP() << "set ZANDREL_WRITE_SAMPLE_DRAWINGS to a folder to write the samples there";
    Drawing drawing;
    AddArcsAndDimensions(*drawing.doc);
    for (const auto& [format, name] : {std::pair{Format::Z55, "every-shape.z55"},
                                       {Format::QV60, "every-shape.qv60"},
                                       {Format::QV70, "every-shape.qv70"}}) {
        const Bytes bytes = Save(*drawing.doc, format);
        std::ofstream(std::filesystem::path(folder) / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
}

TEST(SampleDrawings, SecondSaveGivesTheBytesOfTheFirst)
{
    int samples = 0;
    for (const auto& entry : std::filesystem::directory_iterator(SampleFolder())) {
        const std::optional<Format> format = FormatOfName(entry.path());
        if (!format)
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++samples;
        const auto sample = Open(testsupport::ReadFileBytes(entry.path()), *format);
        const Bytes first = Save(*sample, *format);
        const Bytes second = Save(*Open(first, *format), *format);
        EXPECT_EQ(first.size(), second.size());
        EXPECT_TRUE(first == second);
    }
    EXPECT_GE(samples, 3);
}

TEST(SampleDrawings, ArcsKeepTheirDirectionBetweenTheFormats)
{
    auto doc = NewDocument();
    AddArcsAndDimensions(*doc);
    const CLayer& arcs = doc->GetLayer(1);
    // Every way through the formats: each arc comes back with its handles and its direction.
    const std::vector<std::vector<Format>> routes = {
        {Format::Z55}, {Format::QV60}, {Format::QV70}, {Format::Z55, Format::QV60, Format::Z55}};
    for (const auto& route : routes) {
        SCOPED_TRACE(testing::PrintToString(route.size()) + " steps from " +
                     testing::PrintToString(int(route.front())));
        std::unique_ptr<CZandrelDoc> read;
        CZandrelDoc* current = doc.get();
        for (const Format format : route) {
            read = Open(Save(*current, format), format);
            current = read.get();
        }
        const CLayer& back = read->GetLayer(1);
        ASSERT_EQ(back.m_shapes.size(), arcs.m_shapes.size());
        for (std::size_t i = 0; i < arcs.m_shapes.size(); ++i) {
            const auto* want = dynamic_cast<const CQVArcShape*>(arcs.m_shapes[i]);
            if (want == nullptr)
                continue;
            SCOPED_TRACE(i);
            const auto* got = dynamic_cast<const CQVArcShape*>(back.m_shapes[i]);
            ASSERT_NE(got, nullptr);
            EXPECT_EQ(got->kind, want->kind);
            EXPECT_EQ(got->direction, want->direction);
            for (int h = 0; h < want->GetNumShapeHandles(); ++h) {
                LongPoint a, b;
                want->GetShapeHandle(&a, h);
                got->GetShapeHandle(&b, h);
                EXPECT_LE(std::abs(std::int64_t(a.x) - b.x), 1) << h;
                EXPECT_LE(std::abs(std::int64_t(a.y) - b.y), 1) << h;
            }
        }
    }
}

TEST(SampleDrawings, SlopeDimensionsKeepTheirPointsThroughLayout)
{
    auto doc = NewDocument();
    AddArcsAndDimensions(*doc);
    for (const CQVShape* shape : doc->GetLayer(1).m_shapes) {
        const auto* dim = dynamic_cast<const CQVLineDim*>(shape);
        if (dim == nullptr || dim->kind != CQVLineDim::kSlope)
            continue;
        std::unique_ptr<CQVShape> copy(dim->Clone());
        auto& again = static_cast<CQVLineDim&>(*copy);
        for (int i = 0; i < 5; ++i)
            again.RecalcDim(CDocMapper(doc.get()));
        for (const int h : {CQVLineDim::kAnchor1, CQVLineDim::kAnchor2, CQVLineDim::kPosition}) {
            LongPoint a, b;
            dim->GetShapeHandle(&a, h);
            again.GetShapeHandle(&b, h);
            EXPECT_EQ(a, b) << h;
        }
    }
}

// A sample drawing with one field damaged, as a fuzzer found it: what the reader accepts draws
// (as the view draws every shape, and as an outline) and writes as DXF without overflowing.
// The last dimension's text gap stored as 16,000 units (big-endian Fixed at 5816) comes back
// within the dialog's range; a smooth polygon's record read as a rectangle's (type 10 at 1021),
// with a side at the end of the range, draws.
// Every dimension's text and every label of a drawing.
std::vector<CQVDimStr*> DimensionTexts(CZandrelDoc& doc)
{
    std::vector<CQVDimStr*> texts;
    for (int i = 0; i < doc.GetLayerCount(); ++i)
        for (CQVShape* shape : doc.GetLayer(i).m_shapes) {
            if (auto* dim = dynamic_cast<CQVAssocDim*>(shape); dim != nullptr && dim->GetDimStr() != nullptr)
                texts.push_back(dim->GetDimStr());
            else if (auto* label = dynamic_cast<CQVDimStr*>(shape))
                texts.push_back(label);
        }
    return texts;
}

// Damaged fields of every-shape.z55: a dimension's text gap of 16000 points, a smooth polygon read
// as a rectangle, a radial and a linear dimension's text size of 22,796 and 28,172 points.
TEST(SampleDrawings, DamagedFieldsReadAsWhatCanBeDrawnAndWritten)
{
    const Bytes sample = testsupport::ReadFileBytes(SampleFolder() / "every-shape.z55");
    struct Damage {
        std::size_t offset;
        Bytes bytes;
    };
    for (const Damage& damage : {Damage{5816, {0x3E, 0x80, 0x00, 0x00}}, Damage{1021, {10}},
                                 Damage{4244, {0x59}}, Damage{4624, {0x6E}}}) {
        SCOPED_TRACE(damage.offset);
        Bytes bytes = sample;
        ASSERT_LE(damage.offset + damage.bytes.size(), bytes.size());
        std::copy(damage.bytes.begin(), damage.bytes.end(), bytes.begin() + std::ptrdiff_t(damage.offset));
        auto doc = Open(bytes, Format::Z55);
        int dimensions = 0;
        for (int i = 0; i < doc->GetLayerCount(); ++i)
            for (CQVShape* shape : doc->GetLayer(i).m_shapes)
                if (const auto* dim = dynamic_cast<const CQVAssocDim*>(shape)) {
                    ++dimensions;
                    const double longest = dim->standard.units == DimStandard::kMetric ? 101.6 : 4;
                    EXPECT_GE(dim->standard.dimensionTextGap, 0);
                    EXPECT_LE(dim->standard.dimensionTextGap, longest);
                }
        // Within what the Font dialog gives (749.25 points).
        for (const CQVDimStr* text : DimensionTexts(*doc))
            EXPECT_LE(std::abs(text->font.lfHeight), kMaxFontHeight) << text->value;
        testsupport::DrawEveryShapeWhereItIs(*doc);
        EXPECT_GT(dimensions, 0);
        CMemFile dxf;
        doc->WriteDXF(dxf);
        EXPECT_GT(dxf.GetLength(), 0u);
    }
}

// Dimension texts of 22,500 points written to each format read back within what the Font dialog
// gives, their sign kept; the sizes it gives read back as they were.
TEST(SampleDrawings, DimensionTextSizesReadWithinTheFontDialogsSizes)
{
    for (const Format format : {Format::Z55, Format::QV60, Format::QV70}) {
        SCOPED_TRACE(int(format));
        auto drawing = NewDocument();
        AddArcsAndDimensions(*drawing);
        const std::vector<CQVDimStr*> written = DimensionTexts(*drawing);
        ASSERT_GE(written.size(), 2u);
        written[0]->font.lfHeight = -30000;
        written[1]->font.lfHeight = -kMaxFontHeight;
        auto doc = Open(Save(*drawing, format), format);
        const std::vector<CQVDimStr*> read = DimensionTexts(*doc);
        ASSERT_EQ(read.size(), written.size());
        EXPECT_EQ(read[0]->font.lfHeight, -kMaxFontHeight);
        EXPECT_EQ(read[1]->font.lfHeight, -kMaxFontHeight);
        for (std::size_t i = 2; i < read.size(); ++i)
            EXPECT_EQ(read[i]->font.lfHeight, written[i]->font.lfHeight);
        testsupport::DrawEveryShapeWhereItIs(*doc);
    }
}

// A rectangle with its left side at the end of the range (-32768 points) and a rounded
// rectangle from one end of the range to the other with radii of 16383 points, both with the widest pen
// outside them, read from each format: their corners and radii come within what the drawing code
// draws, the rectangle's top side is drawn from the far left to its right side and nothing
// beyond, both are drawn where they are (the sanitizers watch the sums), and DXF and DWG write
// them.
TEST(SampleDrawings, OutsizedRectanglesReadAsWhatCanBeDrawn)
{
    PenModel pen;
    pen.style = 0x20; // outside
    pen.widthCode = 31;
    for (const Format format : {Format::Z55, Format::QV60, Format::QV70}) {
        SCOPED_TRACE(int(format));
        // 6.0 and 7.0 files hold no point at the very end of the range.
        const Fixed farLeft = format == Format::Z55 ? std::numeric_limits<Fixed>::min() : -0x7FFF0000;
        const Fixed edge = 0x7FFE0000;
        auto drawing = NewDocument();
        auto* rect = new CQVRectangle(CQVRectangle::kCornered);
        SetHandles(*rect, {{farLeft, IntToFixed(100)}, P(200, 100), P(200, 300), {farLeft, IntToFixed(300)}});
        rect->pen = pen;
        auto* round = new CQVRndRectangle(CQVRndRectangle::kEllipticalCorners);
        SetHandles(*round, {{-edge, -edge}, {edge, -edge}, {edge, edge}, {-edge, edge}});
        round->radii = {0x3FFF0000, 0x3FFF0000};
        round->pen = pen;
        drawing->GetLayer(0).InsertShape(0, rect);
        drawing->GetLayer(0).InsertShape(0, round);

        auto doc = Open(Save(*drawing, format), format);
        CQVRectangle* readRect = nullptr;
        CQVRndRectangle* readRound = nullptr;
        for (CQVShape* shape : doc->GetLayer(0).m_shapes) {
            if (auto* r = dynamic_cast<CQVRndRectangle*>(shape))
                readRound = r;
            else if (auto* r = dynamic_cast<CQVRectangle*>(shape))
                readRect = r;
        }
        ASSERT_NE(readRect, nullptr);
        ASSERT_NE(readRound, nullptr);
        for (const CQVRectangle* r : {readRect, static_cast<CQVRectangle*>(readRound)})
            for (const LongPoint& c : r->corners) {
                EXPECT_LE(std::abs(std::int64_t(c.x)), kDrawableLimit);
                EXPECT_LE(std::abs(std::int64_t(c.y)), kDrawableLimit);
            }
        EXPECT_EQ(readRect->corners[0].x, -kDrawableLimit);
        EXPECT_EQ(readRect->corners[2], P(200, 300));
        const std::int64_t side = std::int64_t(readRound->corners[2].x) - readRound->corners[0].x;
        EXPECT_GT(readRound->radii.x, 0);
        EXPECT_LE(readRound->radii.x, side / 2);
        EXPECT_LE(readRound->radii.y, side / 2);

        // At a point a pixel from x = 0: the outside pen lies 31 points above the top side, which
        // runs from far left to the right side, and nothing reaches further right than the pen.
        CDC dc;
        ASSERT_TRUE(dc.CreateImage(320, 100));
        dc.FillSolidRect(RECT{0, 0, 320, 100}, RGB(255, 255, 255));
        CFactorMapper mapper(1.0, P(0, 60), doc.get());
        CDrawContext context(&dc, &mapper);
        readRect->Draw(context);
        const auto isInk = [&](int x, int y) { return dc.GetPixel(x, y) != RGB(255, 255, 255); };
        EXPECT_TRUE(isInk(10, 24) && isInk(100, 24) && isInk(225, 24) && isInk(225, 90));
        int beyond = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 235; x < 320; ++x)
                beyond += isInk(x, y);
        EXPECT_EQ(beyond, 0);
        testsupport::DrawEveryShapeWhereItIs(*doc);

        CMemFile dxf;
        doc->WriteDXF(dxf);
        std::vector<std::uint8_t> bytes = dxf.Detach();
        CMemFile written(bytes.data(), bytes.size());
        const std::unique_ptr<CDxfDatabase> db = ReadDxf(written);
        ASSERT_NE(db, nullptr);
        EXPECT_NE(ReadDwg(WriteDwgR2000(*db)), nullptr);
    }
}

} // namespace

} // namespace sampleDrawingsTest
