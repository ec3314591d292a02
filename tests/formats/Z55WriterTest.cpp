// Saving .z55 files as whole documents: the header's fields, the layer blocks and the
// resources a save writes, and a failed save.

#include "Z55TestSupport.h"
#include "support/DrawingShapes.h"

#include "document/ScaleTable.h"
#include "formats/native/DrawingContainer.h"
#include "formats/native/LayerIndexResource.h"
#include "formats/native/Z55Header.h"
#include "platform/files/File.h"
#include "platform/settings/SettingsStore.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace z55WriterTest {

using namespace z55test;
using testsupport::ReadFileBytes;
using testsupport::TempDir;

namespace {

std::uint16_t BigEndian16(const Bytes& bytes, std::size_t offset)
{
    return std::uint16_t(bytes.at(offset) << 8 | bytes.at(offset + 1));
}

} // namespace

TEST(Z55Writer, LayerBlocksAndOptionalResources)
{
    auto doc = NewDocument();
    doc->AddLayer();
    doc->SetActiveLayer(0);
    doc->AddShape(testsupport::NewLine(P(10, 10), P(50, 20)), nullptr);
    const Bytes file = SaveToBytes(*doc);
    const CDrawingContainer container = ReadContainer(file);
    const auto layi = container.GetResources().FindResource(ResourceType("LAYI"), 0);
    ASSERT_TRUE(layi);
    const auto entries = CLayerIndexResource::Read(*layi, false, kZ55HeaderSize, container.GetBlockStart());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].recordCount, 1u);
    EXPECT_EQ(entries[0].offset, kZ55HeaderSize);
    EXPECT_EQ(BigEndian16(file, entries[0].offset + 2), 1); // the count, big-endian
    // An empty layer: a block of just a zero count.
    EXPECT_EQ(entries[1].recordCount, 0u);
    EXPECT_EQ(entries[1].length, 4u);
    EXPECT_EQ(entries[1].offset, entries[0].offset + entries[0].length);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(file[entries[1].offset + i], 0);
    // No saved views, no bitmaps: neither resource.
    EXPECT_FALSE(container.GetResources().FindResource(ResourceType("VIEW"), 1));
    EXPECT_FALSE(container.GetResources().FindResource(ResourceType("BITL"), 0));
    EXPECT_TRUE(container.GetResources().FindResource(ResourceType("PCKI"), 128));
}

TEST(Z55Writer, SavingLeavesTheDocumentAsItWas)
{
    // A colour the palette lacks is appended to the file's palette only.
    auto doc = NewDocument();
    doc->AddShape(testsupport::NewLine(P(10, 10), P(50, 20), RGB(1, 2, 3)), nullptr);
    doc->SetModifiedFlag(false);
    const int colours = doc->m_palette.GetEntryCount();
    const CDrawingContainer container = ReadContainer(SaveToBytes(*doc));
    EXPECT_EQ(doc->m_palette.GetEntryCount(), colours);
    EXPECT_FALSE(doc->IsModified());
    const auto palette = container.GetResources().FindResource(ResourceType("pltt"), 128);
    ASSERT_TRUE(palette);
    EXPECT_EQ((*palette)[0] << 8 | (*palette)[1], colours + 1);
}

TEST(Z55Writer, AFailedSaveKeepsThePreviousFile)
{
    TempDir dir;
    const std::string path = (dir / "drawing.z55").string();
    auto doc = NewDocument();
    CScriptedUser user;
    doc->SetUserInteraction(&user);
    doc->AddShape(testsupport::NewLine(P(10, 10), P(50, 20)), nullptr);
    ASSERT_TRUE(doc->SaveZ55(path));
    const Bytes before = ReadFileBytes(path);

    // A failure after the header and some records were written.
    doc->AddShape(testsupport::NewLine(P(1, 1), P(5, 5)), nullptr);
    doc->GetActiveLayer()->InsertShape(1, testsupport::NewUnwritableLine(P(2, 2), P(6, 6)));
    EXPECT_FALSE(doc->SaveZ55(path));
    EXPECT_EQ(user.messages, (std::vector<UINT>{61698}));
    EXPECT_EQ(ReadFileBytes(path), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1);

    // A file that cannot be created.
    user.messages.clear();
    EXPECT_FALSE(doc->SaveZ55((dir / "missing" / "drawing.z55").string()));
    EXPECT_EQ(user.messages, (std::vector<UINT>{61696}));

    // A folder that takes no file (the kernel's, even to the superuser): the save failed, under
    // the name chosen and with the cause, never the temporary's name beside it.
    user.messages.clear();
    user.texts.clear();
    EXPECT_FALSE(doc->SaveZ55("/sys/drawing.z55"));
    EXPECT_EQ(user.messages, (std::vector<UINT>{61698}));
    ASSERT_EQ(user.texts.size(), 1u);
    EXPECT_NE(user.texts[0].find("/sys/drawing.z55"), std::string::npos) << user.texts[0];
    EXPECT_EQ(user.texts[0].find(".saving"), std::string::npos) << user.texts[0];
    EXPECT_NE(user.texts[0].find("denied"), std::string::npos) << user.texts[0];
}

} // namespace z55WriterTest
