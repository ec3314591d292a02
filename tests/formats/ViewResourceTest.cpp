// The saved views resource: bytes, shortcuts, name length and hostile counts.

#include "formats/native/ViewResource.h"
#include "document/SavedView.h"
#include "platform/Exception.h"
#include "shapes/records/ListResourceHeader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<CSavedView> View(std::string name, std::int32_t x, std::int32_t y, std::int32_t zoom,
                                 std::int32_t shortcut)
{
    auto view = std::make_unique<CSavedView>();
    view->name = std::move(name);
    view->x = x;
    view->y = y;
    view->zoomCode = zoom;
    view->shortcut = shortcut;
    return view;
}

} // namespace

TEST(ViewResource, BytesAndRoundTrip)
{
    std::vector<std::unique_ptr<CSavedView>> views;
    views.push_back(View("Plan \xE9", 0x0102, 0x0304, -2, 3));
    views.push_back(View("Detail", 100, 200, 0x0110, 0));
    const auto data = MakeViewResource(views);
    // A 30-byte list header and one 38-byte record per view: 30 + 2 * 38 = 106 bytes.
    ASSERT_EQ(data.size(), 30u + 2 * 38);
    EXPECT_EQ(ListResourceHeader::FromBytes(data), (ListResourceHeader{0, 0, 2, 38, 0, 38, 0, 30, 0, 0}));
    // A length byte, then the characters: the 0xE9 held in memory is stored as Mac OS Roman 0x8E.
    const std::uint8_t first[] = {6, 'P', 'l', 'a', 'n', ' ', 0x8E, 0};
    EXPECT_TRUE(std::equal(std::begin(first), std::end(first), data.begin() + 30));
    // Bytes 30 to 37 of the record: shortcut 3 stored as 55, a zero byte, then y before x and last
    // the zoom, big-endian, so that -2 becomes 0xFF 0xFE.
    const std::uint8_t tail[] = {55, 0, 0x03, 0x04, 0x01, 0x02, 0xFF, 0xFE};
    EXPECT_TRUE(std::equal(std::begin(tail), std::end(tail), data.begin() + 30 + 30));
    EXPECT_EQ(data[30 + 38 + 30], 0); // no shortcut

    const auto back = ReadViewResource(data);
    ASSERT_EQ(back.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(*back[i], *views[i]);
}

TEST(ViewResource, LongNamesBigPositionsAndOddShortcuts)
{
    std::vector<std::unique_ptr<CSavedView>> views;
    // The field has room for 29 characters behind its length byte, so 35 are cut to 29; 70000 and
    // -70000 do not fit 16 bits and are held at 32767 and -32768.
    views.push_back(View(std::string(35, 'n'), 70000, -70000, 0, 9));
    auto data = MakeViewResource(views);
    const auto back = ReadViewResource(data);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0]->name, std::string(29, 'n'));
    EXPECT_EQ(back[0]->x, 32767);
    EXPECT_EQ(back[0]->y, -32768);
    EXPECT_EQ(back[0]->shortcut, 0);

    data[30 + 30] = 200; // a stored shortcut that names none
    EXPECT_EQ(ReadViewResource(data)[0]->shortcut, 0);
    data[30] = 0xFF; // a name length past the field stops at the field
    EXPECT_EQ(ReadViewResource(data)[0]->name.size(), 29u);
}

TEST(ViewResource, CountPastTheDataIsAFormatError)
{
    std::vector<std::unique_ptr<CSavedView>> views;
    views.push_back(View("a", 0, 0, 0, 0));
    auto data = MakeViewResource(views);
    // Byte 7 is the low byte of the count: it now claims two views where the data holds one
    // record.
    data[7] = 2;
    EXPECT_THROW(ReadViewResource(data), CArchiveException);
    // Twenty bytes end inside the 30-byte header.
    EXPECT_THROW(ReadViewResource(std::span(data).first(20)), CArchiveException);
    data[7] = 0;
    EXPECT_TRUE(ReadViewResource(data).empty());
}
