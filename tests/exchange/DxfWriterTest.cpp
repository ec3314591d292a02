/*
 * Checks what CZandrelDoc::WriteDXF writes: byte for byte for one small drawing, and group by
 * group for others. A test fills a new document with units, dash rows, layers or shapes, writes it
 * into a temporary directory, and compares the raw text or the parsed groups with fixed values.
 * Layer names and encodings are also checked through the report ezdxf gives on the same file.
 * Edition, locale and file size limit belong to the whole process, so the tests that change them
 * put them back. The saving tests look at the target file, its directory, the document's state and
 * the recorded messages.
 */
#include "DxfOutsideReaders.h"
#include "DxfTestSupport.h"
#include "support/DrawingShapes.h"

#include "document/Layer.h"
#include "platform/text/CodePage.h"
#include "platform/text/Edition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <locale>
#include <sys/resource.h>

namespace {

using namespace dxftest;

// Appends the line behind the layer's other shapes, while AddText inserts at index 0.
void AddLine(CLayer& layer, const LongPoint& a, const LongPoint& b)
{
    layer.InsertShape(int(layer.m_shapes.size()), testsupport::NewLine(a, b));
}

// Every dash row solid: a count of 0 and the rest 255.
void ClearDashStyles(CZandrelDoc& doc)
{
    // The table is 16 rows of 16 bytes. The first byte of a row is its count of lengths, so 0
    // there leaves no dashes whatever follows.
    doc.m_dashStyles.fill(255);
    for (std::size_t row = 0; row < 16; ++row)
        doc.m_dashStyles[row * 16] = 0;
}

// Overwrites a row from its count byte on. Bytes not given keep their earlier values, and a list
// may hold at most 16 or it runs into the next row.
void SetDashRow(CZandrelDoc& doc, int row, std::initializer_list<int> bytes)
{
    std::size_t at = std::size_t(row) * 16;
    for (int b : bytes)
        doc.m_dashStyles[at++] = BYTE(b);
}

// One layer, one line of one point from (0, 0) to (72, 36), 72 units to the inch.
std::unique_ptr<CZandrelDoc> GoldenDrawing(CRecordedUser& user)
{
    // Units and dash rows are set here rather than left to the built-in settings, because
    // GoldenText spells out the results of both.
    auto doc = NewDocument(user);
    doc->m_unitsCode = 16384;
    ClearDashStyles(*doc);
    AddLine(doc->GetLayer(0), P(0, 0), P(72, 36));
    return doc;
}

// The full expected file for GoldenDrawing. At 72 units to the inch the extents are 72/72 = 1.0 by
// 36/72 = 0.5 inches.
std::string GoldenText()
{
    // Row 0 has a fixed name and description. Rows 1 to 15 are added by the loop as LTYPE01 to
    // LTYPE15, each with no lengths and a total of 0.
    std::string lineTypes = "  0\r\nLTYPE\r\n  2\r\nCONTINUOUS\r\n 70\r\n64\r\n  3\r\nSolid Line\r\n"
                            " 72\r\n65\r\n 73\r\n0\r\n 40\r\n0.000000\r\n";
    for (int i = 1; i < 16; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "LTYPE%02d", i);
        lineTypes += "  0\r\nLTYPE\r\n  2\r\n" + std::string(name) +
                     "\r\n 70\r\n64\r\n  3\r\nCUSTOM\r\n 72\r\n65\r\n 73\r\n0\r\n 40\r\n0.000000\r\n";
    }
    // The drawing's y runs down and the file's runs up, so the line's start at y 0 is written as
    // (36 - 0)/72 = 0.5 and its end at y 36 as 0.
    return "  0\r\nSECTION\r\n  2\r\nHEADER\r\n"
           "999\r\nQuorvane 4.0\r\n"
           "  9\r\n$ACADVER\r\n  1\r\nAC1006\r\n"
           "  9\r\n$DWGCODEPAGE\r\n  3\r\nANSI_1252\r\n"
           "  9\r\n$CLAYER\r\n  8\r\nLayer-1\r\n"
           "  9\r\n$EXTMIN\r\n 10\r\n0.000000\r\n 20\r\n0.000000\r\n"
           "  9\r\n$EXTMAX\r\n 10\r\n1.000000\r\n 20\r\n0.500000\r\n"
           "  0\r\nENDSEC\r\n"
           "  0\r\nSECTION\r\n  2\r\nTABLES\r\n"
           "  0\r\nTABLE\r\n  2\r\nLTYPE\r\n 70\r\n16\r\n" +
           lineTypes +
           "  0\r\nENDTAB\r\n"
           "  0\r\nTABLE\r\n  2\r\nLAYER\r\n 70\r\n1\r\n"
           "  0\r\nLAYER\r\n  2\r\nLayer-1\r\n 70\r\n0\r\n 62\r\n7\r\n  6\r\nCONTINUOUS\r\n"
           "  0\r\nENDTAB\r\n"
           "  0\r\nTABLE\r\n  2\r\nSTYLE\r\n  5\r\n17F09\r\n100\r\nAcDbSymbolTable\r\n 70\r\n     1\r\n"
           "  0\r\nSTYLE\r\n  "
           "5\r\n17F17\r\n100\r\nAcDbSymbolTableRecord\r\n100\r\nAcDbTextStyleTableRecord\r\n"
           "  2\r\nSTANDARD\r\n 70\r\n     0\r\n 40\r\n0.0\r\n 41\r\n1.0\r\n 50\r\n0.0\r\n 71\r\n     0\r\n"
           " 42\r\n8.0\r\n  3\r\ntxt\r\n  4\r\nBIGFONT\r\n"
           "  0\r\nENDTAB\r\n"
           "  0\r\nENDSEC\r\n"
           "  0\r\nSECTION\r\n  2\r\nBLOCKS\r\n  0\r\nENDSEC\r\n"
           "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n"
           "  0\r\nLINE\r\n  8\r\nLayer-1\r\n 62\r\n  0\r\n"
           " 10\r\n0.000000\r\n 20\r\n0.500000\r\n 30\r\n0.000000\r\n"
           " 11\r\n1.000000\r\n 21\r\n0.000000\r\n 31\r\n0.000000\r\n"
           "  0\r\nENDSEC\r\n"
           "  0\r\nEOF\r\n";
}

TEST(DxfWriter, FrameOfAOneLineDrawing)
{
    // Declared before the document, which is given its address, so that it is destroyed after it.
    CRecordedUser user;
    auto doc = GoldenDrawing(user);
    EXPECT_EQ(WrittenDxfText(*doc), GoldenText());
    EXPECT_TRUE(user.messages.empty());
}

// Numbers are the C locale's whatever locale the user has: a German one would write commas.
TEST(DxfWriter, FrameHoldsUnderAGermanLocale)
{
    CRecordedUser user;
    auto doc = GoldenDrawing(user);
    std::string text;
    std::string locale;
    {
        // The German locale covers the writing alone. The block ends before the comparison, and
        // both results are kept in strings outside it.
        const CGermanLocale german;
        locale = german.Describe();
        text = WrittenDxfText(*doc);
    }
    EXPECT_EQ(text, GoldenText()) << locale;
}

// The same 72-unit line is written under different unit codes. The width is 72 divided by the
// units per inch: 72 gives 1.000000, about 71.67 gives 1.004651 and about 71.1 gives 1.012590.
// Codes 1027, 1028 and 77 give the same width as 16384.
TEST(DxfWriter, ExtentsAreGivenInInchesOfTheUnits)
{
    struct Case {
        std::int32_t unitsCode;
        const char* width;
    } const cases[] = {
        {0, "1.012590"},     {1, "1.012590"},     {2, "1.012590"},    {3, "1.012590"},    {16386, "1.004651"},
        {16384, "1.000000"}, {16385, "1.000000"}, {1027, "1.000000"}, {1028, "1.000000"}, {77, "1.000000"},
    };
    for (const Case& c : cases) {
        CRecordedUser user;
        auto doc = NewDocument(user);
        doc->m_unitsCode = c.unitsCode;
        // Starting at (100, 50) instead of the origin shows that coordinates are measured from the
        // corner of the extents. The line is level, so the height is 0.
        AddLine(doc->GetLayer(0), P(100, 50), P(172, 50));
        const Groups header = Section(ParseGroups(WrittenDxfText(*doc)), "HEADER");
        // Group 10 occurs twice in the header, first for $EXTMIN and then for $EXTMAX, so the
        // second value is the width.
        EXPECT_EQ(Values(header, 10), (std::vector<std::string>{"0.000000", c.width})) << c.unitsCode;
        EXPECT_EQ(Values(header, 20), (std::vector<std::string>{"0.000000", "0.000000"})) << c.unitsCode;
    }
}

TEST(DxfWriter, DrawingWithoutShapesListsItsLayersAndNoEntities)
{
    CRecordedUser user;
    auto doc = NewDocument(user);
    doc->AddLayer()->m_name = "Second";
    doc->AddLayer()->m_name = "Third";
    const Groups groups = ParseGroups(WrittenDxfText(*doc));
    const Groups header = Section(groups, "HEADER");
    // With no shapes to measure, both corners of the extents are written as zero.
    EXPECT_EQ(Values(header, 10), (std::vector<std::string>{"0.000000", "0.000000"}));
    EXPECT_EQ(Values(header, 20), (std::vector<std::string>{"0.000000", "0.000000"}));
    // The search starts at the first (0, LAYER) record. That leaves out the table's own (2, LAYER)
    // group, so code 2 yields layer names alone.
    const Groups layers = Between(Section(groups, "TABLES"), "LAYER", "ENDTAB");
    EXPECT_EQ(Values(layers, 2), (std::vector<std::string>{"Layer-1", "Second", "Third"}));
    EXPECT_EQ(Section(groups, "ENTITIES"), (Groups{{0, "SECTION"}, {2, "ENTITIES"}, {0, "ENDSEC"}}));
}

// The records of the LTYPE table, each from its (0, LTYPE).
std::vector<Groups> LineTypeRecords(const std::string& text)
{
    const Groups table = Between(Section(ParseGroups(text), "TABLES"), "TABLE", "ENDTAB");
    std::vector<Groups> records;
    // The first three groups are the table's head: (0, TABLE), (2, LTYPE) and (70, count). They
    // must be skipped, since no record exists yet to take them.
    for (std::size_t i = 3; i < table.size(); ++i) {
        if (table[i] == Group{0, "LTYPE"})
            records.emplace_back();
        // A group of code 0 other than LTYPE, such as the closing ENDTAB, belongs to no record and
        // is dropped.
        if (table[i].first != 0 || table[i].second == "LTYPE")
            records.back().push_back(table[i]);
    }
    return records;
}

TEST(DxfWriter, LineTypesFromTheDashRows)
{
    CRecordedUser user;
    auto doc = NewDocument(user);
    // Count 3, then dash 10, gap 5 and dash 15. At 72 to the inch these are 0.138889, -0.069444
    // and 0.208333, gaps being negative, and the total is 30/72 = 0.416667.
    SetDashRow(*doc, 5, {3, 10, 5, 15, 255});
    SetDashRow(*doc, 6, {0, 255, 255});
    SetDashRow(*doc, 7, {200, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}); // count past the row
    SetDashRow(*doc, 8, {5, 1, 2, 3, 255, 9, 9});                                  // ends at the 255
    const std::string text = WrittenDxfText(*doc);

    // Between stops at the first ENDTAB, so this is the first table of the section, the line
    // types.
    const Groups table = Between(Section(ParseGroups(text), "TABLES"), "TABLE", "ENDTAB");
    ASSERT_GE(table.size(), 3u);
    EXPECT_EQ(table[2], (Group{70, "16"}));
    const std::vector<Groups> records = LineTypeRecords(text);
    // Asserted, not just expected, because the checks below index records up to 15.
    ASSERT_EQ(records.size(), 16u);
    EXPECT_EQ(records[5], (Groups{{0, "LTYPE"},
                                  {2, "LTYPE05"},
                                  {70, "64"},
                                  {3, "CUSTOM"},
                                  {72, "65"},
                                  {73, "3"},
                                  {40, "0.416667"},
                                  {49, "0.138889"},
                                  {49, "-0.069444"},
                                  {49, "0.208333"}}));
    EXPECT_EQ(records[6], (Groups{{0, "LTYPE"},
                                  {2, "LTYPE06"},
                                  {70, "64"},
                                  {3, "CUSTOM"},
                                  {72, "65"},
                                  {73, "0"},
                                  {40, "0.000000"}}));
    // A count of 200 is cut to 14 lengths, although 15 bytes follow it in the row. The last one
    // used is 14, and 14/72 = 0.194444.
    EXPECT_EQ(Values(records[7], 73), std::vector<std::string>{"14"});
    EXPECT_EQ(Values(records[7], 49).size(), 14u);
    EXPECT_EQ(Values(records[7], 49).back(), "-0.194444"); // the 14th, a gap of 14
    // The count says 5, but the 255 after three lengths ends the list, and the total is (1 + 2 +
    // 3)/72 = 0.083333.
    EXPECT_EQ(Values(records[8], 73), std::vector<std::string>{"3"});
    EXPECT_EQ(Values(records[8], 40), std::vector<std::string>{"0.083333"});
    EXPECT_EQ(Values(records[0], 2), std::vector<std::string>{"CONTINUOUS"});
    EXPECT_EQ(Values(records[0], 3), std::vector<std::string>{"Solid Line"});
    EXPECT_EQ(Values(records[15], 2), std::vector<std::string>{"LTYPE15"});
}

TEST(DxfWriter, LayerNamesAreValidUniqueAndUsedAlike)
{
    CRecordedUser user;
    auto doc = NewDocument(user);
    // The slash becomes an underscore. The second layer's name then differs from this one by case
    // alone, so it gets the suffix _2.
    doc->GetLayer(0).m_name = "Walls/Doors";
    CLayer* second = doc->AddLayer();
    second->m_name = "walls_doors";
    second->m_hidden = true;
    CLayer* third = doc->AddLayer();
    // Written as it stands, this name would put an EOF group in the middle of the file. Each CR
    // and LF becomes a space, which gives four spaces before the 0 and two after it.
    third->m_name = "A\r\n  0\r\nEOF";
    third->m_greyed = true;
    for (int i = 0; i < 3; ++i)
        AddLine(doc->GetLayer(i), P(10, 10 + 10 * i), P(60, 10 + 10 * i));
    // The header names the active layer, and it must use the changed name walls_doors_2, not the
    // one stored in the document.
    doc->SetActiveLayer(1);

    testsupport::TempDir dir;
    ASSERT_TRUE(doc->WriteDXF((dir / "layers.dxf").string()));
    const Groups groups = ParseGroups(FileText(dir / "layers.dxf"));
    const std::vector<std::string> expected = {"Walls_Doors", "walls_doors_2", "A    0  EOF"};
    EXPECT_EQ(Values(Between(Section(groups, "TABLES"), "LAYER", "ENDTAB"), 2), expected);
    EXPECT_EQ(Values(Section(groups, "HEADER"), 8), std::vector<std::string>{"walls_doors_2"});
    // Hidden and greyed layers' shapes are written like the others, front to back.
    EXPECT_EQ(Values(Section(groups, "ENTITIES"), 8), expected);
    EXPECT_EQ(groups.back(), (Group{0, "EOF"}));
    // One EOF in the whole file shows that the third layer's name did not start a group of its
    // own.
    EXPECT_EQ(std::count(groups.begin(), groups.end(), Group{0, "EOF"}), 1);

    const EzdxfReport report = ReadWithEzdxf(dir / "layers.dxf");
    ASSERT_EQ(report.failure, "");
    EXPECT_EQ(report.errors, 0) << testing::PrintToString(report.errorMessages);
    EXPECT_EQ(report.entityLayers, expected);
}

// SetEdition changes state that outlasts a test, so each test here ends by going back to English,
// even after a failed assertion.
class DxfEncoding : public testing::Test {
protected:
    void TearDown() override { SetEdition(Edition::English); }
};

TEST_F(DxfEncoding, EnglishEditionDeclaresWindows1252)
{
    CRecordedUser user;
    auto doc = NewDocument(user);
    doc->GetLayer(0).m_name = "Caf\xC3\xA9"; // UTF-8
    // The literal is split because a hex escape takes in every hex digit after it: \xDF followed
    // by e would be read as one longer number.
    AddText(doc->GetLayer(0), "Stra\xDF"
                              "e 12\xB0"); // Windows-1252
    testsupport::TempDir dir;
    ASSERT_TRUE(doc->WriteDXF((dir / "english.dxf").string()));
    const std::string bytes = FileText(dir / "english.dxf");
    EXPECT_NE(bytes.find("  3\r\nANSI_1252\r\n"), std::string::npos);
    // The layer name is held as UTF-8 and converted on writing, so C3 A9 becomes the single byte
    // E9. The text's bytes are in the code page already.
    EXPECT_NE(bytes.find("  2\r\nCaf\xE9\r\n"), std::string::npos);

    const EzdxfReport report = ReadWithEzdxf(dir / "english.dxf");
    ASSERT_EQ(report.failure, "");
    EXPECT_EQ(report.errors, 0) << testing::PrintToString(report.errorMessages);
    EXPECT_EQ(report.codepage, "cp1252");
    EXPECT_EQ(report.entityLayers.front(), "Caf\xC3\xA9");
    ASSERT_EQ(report.texts.size(), 1u);
    EXPECT_EQ(report.texts[0], "Stra\xC3\x9F"
                               "e 12\xC2\xB0");
}

TEST_F(DxfEncoding, JapaneseEditionDeclaresCodePage932)
{
    // Set before the document is made, so that it is created and written under the same edition.
    SetEdition(Edition::Japanese);
    CRecordedUser user;
    auto doc = NewDocument(user);
    const std::string drawing = "\xE5\x9B\xB3\xE9\x9D\xA2"; // a layer named "drawing" in UTF-8
    doc->GetLayer(0).m_name = drawing;
    AddLine(doc->GetLayer(0), P(0, 0), P(10, 10));
    // The second byte of this character is a backslash, which a name may not hold alone.
    AddText(doc->GetLayer(0), FromUtf8("\xE3\x82\xBD", 932));
    testsupport::TempDir dir;
    ASSERT_TRUE(doc->WriteDXF((dir / "japanese.dxf").string()));
    EXPECT_NE(FileText(dir / "japanese.dxf").find("  3\r\ndos932\r\n"), std::string::npos);

    const EzdxfReport report = ReadWithEzdxf(dir / "japanese.dxf");
    ASSERT_EQ(report.failure, "");
    EXPECT_EQ(report.errors, 0) << testing::PrintToString(report.errorMessages);
    EXPECT_EQ(report.codepage, "cp932");
    // Counts the one name instead of comparing the list, so other layers in the report do not
    // matter.
    EXPECT_EQ(std::count(report.layers.begin(), report.layers.end(), drawing), 1);
    EXPECT_EQ(report.entityLayers, (std::vector<std::string>{drawing, drawing}));
    ASSERT_EQ(report.texts.size(), 1u);
    // In code page 932 this character is 83 5C. It comes back whole only if the 5C is kept as its
    // second byte and not handled as a backslash.
    EXPECT_EQ(report.texts[0], "\xE3\x82\xBD");
}

TEST(DxfWriterSaving, ReplacesTheFileAndLeavesTheDocumentAsItWas)
{
    testsupport::TempDir dir;
    const std::filesystem::path target = dir / "out.dxf";
    {
        std::FILE* f = std::fopen(target.c_str(), "wb");
        std::fputs("old contents that are longer than nothing", f);
        std::fclose(f);
    }
    // Both values are tried, so a writer that set the flag and one that cleared it would each
    // fail. The second pass also writes over the first pass's file.
    for (const bool modified : {true, false}) {
        CRecordedUser user;
        auto doc = GoldenDrawing(user);
        doc->SetPathName((dir / "drawing.z55").string());
        doc->SetModifiedFlag(modified);
        ASSERT_TRUE(doc->WriteDXF(target.string()));
        EXPECT_EQ(FileText(target), GoldenText());
        EXPECT_EQ(doc->IsModified(), modified);
        EXPECT_EQ(doc->GetPathName(), (dir / "drawing.z55").string());
        EXPECT_EQ(doc->GetTitle(), "drawing.z55");
    }
    // Only out.dxf is in the directory: no temporary file stays behind, and drawing.z55 was only a
    // path name given to the document.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
}

TEST(DxfWriterSaving, FolderThatDoesNotExistReportsTheFileName)
{
    CRecordedUser user;
    auto doc = GoldenDrawing(user);
    testsupport::TempDir dir;
    EXPECT_FALSE(doc->WriteDXF((dir / "missing" / "out.dxf").string()));
    EXPECT_EQ(user.messages, std::vector<UINT>{61696});
    // The failed write must not create the missing directory either.
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

// The file may not grow past a limit: a write fails part of the way into the file.
TEST(DxfWriterSaving, FailedWriteKeepsTheOldFile)
{
    CRecordedUser user;
    auto doc = NewDocument(user);
    for (int i = 0; i < 3000; ++i)
        AddLine(doc->GetLayer(0), P(i % 500, i / 7), P(i % 300 + 20, i / 5 + 3));
    testsupport::TempDir dir;
    const std::filesystem::path target = dir / "out.dxf";
    const std::string old = "the previous file\r\n";
    {
        std::FILE* f = std::fopen(target.c_str(), "wb");
        std::fputs(old.c_str(), f);
        std::fclose(f);
    }

    rlimit saved{};
    // The limit is read first so that the same values can be put back. Only the soft limit is
    // lowered, and a process may raise that again up to the hard one.
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    limited.rlim_cur = 100000; // past the first buffer, well short of the drawing
    // By default SIGXFSZ ends the process when a write passes the limit. It is ignored before the
    // limit is set, so that the write returns an error instead.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    // The result is kept and checked later, so that limit and signal handler are back in place
    // before any expectation runs.
    const bool written = doc->WriteDXF(target.string());
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(user.messages, std::vector<UINT>{61698});
    // The old contents are still there in full and nothing lies beside them, so the failed attempt
    // left no partial file.
    EXPECT_EQ(FileText(target), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);
    // And without the limit the same drawing is written whole.
    ASSERT_TRUE(doc->WriteDXF(target.string()));
    // Shows that the limit really fell inside the file. A line takes about 125 bytes, as in
    // GoldenText, so 3000 of them come to some 375000, well over the 100000 allowed before.
    EXPECT_GT(std::filesystem::file_size(target), 200000u);
}

} // namespace
