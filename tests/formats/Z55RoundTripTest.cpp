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

    // The group keeps its members in order; the meta-polygon its outline.
    const auto* group = Find<CQVGroupShape>(read->GetLayer(0));
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetMembers().size(), 2u);
    LongPoint start;
    group->GetMembers()[0]->GetShapeHandle(&start, 0);
    EXPECT_EQ(start, P(800, 10));

    // The text keeps its characters and both fonts with their character sets.
    const CQVText* text = Find<CQVText>(read->GetLayer(0));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->styledText.GetBytes(), "Two\nfonts here");
    CStyledTextStyle last;
    text->styledText.GetStyleAt(text->styledText.GetLength() - 1, last);
    EXPECT_STREQ(last.font.lfFaceName, "DejaVu Serif");
    EXPECT_EQ(last.font.lfCharSet, 161);
    EXPECT_EQ(last.font.lfHeight, -24);

    // The link ties the same vertices of the same shapes.
    const CLayer& layer = read->GetLayer(0);
    ASSERT_EQ(layer.m_links.GetCount(), 2);
    const int a = doc.GetLayer(0).FindShape(drawing.linkedA);
    const int b = doc.GetLayer(0).FindShape(drawing.linkedB);
    EXPECT_EQ(layer.m_links[0].shape, layer.m_shapes[std::size_t(a)]);
    EXPECT_EQ(layer.m_links[0].vertex, 1);
    EXPECT_EQ(layer.m_links[1].shape, layer.m_shapes[std::size_t(b)]);
    EXPECT_EQ(layer.m_links[1].vertex, 0);
    EXPECT_EQ(layer.m_links[0].key, layer.m_links[1].key);

    // Fill list, patterns and gradients.
    EXPECT_EQ(read->m_fillList.size(), doc.m_fillList.size());
    EXPECT_EQ(read->m_fillList[std::size_t(drawing.userPatternEntry)].GetIndex(*read), 71);
    // (Patterns that shapes own come back as document patterns as well, behind it.)
    EXPECT_GE(read->GetPatternCount(), 72);
    EXPECT_EQ(read->GetPatternHashes()[71], doc.GetPatternHashes()[71]);

    ASSERT_EQ(read->m_reports.size(), 1u);
    const CQVReport& report = *read->m_reports[0];
    EXPECT_EQ(report.title, "Parts list");
    EXPECT_EQ(report.columnWidths, doc.m_reports[0]->columnWidths);
    ASSERT_EQ(report.rows.size(), 3u);
    EXPECT_EQ(report.rows[0]->cells, doc.m_reports[0]->rows[0]->cells);
    EXPECT_EQ(report.rows[0]->styles, doc.m_reports[0]->rows[0]->styles);
    EXPECT_EQ(report.rows[1]->criteria, doc.m_reports[0]->rows[1]->criteria);
    EXPECT_EQ(report.rows[2]->functionCode, 10);

    ASSERT_EQ(read->m_savedViews.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(*read->m_savedViews[i], *doc.m_savedViews[i]);
    EXPECT_EQ(read->m_dashStyles, doc.m_dashStyles);

    const auto* meta = Find<CQVMetaPolyShape>(read->GetLayer(0));
    ASSERT_NE(meta, nullptr);
    EXPECT_EQ(meta->GetEdges().size(), 2u);
}

TEST(Z55RoundTrip, DamagedFilesFailCleanlyOrOpen)
{
    Drawing drawing;
    const Bytes file = SaveToBytes(*drawing.doc);
    auto target = NewDocument();
    auto open = [&](Bytes bytes) {
        try {
            LoadFromBytes(*target, std::move(bytes));
        } catch (const CException&) {
            // A clean failure.
        }
    };
    for (std::size_t length = 0; length < file.size(); ++length)
        open(Bytes(file.begin(), file.begin() + std::ptrdiff_t(length)));
    // Every eleventh byte changed, one bit or all of them by turns: each load reads the whole
    // pattern list, so a sweep of every byte would take minutes under the sanitizers.
    const std::uint8_t masks[] = {0xFF, 0x01, 0x80, 0x10, 0x7F};
    for (std::size_t i = 0, n = 0; i < file.size(); i += 11, ++n) {
        Bytes damaged = file;
        damaged[i] ^= masks[n % std::size(masks)];
        open(std::move(damaged));
    }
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
                                               "qvrp", "qrt#", "qrc#", "qrf#", "qvrl"};
    EXPECT_EQ(types, expected);
}
