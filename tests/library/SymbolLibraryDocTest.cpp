/*
 * Exercises a symbol library end to end: symbols and gradient fills are added in memory, saved to
 * a temporary folder, opened again and compared, and hand-built byte arrays stand in for old,
 * oversized or cut files. The fixture supplies the folder, the library and a scripted user whose
 * answers decide a revert. Small helpers build shapes and gradients with predictable values, so a
 * check can recompute what a slot should hold. The failing opens also check that a library already
 * holding symbols keeps them.
 */
#include "library/SymbolLibraryDoc.h"
#include "document/ZandrelDoc.h"

#include "document/ShapeListData.h"
#include "geometry/DrawableRange.h"
#include "library/SymbolClipboard.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"
#include "shapes/QVRectangle.h"
#include "shapes/attributes/ShapeAttributes.h"
#include "support/DrawingShapes.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>

namespace symbolLibraryDocTest {

namespace fs = std::filesystem;
using testsupport::ReadFileBytes;
using testsupport::TempDir;

namespace {

using Bytes = std::vector<unsigned char>;

// Stands in for the person at the screen: a question is recorded and answered with ok, and a
// message is recorded by its id alone, its text dropped. Both lists grow for the whole test, so a
// check on them also covers the opens that came before.
class ScriptedAnswers : public CSilentUserInteraction {
public:
    bool AskOkCancel(const std::string& text) override
    {
        questions.push_back(text);
        return ok;
    }
    void ShowMessage(UINT id, const std::string&) override { messages.push_back(id); }
    bool ok = true;
    std::vector<std::string> questions;
    std::vector<UINT> messages;
};

// The line runs from (x, 0) to (x + 10, 5) in whole units, so Line(3) goes from (3, 0) to (13, 5)
// and different arguments give distinguishable symbols.
CQVShape* Line(int x)
{
    return testsupport::NewLine({x * kFixedOne, 0}, {x * kFixedOne + 10 * kFixedOne, 5 * kFixedOne});
}

// The rectangle has no size because only its fill matters: fillIndex is a position in the
// library's fill list, not a colour.
CQVShape* FilledRectangle(int fillIndex)
{
    CQVShape* rectangle = testsupport::NewRect(0, 0, 0, 0);
    testsupport::SetShapeFill(*rectangle, FillModel(kAttrFillIndex, fillIndex));
    return rectangle;
}

// Derives the whole gradient from one number so that neighbours differ in kind as well as colour:
// 0x102030 is even and gives a linear gradient, 0x102031 is odd and gives a radial one.
CGradientPack Gradient(std::uint32_t colour)
{
    CGradientPack g;
    g.radial = colour % 2 == 1;
    g.positions = {0.25, 0.75};
    g.colours = {colour, colour + 1};
    g.angle = 30;
    return g;
}

// Gradients in slots 0..n-1 and fill entries naming them, as pasting symbols leaves them.
void AddGradients(CSymbolLibraryDoc& doc, int n)
{
    // Each slot is filled and counted before an entry is pointed at it. A failed ASSERT leaves
    // only this helper, and the calling test carries on.
    for (int i = 0; i < n; ++i) {
        doc.GetGradientSlots()[std::size_t(i)] = Gradient(std::uint32_t(0x102030 + i));
        doc.SetGradientCount(i + 1);
        CPackedItem entry(CPackedItem::kGradient);
        ASSERT_TRUE(entry.SetIndex(doc, i));
        doc.GetFillList().push_back(std::move(entry));
    }
}

// The stream is a temporary, closed at the end of the statement, so the bytes are on disk before a
// test opens the path. An earlier file of that name is replaced.
void WriteBytes(const fs::path& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Recomputes each gradient from its slot number, so swapped or shifted slots show up. The entries
// must refer to the slots without owning anything. The size checks are ASSERTs because the loop
// indexes the fill list.
void ExpectGradientsInPlace(CSymbolLibraryDoc& doc, int n)
{
    ASSERT_EQ(doc.GetGradientCount(), n);
    ASSERT_EQ(doc.GetFillList().size(), std::size_t(n));
    for (int i = 0; i < n; ++i) {
        const CPackedItem& entry = doc.GetFillList()[std::size_t(i)];
        EXPECT_EQ(entry.GetKind(), CPackedItem::kGradient);
        EXPECT_FALSE(entry.Owns());
        EXPECT_EQ(entry.GetIndex(doc), i);
        EXPECT_TRUE(doc.GetGradientSlots()[std::size_t(i)] == Gradient(std::uint32_t(0x102030 + i)));
    }
}

class SymbolLibraryDocTest : public ::testing::Test {
protected:
    void SetUp() override { doc.SetUserInteraction(&answers); }

    // A fresh library reading the file; the open's answer.
    bool Reopen(CSymbolLibraryDoc& into, const fs::path& path)
    {
        // Set before the open, since opening can itself show a message, as a file of a later
        // version does.
        into.SetUserInteraction(&answers);
        return into.OnOpenDocument(path);
    }

    TempDir dir;
    // Declared before doc, and so destroyed after it, because doc holds a pointer to it.
    ScriptedAnswers answers;
    CSymbolLibraryDoc doc;
};

// New drawings and new libraries are numbered by one counter: never two "Untitled-2".
TEST_F(SymbolLibraryDocTest, NewDrawingsAndLibrariesNeverShareAnUntitledName)
{
    // A library is created between two drawings, so separate counters for the two kinds would give
    // the first drawing and the library the same number.
    CZandrelDoc drawing;
    ASSERT_TRUE(drawing.OnNewDocument());
    ASSERT_TRUE(doc.OnNewDocument());
    CZandrelDoc next;
    ASSERT_TRUE(next.OnNewDocument());
    EXPECT_NE(drawing.GetTitle(), doc.GetTitle());
    EXPECT_NE(next.GetTitle(), doc.GetTitle());
    EXPECT_NE(next.GetTitle(), drawing.GetTitle());
}

TEST_F(SymbolLibraryDocTest, ANewLibrarySavedAtOnceIsVersionCountAndEmptyFillList)
{
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.GetTitle().rfind("Untitled-", 0), 0u);
    const fs::path path = dir / "new.zsy";
    ASSERT_TRUE(doc.OnSaveDocument(path));
    // Ten bytes, low byte first: the version 2 in four, the symbol count in two and the fill count
    // in four.
    EXPECT_EQ(ReadFileBytes(path), (Bytes{2, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(doc.GetTitle(), "new.zsy");
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(SymbolLibraryDocTest, ShortAndEmptyFilesOpenEmptyAndLaterVersionsAreRefused)
{
    const fs::path path = dir / "x.zsy";
    // No bytes at all and a lone two-byte zero count both mean a library without symbols. Once
    // open it has the current version, 2, whatever the file lacked.
    for (const Bytes& empty : {Bytes{}, Bytes{0, 0}}) {
        WriteBytes(path, empty);
        CSymbolLibraryDoc opened;
        EXPECT_TRUE(Reopen(opened, path));
        EXPECT_EQ(opened.GetSymbolCount(), 0);
        EXPECT_EQ(opened.GetDocVersion(), 2);
    }
    WriteBytes(path, Bytes{3, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    CSymbolLibraryDoc later;
    EXPECT_FALSE(Reopen(later, path));
    // The list holds just one id, so the two short files before it opened without any message.
    EXPECT_EQ(answers.messages, std::vector<UINT>{61697});
    EXPECT_FALSE(Reopen(later, dir / "missing.zsy"));
}

TEST_F(SymbolLibraryDocTest, AVersionOneFileOpensAndIsSavedInTheCurrentLayout)
{
    // The older layout: only the symbol array, shape records without the later fields.
    CMemFile file;
    {
        CSymbolLibraryDoc old;
        // The version is set on the document before the archive writes through it, which is what
        // selects the older shape records.
        old.m_version = 1;
        CArchive ar(&file, CArchive::store);
        ar.m_pDocument = &old;
        CSymLibEntry entry(FilledRectangle(0), 28, 6);
        ar.WriteCount(1);
        ar << static_cast<const CObject*>(&entry);
        ar.Close();
    }
    const std::vector<std::uint8_t> bytes = file.Detach();
    // A count of one followed by the tag gives 01 00 FF FF, which reads as -65535 and so cannot be
    // mistaken for a version number.
    ASSERT_EQ(bytes[2], 0xFF); // the new-class tag makes the first four bytes negative
    const fs::path path = dir / "old.zsy";
    WriteBytes(path, Bytes(bytes.begin(), bytes.end()));

    ASSERT_TRUE(Reopen(doc, path));
    ASSERT_EQ(doc.GetSymbolCount(), 1);
    EXPECT_EQ(doc.GetSymbol(0)->m_resolutionCode, 28);
    EXPECT_EQ(doc.GetSymbol(0)->m_scaleIndex, 6);
    EXPECT_TRUE(doc.GetFillList().empty());
    ASSERT_TRUE(doc.OnSaveDocument(path));
    const Bytes saved = ReadFileBytes(path);
    // The saved file now starts with version 2 and a count of one, and ends with the empty fill
    // list that the older layout did not have.
    EXPECT_EQ(Bytes(saved.begin(), saved.begin() + 6), (Bytes{2, 0, 0, 0, 1, 0}));
    EXPECT_EQ(Bytes(saved.end() - 4, saved.end()), (Bytes{0, 0, 0, 0}));
}

// A library's symbols and a pasted block read within what the drawing code draws, as a
// drawing's shapes are: a rectangle whose left side lies at the end of the range comes back with
// that side at the drawable limit and its other corners as they were.
TEST_F(SymbolLibraryDocTest, OutsizedSymbolsAndPastesReadWithinTheDrawableRange)
{
    // The left side is the lowest value a Fixed can hold, while the other three sides are
    // ordinary, so only the left one may change on reading.
    const LongRect box{std::numeric_limits<Fixed>::min(), IntToFixed(10), IntToFixed(100), IntToFixed(50)};
    doc.AddSymbol(std::make_unique<CSymLibEntry>(testsupport::NewRect(box), 72, 4));
    const auto expectWithinRange = [&](const CQVShape* shape) {
        const auto* rect = dynamic_cast<const CQVRectangle*>(shape);
        ASSERT_NE(rect, nullptr);
        EXPECT_EQ(rect->corners[0], (LongPoint{-kDrawableLimit, box.top}));
        EXPECT_EQ(rect->corners[2], (LongPoint{box.right, box.bottom}));
    };
    CShapeListData pasted;
    ASSERT_TRUE(ReadShapeList(MakeSymbolShapeList(doc, *doc.GetSymbol(0)), pasted));
    ASSERT_EQ(pasted.shapes.size(), 1u);
    expectWithinRange(pasted.shapes[0].get());

    const fs::path path = dir / "outsized.zsy";
    ASSERT_TRUE(doc.OnSaveDocument(path));
    CSymbolLibraryDoc opened;
    ASSERT_TRUE(Reopen(opened, path));
    ASSERT_EQ(opened.GetSymbolCount(), 1);
    expectWithinRange(opened.GetSymbol(0)->m_shape);
}

TEST_F(SymbolLibraryDocTest, GradientFillsComeBackInTheirSlotsAndRevertKeepsThem)
{
    AddGradients(doc, 2);
    // The first symbol uses fill 1 and the second fill 0, so renumbering fills in the order the
    // symbols use them would swap the two.
    doc.AddSymbol(std::make_unique<CSymLibEntry>(FilledRectangle(1), 72, 4));
    doc.AddSymbol(std::make_unique<CSymLibEntry>(FilledRectangle(0), 72, 4));
    const fs::path path = dir / "fills.zsy";
    // Here there are unsaved symbols but no file to go back to; after the save there is a file but
    // nothing unsaved. A revert needs both.
    EXPECT_FALSE(doc.CanRevert());
    ASSERT_TRUE(doc.OnSaveDocument(path));
    EXPECT_FALSE(doc.CanRevert());

    CSymbolLibraryDoc opened;
    ASSERT_TRUE(Reopen(opened, path));
    ExpectGradientsInPlace(opened, 2);
    EXPECT_EQ(testsupport::ShapeFill(*opened.GetSymbol(0)->m_shape)->value, 1);
    EXPECT_EQ(testsupport::ShapeFill(*opened.GetSymbol(1)->m_shape)->value, 0);

    // Revert asks, then reads the saved symbols again; twice, the gradients stay where the
    // shapes look for them.
    struct Views : CSymbolLibraryObserver {
        void OnInitialUpdate(CSymbolLibraryDoc&) override { ++updates; }
        int updates = 0;
    } views;
    // Added after the open, so the two updates counted below come from the two reverts alone.
    opened.AddObserver(&views);
    for (int round = 0; round < 2; ++round) {
        opened.AddSymbol(std::make_unique<CSymLibEntry>(Line(round), 72, 4));
        ASSERT_TRUE(opened.CanRevert());
        ASSERT_TRUE(opened.OnFileRevert());
        EXPECT_EQ(opened.GetSymbolCount(), 2);
        EXPECT_EQ(opened.GetCurrentSymbol(), nullptr);
        ExpectGradientsInPlace(opened, 2);
    }
    EXPECT_EQ(views.updates, 2);
    // Only the start of the question is compared, because the time that follows it varies.
    EXPECT_EQ(
        answers.questions[0].rfind("Revert \"fills.zsy\" to last version saved?\n(was last saved at ", 0),
        0u);

    // A refused revert leaves the unsaved symbol in place: two saved and one added make three.
    answers.ok = false;
    opened.AddSymbol(std::make_unique<CSymLibEntry>(Line(5), 72, 4));
    EXPECT_FALSE(opened.OnFileRevert());
    EXPECT_EQ(opened.GetSymbolCount(), 3);
    // The observer is declared after the library and destroyed first, so it is detached while both
    // exist.
    opened.RemoveObserver(&views);
}

TEST_F(SymbolLibraryDocTest, MoreGradientsThanSlotsFailTheOpenAndTheLibraryKeepsWhatItHad)
{
    Bytes bytes{2, 0, 0, 0, 0, 0};
    auto int32 = [&](std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<unsigned char>(std::uint32_t(v) >> (8 * i)));
    };
    // Each of the 3000 records is complete at 36 bytes, so the open fails for want of slots and
    // not because the data ran out.
    int32(3000);
    for (int i = 0; i < 3000; ++i) {
        int32(2);                         // kind
        int32(0);                         // linear
        int32(0);                         // no stops
        bytes.insert(bytes.end(), 24, 0); // angle, centre
    }
    const fs::path path = dir / "many.zsy";
    WriteBytes(path, bytes);
    doc.AddSymbol(std::make_unique<CSymLibEntry>(Line(0), 72, 4));
    EXPECT_FALSE(Reopen(doc, path));
    EXPECT_EQ(doc.GetSymbolCount(), 1);
    // Gradients read before the failure must not remain in the library either.
    EXPECT_EQ(doc.GetGradientCount(), 0);
}

TEST_F(SymbolLibraryDocTest, APatternEntryKeepsItsOwnBitmap)
{
    // Version 2, no symbols, one fill of kind 1, then a block length of 4 and the block 9, 8, 7,
    // 6. Saving must give back exactly these bytes.
    const Bytes bytes{2, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 9, 8, 7, 6};
    const fs::path path = dir / "pattern.zsy";
    WriteBytes(path, bytes);
    ASSERT_TRUE(Reopen(doc, path));
    ASSERT_EQ(doc.GetFillList().size(), 1u);
    const CPackedItem& entry = doc.GetFillList()[0];
    EXPECT_TRUE(entry.Owns());
    ASSERT_NE(entry.GetPattern(), nullptr);
    EXPECT_EQ(entry.GetPattern()->GetBlock().size(), 4u);
    ASSERT_TRUE(doc.OnSaveDocument(path));
    EXPECT_EQ(ReadFileBytes(path), bytes);
}

TEST_F(SymbolLibraryDocTest, CountsSymbolsOrTheShapesComposingThem)
{
    doc.AddSymbol(std::make_unique<CSymLibEntry>(testsupport::NewGroup({Line(0), Line(1), Line(2)}), 72, 4));
    doc.AddSymbol(std::make_unique<CSymLibEntry>(Line(3), 72, 4));
    EXPECT_EQ(doc.CountObjects(false), 2);
    // A group counts as itself plus its members: 1 + 3 for the first symbol and 1 for the single
    // line make 5. Deleting the line leaves 4.
    EXPECT_EQ(doc.CountObjects(true), 5);
    doc.DeleteSymbol(1);
    EXPECT_EQ(doc.GetCurrentSymbol(), nullptr);
    EXPECT_EQ(doc.CountObjects(true), 4);
}

TEST_F(SymbolLibraryDocTest, EveryTruncationOfASavedLibraryFailsAndLosesNothing)
{
    AddGradients(doc, 1);
    doc.AddSymbol(std::make_unique<CSymLibEntry>(testsupport::NewGroup({Line(0), FilledRectangle(0)}), 72, 4));
    doc.AddSymbol(std::make_unique<CSymLibEntry>(Line(3), 28, 2));
    const fs::path path = dir / "whole.zsy";
    ASSERT_TRUE(doc.OnSaveDocument(path));
    const Bytes whole = ReadFileBytes(path);
    const fs::path cut = dir / "cut.zsy";
    CSymbolLibraryDoc target;
    target.AddSymbol(std::make_unique<CSymLibEntry>(Line(9), 72, 4));
    // Starts at one byte, because a file of no bytes opens as an empty library. The same target is
    // used for each cut, so anything a failed open left behind would show in the next count.
    for (std::size_t n = 1; n < whole.size(); ++n) {
        WriteBytes(cut, Bytes(whole.begin(), whole.begin() + std::ptrdiff_t(n)));
        ASSERT_FALSE(Reopen(target, cut)) << n << " of " << whole.size() << " bytes";
        ASSERT_EQ(target.GetSymbolCount(), 1);
    }
    ASSERT_TRUE(Reopen(target, path));
    // The group with its two members makes three and the line makes four. The target's own earlier
    // line is gone, as a successful open replaces the contents.
    EXPECT_EQ(target.CountObjects(true), 4);
}

} // namespace

} // namespace symbolLibraryDocTest
