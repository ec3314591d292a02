// A drawing with a shape of every class, groups, meta-polygons, links, reports, saved views and
// patterns saved as .z55 and opened again; and damaged copies of its file (every truncation, a
// sweep of changed bytes), which must fail cleanly or open, never crash.

#include "NativeDrawingFixture.h"

#include <gtest/gtest.h>

using namespace z55test;

TEST(Z55RoundTrip, EveryStoredFieldComesBack)
{
    Drawing drawing;
    CZandrelDoc& doc = *drawing.doc;
    const Bytes first = SaveToBytes(doc);

    // Saved again, the drawing reads back as the same drawing: nothing the file holds was lost
    // or changed. (The first file can differ from the second: owned pattern bitmaps read back
    // as document patterns too.)
    const auto read = ReadBackTwice(first, LoadFromBytes, SaveToBytes);
    ASSERT_EQ(read->GetLayerCount(), 3);
    EXPECT_EQ(read->GetActiveLayerIndex(), 0);
    ExpectSameShapes(doc, *read, true);

    ASSERT_NO_FATAL_FAILURE(ExpectSameStructure(drawing, *read));

    // The second font keeps its size too.
    const CQVText* text = Find<CQVText>(read->GetLayer(0));
    CStyledTextStyle last;
    text->styledText.GetStyleAt(text->styledText.GetLength() - 1, last);
    EXPECT_EQ(last.font.lfHeight, -24);

    // The link ties the same vertices.
    const CLayer& layer = read->GetLayer(0);
    EXPECT_EQ(layer.m_links[0].vertex, 1);
    EXPECT_EQ(layer.m_links[1].vertex, 0);
    EXPECT_EQ(layer.m_links[0].key, layer.m_links[1].key);

    // Fill list, patterns and gradients.
    EXPECT_EQ(read->m_fillList.size(), doc.m_fillList.size());
    EXPECT_EQ(read->m_fillList[std::size_t(drawing.userPatternEntry)].GetIndex(*read), 71);
    // (Patterns that shapes own come back as document patterns as well, behind it.)
    EXPECT_GE(read->GetPatternCount(), 72);
    EXPECT_EQ(read->GetPatternHashes()[71], doc.GetPatternHashes()[71]);

    // The whole report and every saved view.
    const CQVReport& report = *read->m_reports[0];
    EXPECT_EQ(report.columnWidths, doc.m_reports[0]->columnWidths);
    ASSERT_EQ(report.rows.size(), 3u);
    EXPECT_EQ(report.rows[0]->cells, doc.m_reports[0]->rows[0]->cells);
    EXPECT_EQ(report.rows[0]->styles, doc.m_reports[0]->rows[0]->styles);
    EXPECT_EQ(report.rows[2]->functionCode, 10);
    EXPECT_EQ(*read->m_savedViews[0], *doc.m_savedViews[0]);
}

TEST(Z55RoundTrip, DamagedFilesFailCleanlyOrOpen)
{
    // Every length, and every eleventh byte changed: each load reads the whole pattern list,
    // so a sweep of every byte would take minutes under the sanitizers.
    Drawing drawing;
    OpenDamagedCopies(SaveToBytes(*drawing.doc), LoadFromBytes, 1, 11);
}

TEST(Z55RoundTrip, ResourcesAreWrittenInTheirOrder)
{
    Drawing drawing;
    const CDrawingContainer container = ReadContainer(SaveToBytes(*drawing.doc));
    std::vector<std::string> types;
    for (const auto& entry : container.GetResources().GetEntries()) {
        const char type[4] = {char(entry.type >> 24), char(entry.type >> 16), char(entry.type >> 8),
                              char(entry.type)};
        if (types.empty() || types.back() != std::string(type, 4))
            types.emplace_back(type, 4);
    }
    const std::vector<std::string> expected = {"BITL", "LAYI", "Link", "DASH", "FNUS", "pltt",
                                               "PATL", "ppat", "PLDT", "GRAD", "PCKI", "VIEW",
                                               "qvrp", "qrt#", "qrc#", "qrf#", "qvrl", "qvds"};
    EXPECT_EQ(types, expected);
}
