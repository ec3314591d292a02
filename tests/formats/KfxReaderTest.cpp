// Importing drawings of the older sister product (.kfx), built here byte by byte: the page
// and drawing size, layers, shapes, groups, text, palette and patterns, and hostile files.

#include "Z55TestSupport.h"

#include "dimensions/DimensionClasses.h"
#include "formats/native/KfxReader.h"
#include "platform/Exception.h"
#include "shapes/QVGroupShape.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVPolygonShape.h"
#include "shapes/QVRectangle.h"
#include "shapes/QVText.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kfxReaderTest {

using namespace z55test;

namespace {

// The low byte goes first, so 0x13 at offset 16 is stored as 13 00. The checked at() throws when a
// fixture names an offset outside its buffer instead of writing past the end.
void Put16(Bytes& b, std::size_t at, int v)
{
    b.at(at) = std::uint8_t(v);
    b.at(at + 1) = std::uint8_t(v >> 8);
}

// Taking 64 bits lets sizes and offsets go in without a cast at the call. A negative number keeps
// its two's complement form, so -1 becomes FF FF FF FF.
void Put32(Bytes& b, std::size_t at, std::int64_t v)
{
    for (int i = 0; i < 4; ++i)
        b.at(at + std::size_t(i)) = std::uint8_t(std::uint64_t(v) >> (8 * i));
}

// A point takes eight bytes, x before y, both in fixed point; the next point of a rectangle or
// line therefore starts 8 further on.
void PutPoint(Bytes& b, std::size_t at, double x, double y)
{
    Put32(b, at, DoubleToFixed(x));
    Put32(b, at + 4, DoubleToFixed(y));
}

// One object: no next object, no group, a black solid pen of one point.
Bytes Object(int type, std::size_t size = 100)
{
    // The rest of the record stays zero, so a caller sets just the fields its type needs and
    // passes a larger size when they reach past byte 100, as the text object does.
    Bytes o(size, 0);
    // Build overwrites this link when it chains the layer's objects.
    Put32(o, 0, -1);
    Put32(o, 8, -1);
    Put32(o, 38, IntToFixed(1));
    Put16(o, 42, 1 << 10); // colour pen
    // Colour numbers in the file count from 1: the 1 here comes back as palette entry 0.
    Put16(o, 46, 1);
    Put16(o, 50, type);
    return o;
}

// The end points take bytes 60 to 75, well inside the default 100 bytes of the record.
Bytes Line(double x1, double y1, double x2, double y2)
{
    Bytes o = Object(129);
    PutPoint(o, 60, x1, y1);
    PutPoint(o, 68, x2, y2);
    return o;
}

// The chain is described by indices into objects, and Build turns them into byte offsets. That
// lets a test describe a broken or circular chain without knowing the record sizes.
struct Layer {
    std::string name = "Layer";
    int flags = 0x13; // active, shown, not greyed
    std::vector<Bytes> objects;
    // When this is not empty it needs an entry for each object. A negative entry is written
    // unchanged and ends the chain there.
    std::vector<std::int32_t> next; // chain by index; empty: in order
    std::int32_t first = 0;         // index of the first object, -1 none
};

// A whole file: the header, the layers' blocks and tables, fonts, palette and patterns.
struct KfxBuilder {
    double pageWidth = 612, pageHeight = 792;
    // The page count follows from these sizes: 1224 / 612 gives 2 pages across and 2376 / 792
    // gives 3 down.
    double drawingWidth = 1224, drawingHeight = 2376;
    std::vector<Layer> layers{Layer{}};
    std::vector<std::string> fonts{"DejaVu Sans"};
    std::vector<std::array<std::uint8_t, 3>> palette{{0, 0, 255}, {0, 255, 0}}; // blue, green
    int patternCount = 0;

    // The parts are appended one after another, and each header field that holds a position is
    // patched once the file has grown to that point. A new part must therefore record f.size()
    // before its bytes are inserted.
    Bytes Build() const
    {
        Bytes f(316, 0);
        std::memcpy(f.data(), "QVDC", 4);
        std::memcpy(f.data() + 4, "QVFT", 4);
        PutPoint(f, 80, 0, 0);
        PutPoint(f, 88, pageWidth, pageHeight);
        PutPoint(f, 96, 0, 0);
        PutPoint(f, 104, drawingWidth, drawingHeight);
        Put16(f, 160, int(layers.size()));

        // Two kinds of position are kept: blockAt counts from the start of the file, while offsets
        // count from the start of a layer's object data.
        std::vector<std::size_t> blockAt;
        std::vector<std::vector<std::int32_t>> offsets;
        for (const Layer& layer : layers) {
            std::vector<std::int32_t> at;
            Bytes data;
            for (const Bytes& o : layer.objects) {
                at.push_back(std::int32_t(data.size()));
                data.insert(data.end(), o.begin(), o.end());
            }
            // Linking needs a second pass because an object may point forward, to one whose offset
            // was not known while the data were being joined.
            for (std::size_t i = 0; i < layer.objects.size(); ++i) {
                // With two 100-byte objects, at is {0, 100}. An empty chain gives the links 100
                // and -1, while the chain {1, 0} gives 100 and 0, which is a loop.
                const std::int32_t next = layer.next.empty()  ? (i + 1 < at.size() ? at[i + 1] : -1)
                                          : layer.next[i] < 0 ? layer.next[i]
                                                              : at[std::size_t(layer.next[i])];
                Put32(data, std::size_t(at[i]), next);
            }
            blockAt.push_back(f.size());
            // The 18-byte head starts with the size of the data behind it. Object offsets do not
            // count it, so the first layer's objects begin at 316 + 18 = 334 in the file.
            Bytes head(18, 0);
            Put32(head, 0, std::int64_t(data.size()));
            f.insert(f.end(), head.begin(), head.end());
            f.insert(f.end(), data.begin(), data.end());
            // The two tables behind a layer's block.
            Bytes tables(4, 0);
            Put16(tables, 0, 0);
            // Together these three inserts put ten zero bytes behind the objects.
            f.insert(f.end(), tables.begin(), tables.begin() + 2);
            f.insert(f.end(), 6, 0);
            f.insert(f.end(), tables.begin() + 2, tables.end());
            offsets.push_back(at);
        }
        Put32(f, 162, std::int64_t(f.size()));
        for (std::size_t l = 0; l < layers.size(); ++l) {
            Bytes e(38, 0);
            // Copying at most 15 characters keeps byte 15 of the entry zero, so the name stays
            // terminated and cannot run into the flags at 16.
            std::memcpy(e.data(), layers[l].name.data(), std::min<std::size_t>(layers[l].name.size(), 15));
            Put16(e, 16, layers[l].flags);
            Put16(e, 18, 3); // scale index 4
            Put16(e, 20, 3);
            Put32(e, 22, std::int64_t(layers[l].objects.size()));
            // This is a position in the file, that of the block's head, unlike the first object's
            // offset below, which counts within the data.
            Put32(e, 26, std::int64_t(blockAt[l]));
            // The test for an empty layer comes first, since offsets[l] then has no element to
            // index.
            Put32(e, 30,
                  layers[l].objects.empty() || layers[l].first < 0
                      ? -1
                      : offsets[l][std::size_t(layers[l].first)]);
            f.insert(f.end(), e.begin(), e.end());
        }

        Put32(f, 292, std::int64_t(f.size()));
        // Entry i starts at 14 + 45 * i and its name 13 bytes later, which leaves 32 bytes for the
        // name. A longer one would run into the next entry, and for the last font past the buffer.
        Bytes fontTable(14 + 45 * fonts.size(), 0);
        Put16(fontTable, 0, int(fonts.size()));
        for (std::size_t i = 0; i < fonts.size(); ++i)
            std::memcpy(fontTable.data() + 27 + 45 * i, fonts[i].data(), fonts[i].size());
        f.insert(f.end(), fontTable.begin(), fontTable.end());

        Put16(f, 166, int(palette.size()));
        Put32(f, 304, std::int64_t(f.size()));
        for (const auto& c : palette)
            f.insert(f.end(), c.begin(), c.end());

        Put16(f, 168, patternCount);
        Put32(f, 308, std::int64_t(f.size()));
        for (int p = 0; p < patternCount; ++p) {
            Bytes pattern(18, 0);
            Put16(pattern, 2, p); // row 0 shows the pattern's number
            f.insert(f.end(), pattern.begin(), pattern.end());
        }
        return f;
    }
};

// The drawing is returned even when the result is not the expected one, so the caller's own checks
// still run. An exception from the reader passes through to the test.
std::unique_ptr<CZandrelDoc> Import(const Bytes& file, bool expect = true)
{
    auto doc = NewDocument();
    EXPECT_EQ(CKfxReader(*doc).Read(file), expect);
    return doc;
}

} // namespace

TEST(KfxReader, PagesLayersAndSimpleShapes)
{
    KfxBuilder kfx;
    // The byte E9 is é in Windows-1252; the layer must hold it as the two UTF-8 bytes C3 A9.
    kfx.layers[0].name = "Caf\xE9";
    kfx.layers[0].objects = {Line(0, 0, 72, 36), Line(10, 10, 20, 20)};
    Layer second;
    second.name = "Empty";
    second.flags = 0; // hidden, greyed
    kfx.layers.push_back(second);
    auto doc = Import(kfx.Build());

    EXPECT_EQ(doc->m_size.pageWidth, 612);
    EXPECT_EQ(doc->m_size.pagesAcross, 2);
    EXPECT_EQ(doc->m_size.pagesDown, 3);
    ASSERT_EQ(doc->GetLayerCount(), 2);
    EXPECT_EQ(doc->GetLayer(0).m_name, "Caf\xC3\xA9");
    EXPECT_EQ(doc->GetLayer(0).m_scaleIndex, 4);
    EXPECT_TRUE(doc->GetLayer(1).m_shapes.empty());
    EXPECT_TRUE(doc->GetLayer(1).m_hidden);
    EXPECT_TRUE(doc->GetLayer(1).m_greyed);
    EXPECT_EQ(doc->GetActiveLayerIndex(), 0);
    EXPECT_TRUE(doc->IsModified());

    // Each object goes in front of those before it.
    const auto& shapes = doc->GetLayer(0).m_shapes;
    ASSERT_EQ(shapes.size(), 2u);
    LongPoint end;
    // The line from (0, 0) to (72, 36) was first in the file and so ends up at index 1; its handle
    // 1 is the end point.
    shapes[1]->GetShapeHandle(&end, 1);
    EXPECT_EQ(end, P(72, 36));
    EXPECT_EQ(shapes[1]->pen.kind, kAttrColor);
    EXPECT_EQ(shapes[1]->pen.value, std::int32_t(kPaletteRef | 0));
    EXPECT_EQ(shapes[1]->pen.widthCode, 1);

    // The palette's entries past the file's two are white up to entry 82.
    PALETTEENTRY entries[83];
    // The check must stop the test, because the next call asks for 83 entries.
    ASSERT_GE(doc->m_palette.GetEntryCount(), 83);
    doc->m_palette.GetPaletteEntries(0, 83, entries);
    EXPECT_EQ(entries[0].peRed, 255); // stored blue, green, red
    EXPECT_EQ(entries[0].peBlue, 0);
    for (int i = 2; i < 83; ++i)
        EXPECT_EQ(RGB(entries[i].peRed, entries[i].peGreen, entries[i].peBlue), RGB(255, 255, 255)) << i;
}

TEST(KfxReader, GroupsTakeTheirMembers)
{
    KfxBuilder kfx;
    Bytes group = Object(130);
    Bytes unclaimed = Object(130);
    Bytes a = Line(0, 0, 10, 0), b = Line(0, 5, 10, 5), stray = Line(0, 9, 10, 9);
    // Objects name their group by its offset in the block: the group is first, at 0.
    Put32(a, 8, 0);
    Put32(b, 8, 0);
    // Unlike a bad link in the chain, an offset outside the 500 bytes of this block is no error
    // for a group: the line is kept on its own.
    Put32(stray, 8, 12345); // names no group object
    kfx.layers[0].objects = {group, a, b, stray, unclaimed};
    auto doc = Import(kfx.Build());
    const auto& shapes = doc->GetLayer(0).m_shapes;
    // Five objects leave two shapes: the group holding a and b, and the stray line in front of it.
    // The group without members is dropped.
    ASSERT_EQ(shapes.size(), 2u);
    const auto* made = dynamic_cast<const CQVGroupShape*>(shapes[1]);
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->GetMembers().size(), 2u);
    EXPECT_NE(dynamic_cast<const CQVLineShape*>(shapes[0]), nullptr);
}

TEST(KfxReader, TextRunsTakeTheirFonts)
{
    KfxBuilder kfx;
    kfx.fonts = {"DejaVu Sans", "DejaVu Serif"};
    const std::string chars = "ab\rcd";
    // The record is 134 fixed bytes, two runs of 12 bytes each, then the characters.
    Bytes text = Object(8, 134 + 24 + chars.size());
    // The corners go round the box: (0, 0), (100, 0), (100, 20), (0, 20).
    for (int i = 0; i < 4; ++i)
        PutPoint(text, 76 + 8 * std::size_t(i), i == 1 || i == 2 ? 100 : 0, i >= 2 ? 20 : 0);
    Put16(text, 74, 2);
    Put16(text, 122, 2);
    Put16(text, 124, 2);
    Put16(text, 130, int(chars.size()));
    Put16(text, 134, 0);
    Put16(text, 138, 0);
    Put16(text, 140, 12);
    Put16(text, 146, 0);
    // The second run begins at character 3, the c after the carriage return, so the character at
    // index 4 below has its style.
    Put16(text, 134 + 12, 3);
    Put16(text, 138 + 12, 1);
    Put16(text, 140 + 12, 24);
    Put16(text, 142 + 12, 2); // bold
    Put16(text, 144 + 12, 2); // palette entry 1
    std::memcpy(text.data() + 134 + 24, chars.data(), chars.size());
    Bytes badFont = text;
    // Only fonts 0 and 1 exist. The bad number costs this object alone, and the import as a whole
    // still succeeds.
    Put16(badFont, 138 + 12, 7);
    kfx.layers[0].objects = {text, badFont};
    auto doc = Import(kfx.Build());
    ASSERT_EQ(doc->GetLayer(0).m_shapes.size(), 1u); // the object naming font 7 is skipped
    const auto* made = dynamic_cast<const CQVText*>(doc->GetLayer(0).m_shapes[0]);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->styledText.GetBytes(), "ab\ncd");
    EXPECT_EQ(made->textParams.hAlign, 2);
    CStyledTextStyle first, last;
    made->styledText.GetStyleAt(0, first);
    made->styledText.GetStyleAt(4, last);
    EXPECT_STREQ(first.font.lfFaceName, "DejaVu Sans");
    // 12 points at 96 dots per inch are 12 * 96 / 72 = 16 pixels, negative because LOGFONT uses
    // the sign to mean character height.
    EXPECT_EQ(first.font.lfHeight, -16);
    EXPECT_STREQ(last.font.lfFaceName, "DejaVu Serif");
    EXPECT_EQ(last.font.lfWeight, 700);
    EXPECT_EQ(last.color, COLORREF(kPaletteRef | 1));
}

TEST(KfxReader, PatternsPastTheSeventySecondAreDiscarded)
{
    KfxBuilder kfx;
    kfx.patternCount = 74;
    auto doc = Import(kfx.Build());
    // A new drawing may already hold more than 72 patterns, and the import must not shorten that
    // list.
    EXPECT_EQ(doc->GetPatternCount(), std::max(72, NewDocument()->GetPatternCount()));
    const auto pattern = doc->GetPatternSlots()[71].CreateDIBSection();
    ASSERT_NE(pattern, nullptr);
    // Row 0 holds 71 = 0b01000111: set bits are black.
    EXPECT_EQ(pattern->GetPixelColor(1, 0).rgbRed, 0);
    // The highest bit is the leftmost pixel: bit 7 of 71 is clear, so x = 0 is white, and bit 6 is
    // set, so x = 1 is black.
    EXPECT_EQ(pattern->GetPixelColor(0, 0).rgbRed, 255);
}

TEST(KfxReader, HostileFilesFailOrSkipWithoutHanging)
{
    {
        // An empty page is refused before the drawing changes.
        KfxBuilder kfx;
        kfx.pageWidth = 0;
        auto doc = NewDocument();
        // Seven is a marker: it would change if the reader touched the drawing's size before
        // refusing the file.
        doc->m_size.pagesAcross = 7;
        EXPECT_FALSE(CKfxReader(*doc).Read(kfx.Build()));
        EXPECT_EQ(doc->m_size.pagesAcross, 7);
        Bytes notKfx = kfx.Build();
        notKfx[5] = 'X';
        EXPECT_FALSE(CKfxReader(*doc).Read(notKfx));
    }
    {
        // A chain that comes back ends.
        KfxBuilder kfx;
        kfx.layers[0].objects = {Line(0, 0, 1, 1), Line(1, 1, 2, 2)};
        // Object 0 leads to object 1 and that one back to 0. Both must be imported once and the
        // walk must then stop.
        kfx.layers[0].next = {1, 0};
        auto doc = Import(kfx.Build());
        EXPECT_EQ(doc->GetLayer(0).m_shapes.size(), 2u);
    }
    {
        // An offset outside the block.
        KfxBuilder kfx;
        kfx.layers[0].objects = {Line(0, 0, 1, 1)};
        Bytes file = kfx.Build();
        const Bytes bad = [&] {
            Bytes f = file;
            const std::size_t blockData = 316 + 18;
            // An object's first four bytes are its link, so this sends the first one to offset
            // 1048576 in a block of 100 bytes.
            Put32(f, blockData, 1 << 20);
            return f;
        }();
        auto doc = NewDocument();
        EXPECT_THROW(CKfxReader(*doc).Read(bad), CArchiveException);
    }
    {
        // Every truncation of a small file fails cleanly or opens.
        KfxBuilder kfx;
        kfx.layers[0].objects = {Line(0, 0, 1, 1), Object(130)};
        kfx.patternCount = 2;
        const Bytes file = kfx.Build();
        // The lengths start at 0, the empty file. The result of Read is left open; an exception of
        // another type would leave the loop and fail the test.
        for (std::size_t n = 0; n < file.size(); n += 5) {
            auto doc = NewDocument();
            try {
                CKfxReader(*doc).Read(std::span(file.data(), n));
            } catch (const CArchiveException&) {
            }
        }
    }
}

} // namespace kfxReaderTest
