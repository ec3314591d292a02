/*
 * Checks how shapes keep their pen and fill pattern references valid while palette references are
 * resolved, patterns are embedded in or interned from a shape, and shapes pass between documents.
 * The helpers build fake documents in which a shape's value is an index into the fill list, and
 * the fill-list entry in turn names a pattern or gradient slot. The tests then run one shape
 * operation and compare the kind and value left in pen or fill with the slots, hashes and
 * fill-list entries of the document. Because the two numberings part at index 71, code that
 * confuses an entry with its slot gives a wrong number or the wrong pixels.
 */
#include "platform/Exception.h"
#include "platform/images/DibUtilities.h"
#include "support/FakeShapeDocument.h"
#include "support/TestShape.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using testsupport::CFakeShapeDocument;
using testsupport::CTestFillShape;
using testsupport::CTestShape;

// An 8 x 8 pattern told apart from the others by one pixel.
CDib PatternDib(int seed)
{
    CDib dib(8, 8, 32);
    // Seeds 64 apart light the same pixel and differ only in its colour: 7 and 71 both use (7, 0),
    // with 0xFF0007 and 0xFF0047. The position alone therefore does not identify a pattern.
    dib.SetPixel(seed % 8, (seed / 8) % 8, 0x00FF0000u | DWORD(seed));
    return dib;
}

// Only the angle varies, so two gradients made here are equal exactly when their angles are.
CGradientPack Gradient(double angle)
{
    CGradientPack gradient;
    gradient.positions = {0.0, 1.0};
    gradient.colours = {0x0000FF, 0xFF0000};
    gradient.angle = angle;
    return gradient;
}

// The next free slot is the old patternCount. Bitmap and hash go in at the same slot number, the
// layout the tests also expect of slots that the shapes add themselves.
void AddPatternSlot(CFakeShapeDocument& doc, const CDib& dib)
{
    const int slot = doc.patternCount++;
    doc.patterns[std::size_t(slot)].SetBitmap(dib);
    doc.hashes[std::size_t(slot)] = HashBitmap(&dib);
}

// Appends the entry first and sets its slot in place, so a refused slot fails the test but still
// leaves the entry in the list. The result is the fill-list index, which is what a shape stores,
// not the slot.
int AddEntry(CFakeShapeDocument& doc, CPackedItem::Kind kind, int slot)
{
    doc.fillList.emplace_back(kind);
    EXPECT_TRUE(doc.fillList.back().SetIndex(doc, slot));
    return int(doc.fillList.size()) - 1;
}

// The built-in patterns 0-70 (pattern slots 0-70), then a gradient at 71 and a pattern of
// slot 71 at 72: from 71 on, fill-list indexes and slot numbers differ.
void BuildDocument(CFakeShapeDocument& doc)
{
    // The slots are filled before the entries that name them. Entries get their index from the
    // order of appending, so the list ends with 73 entries and 73 is the first index outside it.
    for (int i = 0; i <= 71; ++i)
        AddPatternSlot(doc, PatternDib(i));
    doc.gradients[0] = Gradient(30);
    doc.gradientCount = 1;
    for (int i = 0; i <= 70; ++i)
        AddEntry(doc, CPackedItem::kPattern, i);
    AddEntry(doc, CPackedItem::kGradient, 0);
    AddEntry(doc, CPackedItem::kPattern, 71);
}

// white, black, red
std::vector<PALETTEENTRY> ThreeColours()
{
    // Entry 2 is red, which as a COLORREF is 0x0000FF, since red sits in the low byte.
    return {{255, 255, 255, 0}, {0, 0, 0, 0}, {255, 0, 0, 0}};
}

// A missing bitmap counts as different, so a shape that was given none fails the expectation
// instead of crashing the test.
bool SamePixels(const CDib* a, const CDib& b)
{
    return a != nullptr && CompareBitmaps(a, &b) == 0;
}

TEST(ShapePatterns, ResolvePaletteRefsRewritesColoursAndEmbedsPatternsThroughTheFillList)
{
    CFakeShapeDocument doc(ThreeColours());
    BuildDocument(doc);
    struct Case {
        BYTE kind;
        std::int32_t value;
        bool embed;
        BYTE wantKind;
        std::int32_t wantValue; // for kind 3: the pattern seed of the embedded copy
    } const cases[] = {
        {kAttrColor, kPaletteRef | 2, false, kAttrColor, 0x0000FF}, // red entry to RGB
        {kAttrColor, kPaletteRef | 1, true, kAttrColor, 0x000000},  // black entry
        {kAttrColor, 0x00123456, true, kAttrColor, 0x00123456},     // RGB untouched
        {kAttrColor, kPaletteRef | 3, true, kAttrColor, 0},         // past the palette: black
        {kAttrColor, kPaletteRef | 0x102, true, kAttrColor, 0},     // entry 258, not the low byte 2
        {kAttrFillIndex, 70, true, kAttrFillIndex, 70},             // built-in pattern stays
        {kAttrFillIndex, 72, true, kAttrBitmap, 71},                // entry 72 is slot 71
        {kAttrFillIndex, 71, true, kAttrFillIndex, 71},             // a gradient stays kind 2
        {kAttrFillIndex, 73, true, kAttrFillIndex, 73},             // beyond the fill list
        {kAttrFillIndex, -5, true, kAttrFillIndex, -5},
        {kAttrFillIndex, 72, false, kAttrFillIndex, 72}, // embedding not asked
    };
    for (const Case& c : cases) {
        CTestShape shape;
        shape.pen.kind = c.kind;
        shape.pen.value = c.value;
        shape.ResolvePaletteRefs(&doc, c.embed);
        EXPECT_EQ(shape.pen.kind, c.wantKind) << std::hex << c.value;
        // For an embedded bitmap the wanted number is a seed, so the pixels are compared rather
        // than the shape's value.
        if (c.wantKind == kAttrBitmap)
            EXPECT_TRUE(SamePixels(shape.pen.bitmap.get(), PatternDib(c.wantValue))) << c.value;
        else
            EXPECT_EQ(shape.pen.value, c.wantValue) << std::hex << c.value;
    }
}

TEST(ShapePatterns, AFillShapeResolvesItsFillColourButKeepsItsFillPattern)
{
    CFakeShapeDocument doc(ThreeColours());
    BuildDocument(doc);
    CTestFillShape shape;
    shape.pen.kind = kAttrFillIndex;
    shape.pen.value = 72;
    // Pen and fill start with the same index, so the different outcome comes from their roles
    // alone: with embedding on, the pen becomes a bitmap and the fill keeps 72.
    shape.fill = FillModel(kAttrFillIndex, 72);
    shape.ResolvePaletteRefs(&doc, true);
    EXPECT_EQ(shape.pen.kind, kAttrBitmap);
    EXPECT_EQ(shape.fill.kind, kAttrFillIndex);
    EXPECT_EQ(shape.fill.value, 72);

    shape.fill = FillModel(kAttrColor, kPaletteRef | 2);
    shape.ResolvePaletteRefs(&doc, false);
    EXPECT_EQ(shape.fill.value, 0x0000FF);
}

TEST(ShapePatterns, MarkUsedPatternsMarksPenAndFillAndTheLastElementForIndexesOutsideTheTable)
{
    CFakeShapeDocument doc;
    CTestFillShape shape;
    shape.pen.kind = kAttrFillIndex;
    shape.pen.value = 3;
    shape.fill = FillModel(kAttrFillIndex, 5);
    std::vector<int> used(6, 0);
    shape.MarkUsedPatterns(&doc, used);
    EXPECT_EQ(used, (std::vector<int>{0, 0, 0, 1, 0, 1}));

    // A reader given one element more than it accepts sees references past the table.
    shape.fill.value = 6;
    // Both references now miss the table, 6 being one past its end and -1 before its start, and
    // both land on element 5. It holds 1 and not 2: the table has flags, not counts.
    shape.pen.value = -1;
    std::vector<int> past(6, 0);
    shape.MarkUsedPatterns(&doc, past);
    EXPECT_EQ(past, (std::vector<int>{0, 0, 0, 0, 0, 1}));
}

TEST(ShapePatterns, InternPatternsRemapsIndexesAndStoresOwnedBitmapsOnce)
{
    CFakeShapeDocument doc;
    BuildDocument(doc);
    // Indexed by the old fill-list index: the pen's 1 becomes remap[1], which is 3.
    const std::vector<int> remap = {4, 3, 2, 1};

    CTestFillShape shape;
    shape.pen.kind = kAttrFillIndex;
    shape.pen.value = 1;
    // The pattern is found in slot 71, and the shape gets the entry that names that slot, 72. The
    // count stays at 72 slots because nothing is added.
    shape.fill.SetBitmap(std::make_unique<CDib>(PatternDib(71))); // equal to entry 72
    shape.InternPatterns(&doc, remap);
    EXPECT_EQ(shape.pen.kind, kAttrFillIndex);
    EXPECT_EQ(shape.pen.value, 3);
    EXPECT_EQ(shape.fill.kind, kAttrFillIndex);
    EXPECT_EQ(shape.fill.value, 72);
    EXPECT_EQ(shape.fill.bitmap, nullptr);
    EXPECT_EQ(doc.patternCount, 72);

    // A new pattern, in the pen as well as in the fill: one new slot and entry for both.
    CTestFillShape other;
    // Two separate bitmaps with equal pixels, so sharing has to come from comparing content, not
    // pointers. The new slot is 72 and its entry 73.
    other.pen.SetBitmap(std::make_unique<CDib>(PatternDib(99)));
    other.fill.SetBitmap(std::make_unique<CDib>(PatternDib(99)));
    other.InternPatterns(&doc, remap);
    EXPECT_EQ(doc.patternCount, 73);
    ASSERT_EQ(doc.fillList.size(), 74u);
    EXPECT_EQ(doc.fillList[73].GetIndex(doc), 72);
    const CDib added = PatternDib(99);
    EXPECT_EQ(doc.hashes[72], HashBitmap(&added));
    EXPECT_EQ(other.pen.kind, kAttrFillIndex);
    EXPECT_EQ(other.pen.value, 73);
    EXPECT_EQ(other.fill.value, 73);

    // Remapped indexes outside the remap table are left alone.
    CTestShape far;
    far.pen.kind = kAttrFillIndex;
    // The table has four elements, so 4 is the first index it does not cover.
    far.pen.value = 4;
    far.InternPatterns(&doc, remap);
    EXPECT_EQ(far.pen.value, 4);
}

TEST(ShapePatterns, InternPatternsKeepsTheBitmapWhenEverySlotIsTaken)
{
    CFakeShapeDocument doc;
    // Only the count is raised; no bitmaps are stored, so there is no equal pattern to reuse and
    // no room for a new one. The shape must keep its own bitmap, and no entry may be left behind
    // in the fill list.
    doc.patternCount = CFillDocument::kPatternSlots;
    CTestShape shape;
    shape.pen.SetBitmap(std::make_unique<CDib>(PatternDib(5)));
    shape.InternPatterns(&doc, {});
    EXPECT_EQ(shape.pen.kind, kAttrBitmap);
    ASSERT_NE(shape.pen.bitmap, nullptr);
    EXPECT_TRUE(doc.fillList.empty());
}

TEST(ShapePatterns, EmbedPatternsCopiesPatternsAndRemapsGradients)
{
    CFakeShapeDocument library;
    BuildDocument(library);
    // One element for each library entry; only the gradient's is given a target, as patterns are
    // copied into the shape instead.
    std::vector<int> remap(library.fillList.size(), -1);
    remap[71] = 9;
    struct Case {
        std::int32_t index;
        BYTE wantKind;
        std::int32_t want; // the seed of the copy for kind 3
    } const cases[] = {
        {3, kAttrBitmap, 3},        // even a built-in pattern is embedded
        {72, kAttrBitmap, 71},      // the entry's slot, not the index
        {71, kAttrFillIndex, 9},    // a gradient is remapped
        {500, kAttrFillIndex, 500}, // beyond the fill list
    };
    for (const Case& c : cases) {
        CTestFillShape shape;
        shape.fill = FillModel(kAttrFillIndex, c.index);
        shape.EmbedPatterns(library.fillList, remap);
        EXPECT_EQ(shape.fill.kind, c.wantKind) << c.index;
        if (c.wantKind == kAttrBitmap)
            EXPECT_TRUE(SamePixels(shape.fill.bitmap.get(), PatternDib(c.want))) << c.index;
        else
            EXPECT_EQ(shape.fill.value, c.want) << c.index;
    }
}

TEST(ShapePatterns, RemapCopiedPatternsAppendsEachSourceEntryOnce)
{
    CFakeShapeDocument source;
    BuildDocument(source);
    CFakeShapeDocument item;
    AddPatternSlot(item, PatternDib(200));
    AddEntry(item, CPackedItem::kPattern, 0);
    // -1 marks a source entry not copied yet. The table must be shared by all the calls for one
    // item, since it is what lets the second shape reuse the first one's copy.
    std::vector<int> remap(source.fillList.size(), -1);

    CTestFillShape first;
    first.pen.kind = kAttrFillIndex;
    first.pen.value = 72;
    first.fill = FillModel(kAttrFillIndex, 71);
    CTestShape second;
    second.pen.kind = kAttrFillIndex;
    second.pen.value = 72;
    CTestShape outside;
    outside.pen.kind = kAttrFillIndex;
    outside.pen.value = 900;

    // The item already holds entry 0, so the copies are numbered from 1. The pen is handled before
    // the fill: 72 becomes 1 and 71 becomes 2. The second shape then finds remap[72] set and adds
    // nothing.
    first.RemapCopiedPatterns(&item, &source, remap);
    second.RemapCopiedPatterns(&item, &source, remap);
    outside.RemapCopiedPatterns(&item, &source, remap);

    EXPECT_EQ(first.pen.value, 1);
    EXPECT_EQ(first.fill.value, 2);
    EXPECT_EQ(second.pen.value, 1);
    EXPECT_EQ(outside.pen.value, 900);
    ASSERT_EQ(item.fillList.size(), 3u);
    EXPECT_EQ(remap[72], 1);
    EXPECT_EQ(remap[71], 2);
    const CPackedDIB* copied = item.fillList[1].GetPattern();
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(SamePixels(CPackedDIB(*copied).CreateDIBSection().get(), PatternDib(71)));
    const CGradientPack* gradient = item.fillList[2].GetGradient();
    ASSERT_NE(gradient, nullptr);
    EXPECT_TRUE(*gradient == Gradient(30));
}

TEST(ShapePatterns, MergePatternsReusesEqualEntriesAndAppendsNewOnes)
{
    CFakeShapeDocument source;
    BuildDocument(source);
    CFakeShapeDocument destination;
    // Seed 7 lights the same pixel as seed 71, so a match that ignored the colour would pick entry
    // 0 instead of entry 2.
    AddPatternSlot(destination, PatternDib(7));
    AddPatternSlot(destination, PatternDib(71));
    destination.gradients[0] = Gradient(30);
    destination.gradientCount = 1;
    AddEntry(destination, CPackedItem::kPattern, 0);
    AddEntry(destination, CPackedItem::kGradient, 0);
    AddEntry(destination, CPackedItem::kPattern, 1);

    CTestFillShape shape;
    shape.pen.kind = kAttrFillIndex;
    shape.pen.value = 72;                       // slot 71's pixels: equal to destination entry 2
    shape.fill = FillModel(kAttrFillIndex, 71); // the gradient: equal to destination entry 1
    shape.MergePatterns(&destination, &source);
    EXPECT_EQ(shape.pen.value, 2);
    EXPECT_EQ(shape.fill.value, 1);
    EXPECT_EQ(destination.patternCount, 2);
    EXPECT_EQ(destination.gradientCount, 1);
    EXPECT_EQ(destination.fillList.size(), 3u);

    // Source entry 71 still names gradient slot 0, so the same index now stands for a gradient the
    // destination lacks.
    source.gradients[0] = Gradient(60);
    CTestFillShape fresh;
    fresh.pen.kind = kAttrFillIndex;
    fresh.pen.value = 5; // a pattern the destination lacks
    fresh.fill = FillModel(kAttrFillIndex, 71);
    fresh.MergePatterns(&destination, &source);
    EXPECT_EQ(fresh.pen.value, 3);
    EXPECT_EQ(fresh.fill.value, 4);
    EXPECT_EQ(destination.patternCount, 3);
    EXPECT_EQ(destination.gradientCount, 2);
    const CDib added = PatternDib(5);
    EXPECT_EQ(destination.hashes[2], HashBitmap(&added));
    ASSERT_EQ(destination.fillList.size(), 5u);
    // Entry 4 names gradient slot 1, as gradients are numbered apart from patterns, whose new slot
    // is 2.
    EXPECT_EQ(destination.fillList[4].GetIndex(destination), 1);

    CTestShape outside;
    outside.pen.kind = kAttrFillIndex;
    // The source's last entry is 72. Here an index past the list is an error, whereas resolving,
    // embedding and copying leave such an index as it is.
    outside.pen.value = 73;
    EXPECT_THROW(outside.MergePatterns(&destination, &source), CInvalidArgException);
}

} // namespace
