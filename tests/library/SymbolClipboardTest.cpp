/*
 * Tests how shapes, text and pictures become symbols of a symbol library, and how a symbol goes
 * back out through the clipboard. Shapes are first added to a drawing and packed into a shape-list
 * block, which is then pasted into the library; other blocks are written by hand to hold bad
 * values. Each paste reports Added, Nothing or Refused, and the last two must leave the library
 * unmodified. A fake clipboard holds the offered formats, so the choice between them can be tested
 * as well.
 */
#include "library/SymbolClipboard.h"

#include "dimensions/QVDimLine.h"
#include "dimensions/QVDimStr.h"
#include "document/Layer.h"
#include "document/ShapeListData.h"
#include "document/ZandrelDoc.h"
#include "library/SymbolLibraryDoc.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"
#include "shapes/QVBitmap.h"
#include "shapes/QVGroupShape.h"
#include "shapes/QVRectangle.h"
#include "shapes/QVText.h"
#include "support/DrawingShapes.h"
#include "support/FakeClipboard.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace symbolClipboardTest {

namespace {

using Bytes = std::vector<std::uint8_t>;
using testsupport::DocRect;

class SymbolClipboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(drawing.OnNewDocument());
        library.SetUserInteraction(&silent);
    }

    // The shape-list block of shapes added to the drawing's active layer.
    Bytes CopyFromDrawing(const std::vector<CQVShape*>& shapes)
    {
        // The shapes have to be in the active layer first, because the block is made from that
        // layer.
        for (CQVShape* shape : shapes)
            drawing.AddShape(shape, nullptr);
        return MakeShapeList(drawing, *drawing.GetActiveLayer(), shapes, ShapeListReference(shapes, false));
    }

    // The fill-list index of the drawing's first gradient entry.
    int FirstGradientIndex()
    {
        // The index is a place in the drawing's own list. Callers must check for -1, which means
        // that no gradient was found.
        const CPackedItemArray& list = drawing.GetFillList();
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i].GetKind() == CPackedItem::kGradient)
                return int(i);
        return -1;
    }

    // The first of a shape's value strings is the symbol's name.
    std::string Name(int i) const
    {
        CQVShape::InfoStrings info;
        library.GetSymbol(i)->m_shape->GetValueStrings(info);
        return info[0];
    }

    // Declared before the library, which is given its address, and so destroyed after it.
    CSilentUserInteraction silent;
    CZandrelDoc drawing;
    CSymbolLibraryDoc library;
};

TEST_F(SymbolClipboardTest, ShapesFromADrawingBecomeOneSymbolNamedByTheCount)
{
    const Bytes three = CopyFromDrawing({testsupport::NewFilledRect(0, 0, 10, 10, RGB(255, 0, 0)),
                                         testsupport::NewFilledRect(20, 0, 30, 10, RGB(0, 255, 0)),
                                         testsupport::NewFilledRect(40, 0, 50, 10, RGB(0, 0, 255))});
    ASSERT_EQ(PasteShapeList(library, three), SymbolPaste::Added);
    ASSERT_EQ(library.GetSymbolCount(), 1);
    const CSymLibEntry* symbol = library.GetSymbol(0);
    auto* group = dynamic_cast<CQVGroupShape*>(symbol->m_shape);
    ASSERT_NE(group, nullptr);
    // Three rectangles count as 4 because the group counts itself too.
    EXPECT_EQ(group->CountShapes(), 4);
    // None of the shapes has a name, so the symbol gets a numbered one, starting at 0001 in an
    // empty library.
    EXPECT_EQ(Name(0), "NewSymbol-0001");
    EXPECT_EQ(symbol->m_resolutionCode, drawing.m_resolutionCode);
    EXPECT_EQ(symbol->m_scaleIndex, drawing.GetActiveLayer()->m_scaleIndex);
    // A pasted symbol becomes the current one and marks the library as modified.
    EXPECT_EQ(library.GetCurrentSymbol(), symbol);
    EXPECT_TRUE(library.IsModified());

    // One named shape keeps its name and stays itself.
    CQVShape* named = testsupport::NewFilledRect(0, 0, 5, 5, RGB(1, 2, 3));
    named->SetValueStrings({"Valve", "DN50", "", "", ""});
    ASSERT_EQ(PasteShapeList(library, CopyFromDrawing({named})), SymbolPaste::Added);
    EXPECT_EQ(Name(1), "Valve");
    // A single shape is not wrapped in a group, so the rectangle itself is the symbol's shape.
    EXPECT_NE(dynamic_cast<CQVRectangle*>(library.GetSymbol(1)->m_shape), nullptr);
}

// Dimension lines and their texts are not symbols: a block of only those adds nothing, and
// beside a shape they are left out of its symbol.
TEST_F(SymbolClipboardTest, DimensionLinesAndTextsAreLeftOut)
{
    // A dimension line and its text, which lies in the drawing in front of it.
    const auto dimensionLine = [](int y) {
        auto* line = new CQVDimLine({0, IntToFixed(y)}, {IntToFixed(30), IntToFixed(y)}, CQVDimLine::kAbove);
        auto* label = new CQVDimStr(true, nullptr);
        label->placement = kTextAbove;
        line->SetAreaLabel(label);
        // The label comes before its line in the list, in keeping with its place in front of it.
        return std::vector<CQVShape*>{label, line};
    };
    std::vector<CQVShape*> onlyDimensions = dimensionLine(0);
    for (CQVShape* shape : dimensionLine(10))
        onlyDimensions.push_back(shape);
    // The block is valid but holds nothing usable, so the answer is Nothing and not Refused, and
    // the library does not count as modified.
    EXPECT_EQ(PasteShapeList(library, CopyFromDrawing(onlyDimensions)), SymbolPaste::Nothing);
    EXPECT_EQ(library.GetSymbolCount(), 0);
    EXPECT_FALSE(library.IsModified());

    std::vector<CQVShape*> withRectangle = dimensionLine(20);
    withRectangle.push_back(testsupport::NewFilledRect(0, 0, 5, 5, 0));
    ASSERT_EQ(PasteShapeList(library, CopyFromDrawing(withRectangle)), SymbolPaste::Added);
    ASSERT_EQ(library.GetSymbolCount(), 1);
    // With the dimension line and its text left out, one shape remains, and it is stored without a
    // group as if it had been copied alone.
    EXPECT_NE(dynamic_cast<CQVRectangle*>(library.GetSymbol(0)->m_shape), nullptr);
}

TEST_F(SymbolClipboardTest, CopyThenPasteDuplicatesTheSymbolAndItsGradientOnce)
{
    const int gradient = FirstGradientIndex();
    ASSERT_GE(gradient, 0);
    CQVRectangle* filled = testsupport::NewFilledRect<CQVRectangle>(0, 0, 40, 20, RGB(0, 0, 0));
    // The rectangle names its gradient by an index into the drawing's fill list. The library has a
    // list of its own, so pasting has to bring the gradient along.
    filled->SetFillModel(FillModel(kAttrFillIndex, gradient));
    const Bytes block = CopyFromDrawing({filled});
    ASSERT_EQ(PasteShapeList(library, block), SymbolPaste::Added);
    // The same block again makes a second symbol, but its gradient must be found in the library's
    // list instead of being added twice.
    ASSERT_EQ(PasteShapeList(library, block), SymbolPaste::Added);
    ASSERT_EQ(library.GetFillList().size(), 1u) << "the same gradient twice is one entry";
    ASSERT_EQ(library.GetGradientCount(), 1);
    EXPECT_TRUE(library.GetGradientSlots()[0] == *drawing.GetFillList()[std::size_t(gradient)].GetGradient());

    // The library's own copy comes back through the clipboard as an equal symbol.
    library.GetSymbol(0)->m_scaleIndex = 6;
    testsupport::CFakeClipboard clipboard;
    ASSERT_TRUE(CopySymbolToClipboard(clipboard, library, *library.GetSymbol(0)));
    EXPECT_TRUE(clipboard.IsFormatAvailable(kShapeClipboardFormat));
    EXPECT_TRUE(clipboard.IsFormatAvailable(kPngClipboardFormat));
    ASSERT_EQ(PasteSymbolFromClipboard(clipboard, library), SymbolPaste::Added);
    ASSERT_EQ(library.GetSymbolCount(), 3);
    const CSymLibEntry* copy = library.GetSymbol(2);
    EXPECT_EQ(copy->m_resolutionCode, library.GetSymbol(0)->m_resolutionCode);
    EXPECT_EQ(copy->m_scaleIndex, 6);
    // Pasting the library's own symbol must also reuse the gradient it already has.
    EXPECT_EQ(library.GetFillList().size(), 1u);
    EXPECT_EQ(*copy->m_shape->GetExtents(), *library.GetSymbol(0)->m_shape->GetExtents());

    // The block also places into a drawing, which reads it as its own.
    CShapeListData data;
    // Reads the block without any library, to show that it carries the shape and its fill by
    // itself.
    EXPECT_TRUE(ReadShapeList(MakeSymbolShapeList(library, *copy), data));
    EXPECT_EQ(data.shapes.size(), 1u);
    EXPECT_EQ(data.fills.size(), 1u);
}

TEST_F(SymbolClipboardTest, TextBecomesAFramedTwoLineTextShape)
{
    // The tab becomes a space and the CR LF pair a single line feed.
    ASSERT_EQ(PasteText(library, "a\tb\r\nc"), SymbolPaste::Added);
    auto* text = dynamic_cast<CQVText*>(library.GetSymbol(0)->m_shape);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->styledText.GetBytes(), "a b\nc");
    EXPECT_EQ(library.GetSymbol(0)->m_resolutionCode, 72);
    EXPECT_EQ(library.GetSymbol(0)->m_scaleIndex, 4);
    // Framed 3 points around the measured text, whose box starts at the origin.
    LongPoint topLeft;
    LongPoint bottomRight;
    // Handle 0 is the top left corner of the box and handle 2 the bottom right.
    text->GetShapeHandle(&topLeft, 0);
    text->GetShapeHandle(&bottomRight, 2);
    EXPECT_EQ(topLeft, (LongPoint{IntToFixed(-3), IntToFixed(-3)}));
    // The frame takes 3 points above and 3 below, and two lines take more than 10 each, so the box
    // must be taller than 26 points. A single line would fall short of that.
    EXPECT_GT(bottomRight.y - topLeft.y, IntToFixed(6 + 2 * 10)) << "two lines tall";
    EXPECT_EQ(PasteText(library, ""), SymbolPaste::Nothing);
}

// Bytes of an archive written by the function.
template <typename Write> Bytes Block(Write write)
{
    CMemFile file(1024);
    {
        // The archive must be closed before the bytes are taken out, since it may still hold some
        // in its buffer. The inner scope also ends it while the file is still there.
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
    }
    return file.Detach();
}

// The CRC-32 that PNG uses, one bit at a time. The expression 0u - (c & 1u) is all ones when the
// low bit is set and 0 otherwise, so the polynomial is applied only for a set bit.
std::uint32_t Crc(const std::uint8_t* p, std::size_t n)
{
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// A real PNG whose header claims another size (its checksum made right).
Bytes PngClaiming(std::uint32_t width, std::uint32_t height)
{
    Bytes png = testsupport::ReadFileBytes(testsupport::DataPath("platform/rgba2x2.png"));
    // Writes the value with its highest byte first, as PNG stores numbers: 60000 is 0x0000EA60 and
    // becomes 00 00 EA 60.
    const auto put = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            png[at + std::size_t(i)] = std::uint8_t(v >> (24 - 8 * i));
    };
    put(16, width);
    put(20, height);
    // After the 8-byte signature and the 4-byte length, the chunk type starts at 12, the width at
    // 16, the height at 20 and the checksum at 29. It covers 4 + 13 = 17 bytes. Were it left
    // wrong, a decoder could refuse the file for that, and the size would never be tested.
    put(29, Crc(&png[12], 17)); // the chunk type and its 13 bytes
    return png;
}

TEST_F(SymbolClipboardTest, HostileOffersAddNothingAndLeaveTheLibraryAsItWas)
{
    // The fixed start of a block: resolution 72, scale index 4 and a reference point. By itself it
    // ends where the fill count should follow, which makes it the "cut short" case.
    const Bytes header = Block([](CArchive& ar) { ar << std::int32_t(72) << std::int32_t(4) << LongPoint{0, 0}; });
    const auto withHeader = [&](auto rest) {
        return Block([&](CArchive& ar) {
            ar << std::int32_t(72) << std::int32_t(4) << LongPoint{0, 0};
            rest(ar);
        });
    };
    CPackedItem gradient = CPackedItem::OwnGradient(std::make_unique<CGradientPack>());
    // The counts in these blocks promise far more than the bytes that follow, and the index 5000
    // comes with a single fill. They must be refused with nothing kept, not even the gradient that
    // could be read.
    const std::vector<std::pair<const char*, Bytes>> shapeLists = {
        {"source index 5000", withHeader([&](CArchive& ar) { ar << std::int32_t(1) << std::int32_t(5000) << gradient; })},
        {"fill count beyond the block", withHeader([](CArchive& ar) { ar << std::int32_t(1000000); })},
        {"shape count beyond the block",
         withHeader([](CArchive& ar) { ar << std::int32_t(0) << std::int32_t(0x7FFFFFFF); })},
        {"cut short", header},
        {"empty", {}},
    };
    for (const auto& [what, bytes] : shapeLists)
        EXPECT_EQ(PasteShapeList(library, bytes), SymbolPaste::Refused) << what;

    // The checksum of the changed headers is right, so the size is what must get them refused.
    // 0x80000000 is negative when read as a signed 32-bit number.
    const std::vector<std::pair<const char*, Bytes>> pictures = {
        {"60000 x 60000", PngClaiming(60000, 60000)},
        {"0 x 0", PngClaiming(0, 0)},
        {"negative", PngClaiming(0x80000000u, 2)},
        {"not a picture", Bytes{1, 2, 3}},
    };
    for (const auto& [what, bytes] : pictures)
        EXPECT_EQ(PastePicture(library, bytes), SymbolPaste::Refused) << what;

    // Checked once after all the cases, as they share one library: a trace left by any of them
    // would show here.
    EXPECT_EQ(library.GetSymbolCount(), 0);
    EXPECT_TRUE(library.GetFillList().empty());
    EXPECT_FALSE(library.IsModified());

    // The real picture still pastes: a bitmap of its pixel size, English 1 : 1.
    ASSERT_EQ(PastePicture(library, testsupport::ReadFileBytes(testsupport::DataPath("platform/rgba2x2.png"))),
              SymbolPaste::Added);
    // One pixel becomes one document unit, so the 2 x 2 picture covers 0, 0 to 2, 2.
    EXPECT_EQ(*library.GetSymbol(0)->m_shape->GetExtents(), DocRect(0, 0, 2, 2));
    EXPECT_EQ(library.GetSymbol(0)->m_scaleIndex, 4);
}


// An SVG drawing from another program pastes as a bitmap symbol of its own size, drawn on white;
// one without a usable size, or broken, is refused and the library stays as it was.
TEST_F(SymbolClipboardTest, AnSvgDrawingBecomesABitmapSymbolOfItsSize)
{
    const auto svg = [](const std::string& text) { return Bytes(text.begin(), text.end()); };
    const std::vector<std::pair<const char*, Bytes>> hostile = {
        {"0 x 0", svg(R"(<svg xmlns="http://www.w3.org/2000/svg" width="0" height="0"/>)")},
        {"60000 x 60000", svg(R"(<svg xmlns="http://www.w3.org/2000/svg" width="60000" height="60000"/>)")},
        {"no size", svg(R"(<svg xmlns="http://www.w3.org/2000/svg"/>)")},
        {"broken", svg("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\"")},
        {"empty", {}},
    };
    for (const auto& [what, bytes] : hostile) {
        testsupport::CFakeClipboard clipboard;
        clipboard.formats["image/svg+xml"] = bytes;
        // Whether pasting is possible is answered from the offered format alone, so even a broken
        // drawing gets a yes. Only the paste itself looks at the content and refuses.
        EXPECT_TRUE(CanPasteSymbol(clipboard)) << what;
        EXPECT_EQ(PasteSymbolFromClipboard(clipboard, library), SymbolPaste::Refused) << what;
    }
    EXPECT_EQ(library.GetSymbolCount(), 0);
    EXPECT_FALSE(library.IsModified());

    // A PNG offered beside it is taken first; alone, the drawing: 6 x 4 pixels, a blue left half.
    const Bytes drawing = svg(R"(<svg xmlns="http://www.w3.org/2000/svg" width="6" height="4">
        <rect width="3" height="4" fill="#0000ff"/></svg>)");
    testsupport::CFakeClipboard both;
    both.formats["image/svg+xml"] = drawing;
    both.formats["image/png"] = testsupport::ReadFileBytes(testsupport::DataPath("platform/rgba2x2.png"));
    ASSERT_EQ(PasteSymbolFromClipboard(both, library), SymbolPaste::Added);
    // The size tells which offer was used: 2 x 2 is the PNG, while the drawing would give 6 x 4.
    EXPECT_EQ(*library.GetSymbol(0)->m_shape->GetExtents(), DocRect(0, 0, 2, 2));

    testsupport::CFakeClipboard clipboard;
    clipboard.formats["image/svg+xml"] = drawing;
    ASSERT_EQ(PasteSymbolFromClipboard(clipboard, library), SymbolPaste::Added);
    ASSERT_EQ(library.GetSymbolCount(), 2);
    auto* bitmap = dynamic_cast<CQVBitmap*>(library.GetSymbol(1)->m_shape);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(*bitmap->GetExtents(), DocRect(0, 0, 6, 4));
    EXPECT_EQ(library.GetSymbol(1)->m_scaleIndex, 4);
    // The number goes on from the symbol that the PNG made just before.
    EXPECT_EQ(Name(1), "NewSymbol-0002");
    CDib* image = const_cast<CDib*>(bitmap->GetImage());
    ASSERT_EQ(image->Width(), 6);
    ASSERT_EQ(image->Height(), 4);
    // A row has three bytes a pixel, so bytes 15 to 17 are pixel 5, the last of six. The blue
    // rectangle is 3 wide and covers pixels 0 to 2, so pixel 5 shows the background.
    const BYTE* top = image->Row(0);
    EXPECT_EQ(Bytes(top, top + 3), (Bytes{0xFF, 0, 0}));          // blue, as B G R
    EXPECT_EQ(Bytes(top + 15, top + 18), (Bytes{0xFF, 0xFF, 0xFF})); // white where nothing is drawn
}

} // namespace

} // namespace symbolClipboardTest
