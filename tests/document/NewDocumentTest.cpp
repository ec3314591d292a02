/*
 * Checks what a new drawing starts with: the built-in setup, or the groups of defaults that an
 * earlier drawing stored in the application settings. OnNewDocument reads those settings and
 * StoreDocumentDefaults writes them, and the groups switched on by a flag take part. The fixture
 * supplies an in-memory store and a scripted user as the application-wide services, so they must
 * be set before a drawing is made and cleared before they are destroyed. Later tests alter the
 * stored bytes to see which groups are refused and what the user is told.
 */
#include "DocTestSupport.h"
#include "NewBoxShape.h"

#include "document/ZandrelDoc.h"
#include "platform/Exception.h"
#include "platform/settings/SettingsStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace doctest;

namespace {

// Each name is used twice in the "DocumentDefaults" section: as it stands for the on/off flag, and
// with "Data" added for the stored bytes.
const char* const kGroups[] = {"DimEndMarks",      "DimFormats",         "DimStandards",
                               "DrawAndPageSetup", "FieldNames",         "FillPatternsColors",
                               "LineSettings",     "ScaleAndLayerSetup", "TextSettings"};

class NewDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetAppSettings(&store);
        SetAppUserInteraction(&user);
    }
    // Both pointers lead to members of the fixture, so they are cleared before those go away.
    void TearDown() override
    {
        SetAppUserInteraction(nullptr);
        SetAppSettings(nullptr);
    }

    // Sets the switch of every group as well as the four plain view settings, which have no data
    // of their own.
    void SetAllFlags(int value)
    {
        for (const char* group : kGroups)
            store.WriteProfileInt("DocumentDefaults", group, value);
        for (const char* flag : {"HideGridLines", "HidePageBreaks", "ShowRulers", "SnapToObject"})
            store.WriteProfileInt("DocumentDefaults", flag, value);
    }

    // A drawing unlike the built-in one in every group.
    std::unique_ptr<CZandrelDoc> CustomDrawing()
    {
        auto doc = std::make_unique<CZandrelDoc>();
        // The round-trip test has already switched the groups on but stored nothing yet, so this
        // also shows that a flag without data is no failure.
        EXPECT_TRUE(doc->OnNewDocument());
        ScaleUnitsSettings inches;
        inches.unitsCode = 0x4000;
        inches.places = 3;
        inches.defaultScaleIndex = 8;
        doc->SetScaleAndUnits(inches);
        doc->GetLayer(0).m_name = "Base";
        doc->GetLayer(0).m_greyed = true;
        // There so that the round trip can show that the saved layers leave their shapes behind.
        doc->GetLayer(0).InsertShape(0, NewBoxShape(0, 0, kFixedOne, kFixedOne));
        const std::string notes = "Notes";
        // The name is passed by address, hence the named string above.
        doc->AddLayer(&notes);
        doc->m_dimEndMarks = {2, 3};
        doc->m_dimFormats[0].label = "L";
        doc->m_fieldNames[2] = "Cost";
        doc->m_size.pageWidth = 700;
        doc->m_size.pagesAcross = 2;
        doc->m_pen.widthCode = 5;
        doc->m_dashStyles[0] = 2;
        doc->m_textParams.hAlign = 1;
        doc->m_fill = FillModel(kAttrColor, kPaletteRef | 3);
        return doc;
    }

    // Empty at the start of every test, since the fixture is made anew each time.
    CMemorySettingsStore store;
    CScriptedUser user;
};

TEST_F(NewDocumentTest, WithoutSavedDefaultsTheBuiltInDrawing)
{
    CZandrelDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    // An assertion that stops the test, because the next lines read layer 0.
    ASSERT_EQ(doc.GetLayerCount(), 1);
    EXPECT_EQ(doc.GetLayer(0).m_name, "Layer-1");
    EXPECT_EQ(doc.GetLayer(0).m_scaleIndex, 14);
    EXPECT_EQ(doc.GetActiveLayerIndex(), 0);
    EXPECT_EQ(doc.m_unitsCode, 1);
    EXPECT_FALSE(doc.m_englishUnits);
    EXPECT_EQ(doc.m_resolutionCode, 28);
    EXPECT_EQ(doc.GetActiveLayerScale(), (ScaleRatio{1, 100}));
    EXPECT_EQ(doc.m_places, 2);
    EXPECT_TRUE(doc.m_hideMetricUnits);
    EXPECT_TRUE(doc.m_showRulers);
    EXPECT_TRUE(doc.m_snapToObject);
    EXPECT_FALSE(doc.m_hideGridLines || doc.m_hidePageBreaks);
    EXPECT_EQ(doc.m_fieldNames, (std::array<std::string, 5>{"Name", "F2", "F3", "F4", "F5"}));
    EXPECT_EQ(doc.m_dimEndMarks, (std::array<BYTE, 2>{6, 6}));
    EXPECT_EQ(doc.m_dimStandard.units, DimStandard::kMetric);
    // No printer: the fallback page, one page.
    EXPECT_EQ(doc.m_size.pageWidth, 558);
    EXPECT_EQ(doc.m_size.pageHeight, 805);
    EXPECT_EQ(doc.m_size.pagesAcross, 1);
    // Each style takes 16 bytes, so style 9 starts at byte 144. Its first byte is 6, and six
    // values follow before the 0xFF.
    EXPECT_EQ(doc.m_dashStyles[16 * 9], 6);
    EXPECT_EQ(
        (std::vector<BYTE>(doc.m_dashStyles.begin() + 16 * 9 + 1, doc.m_dashStyles.begin() + 16 * 9 + 8)),
        (std::vector<BYTE>{6, 2, 1, 2, 1, 2, 0xFF}));
    EXPECT_EQ(doc.GetPatternCount(), 71);
    EXPECT_EQ(doc.GetGradientCount(), 8);
    // 71 patterns and 8 gradients make 79 entries. Patterns come first, so index 70 is the last
    // pattern and 71 the first gradient.
    ASSERT_EQ(doc.m_fillList.size(), 79u);
    EXPECT_EQ(doc.m_fillList[70].GetKind(), CPackedItem::kPattern);
    EXPECT_EQ(doc.m_fillList[71].GetKind(), CPackedItem::kGradient);
    EXPECT_NE(doc.GetPatternHashes()[5], 0);
    ASSERT_NE(doc.GetColorPalette(), nullptr);
    EXPECT_EQ(doc.GetColorPalette()->GetEntryCount(), 83);
    EXPECT_EQ(doc.m_fill.value, kPaletteRef);
    EXPECT_TRUE(doc.m_saveByExtension);
    // Filling in the defaults must not count as an edit, although it sets nearly everything in the
    // drawing.
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(NewDocumentTest, TitlesCountTheNewDrawingsOfTheRun)
{
    CZandrelDoc first;
    first.OnNewDocument();
    // The counter runs on through the whole process, and other tests make drawings too, so the
    // number is read from the title and only the step to the next one is fixed.
    const int n = std::stoi(first.GetTitle().substr(first.GetTitle().rfind('-') + 1));
    EXPECT_EQ(first.GetTitle(), "Untitled-" + std::to_string(n));
    CZandrelDoc second;
    second.OnNewDocument();
    EXPECT_EQ(second.GetTitle(), "Untitled-" + std::to_string(n + 1));

    // When the user's side reports too few resources, creation fails before any layer is added.
    user.resourcesOk = false;
    CZandrelDoc refused;
    EXPECT_FALSE(refused.OnNewDocument());
    EXPECT_EQ(refused.GetLayerCount(), 0);
}

TEST_F(NewDocumentTest, SavedDefaultsRoundTripByteForByte)
{
    SetAllFlags(1);
    std::unique_ptr<CZandrelDoc> custom = CustomDrawing();
    custom->StoreDocumentDefaults();
    std::vector<std::vector<unsigned char>> saved;
    // value() throws when a group was not stored, so a missing group fails here and not in the
    // comparison below.
    for (const char* group : kGroups)
        saved.push_back(store.GetProfileBinary("DocumentDefaults", std::string(group) + "Data").value());

    CZandrelDoc fresh;
    // Made from the saved groups. The values checked next differ from the built-in ones, so they
    // can only have come from the store.
    ASSERT_TRUE(fresh.OnNewDocument());
    // The saved layers come without their shapes.
    ASSERT_EQ(fresh.GetLayerCount(), 2);
    EXPECT_EQ(fresh.GetLayer(0).m_name, "Base");
    EXPECT_TRUE(fresh.GetLayer(0).m_greyed);
    EXPECT_TRUE(fresh.GetLayer(0).m_shapes.empty());
    EXPECT_EQ(fresh.GetLayer(0).m_scaleIndex, custom->GetLayer(0).m_scaleIndex);
    EXPECT_EQ(fresh.m_defaultScaleIndex, 8);
    EXPECT_EQ(fresh.m_unitsCode, 0x4000);
    EXPECT_EQ(fresh.m_dimEndMarks, (std::array<BYTE, 2>{2, 3}));
    EXPECT_EQ(fresh.m_size.pageWidth, 700);

    // Saves again from the loaded drawing. Equal bytes for every group show that loading lost and
    // changed nothing that is stored, which covers fields not checked one by one above.
    fresh.StoreDocumentDefaults();
    for (std::size_t i = 0; i < std::size(kGroups); ++i) {
        SCOPED_TRACE(kGroups[i]);
        EXPECT_EQ(store.GetProfileBinary("DocumentDefaults", std::string(kGroups[i]) + "Data").value(),
                  saved[i]);
    }

    // Alt ignores every saved group and flag, except that rulers and snapping are on.
    SetAllFlags(1);
    // Switched off in the store so that the built-in value, which is on, can be told from the
    // stored one.
    store.WriteProfileInt("DocumentDefaults", "ShowRulers", 0);
    store.WriteProfileInt("DocumentDefaults", "SnapToObject", 0);
    // Read while the drawing is being made, so it has to be set before OnNewDocument.
    user.altDown = true;
    CZandrelDoc plain;
    ASSERT_TRUE(plain.OnNewDocument());
    ASSERT_EQ(plain.GetLayerCount(), 1);
    EXPECT_EQ(plain.GetLayer(0).m_name, "Layer-1");
    EXPECT_EQ(plain.m_unitsCode, 1);
    EXPECT_EQ(plain.m_dimEndMarks, (std::array<BYTE, 2>{6, 6}));
    EXPECT_EQ(plain.m_fieldNames[2], "F3");
    EXPECT_EQ(plain.m_size.pageWidth, 558);
    EXPECT_TRUE(plain.m_showRulers);
    EXPECT_TRUE(plain.m_snapToObject);
    // The stored flag is 1, so a false here shows that this setting was ignored too.
    EXPECT_FALSE(plain.m_hideGridLines);
}

TEST_F(NewDocumentTest, GroupsThatDoNotFitAreNotTaken)
{
    // A standard of the English system in a drawing the saved scale setup makes metric.
    CZandrelDoc english;
    english.OnNewDocument();
    // Sets only the dimension standard to English. The drawing itself keeps its metric units, so
    // the two groups saved below disagree.
    english.m_dimStandard.Init(DimStandard::kEnglish);
    english.m_dimStandard.leaderLength = 0.5;
    // Only these two groups are switched on, and only after the drawing was made, so they affect
    // what is stored and the drawings made later.
    store.WriteProfileInt("DocumentDefaults", "DimStandards", 1);
    store.WriteProfileInt("DocumentDefaults", "ScaleAndLayerSetup", 1);
    english.StoreDocumentDefaults();
    CZandrelDoc metric;
    metric.OnNewDocument();
    // The English standard was stored but does not suit the metric units, so the built-in metric
    // one is kept.
    EXPECT_EQ(metric.m_dimStandard.units, DimStandard::kMetric);

    // A scale setup of a later version gives the built-in layer, not a drawing without layers.
    std::vector<unsigned char> later =
        store.GetProfileBinary("DocumentDefaults", "ScaleAndLayerSetupData").value();
    later[2] = 2;
    store.WriteProfileBinary("DocumentDefaults", "ScaleAndLayerSetupData", later);
    CZandrelDoc doc;
    // Refusing the group does not make creation fail; the drawing just goes on with its built-in
    // layer.
    ASSERT_TRUE(doc.OnNewDocument());
    ASSERT_EQ(doc.GetLayerCount(), 1);
    EXPECT_EQ(doc.GetActiveLayerIndex(), 0);
}

TEST_F(NewDocumentTest, DamagedStoredDefaultsAreDroppedOnceWithOneWarning)
{
    CZandrelDoc source;
    source.OnNewDocument();
    // Cuts the fill group down to one pattern, one gradient and a single list entry, so that the
    // place of the entry's slot in the stored bytes is known.
    source.m_patternCount = 1;
    source.m_gradientCount = 1;
    source.m_fillList.clear();
    source.m_fillList.emplace_back(CPackedItem::kGradient);
    // Slot 0 is the only valid one while a single gradient is in use.
    ASSERT_TRUE(source.m_fillList.back().SetIndex(source, 0));
    store.WriteProfileInt("DocumentDefaults", "FillPatternsColors", 1);
    source.StoreDocumentDefaults();
    std::vector<unsigned char> bytes =
        store.GetProfileBinary("DocumentDefaults", "FillPatternsColorsData").value();
    // The last int32 is the slot of the only fill-list entry: one past the gradients in use.
    bytes[bytes.size() - 4] = 1;
    // The low byte comes first, so changing the fourth byte from the end turned slot 0 into slot
    // 1.
    store.WriteProfileBinary("DocumentDefaults", "FillPatternsColorsData", bytes);
    store.WriteProfileInt("DocumentDefaults", "TextSettings", 1);
    // A second damaged group, with just two bytes, to show that several bad groups still give one
    // message.
    store.WriteProfileBinary("DocumentDefaults", "TextSettingsData", {1, 2});
    CZandrelDoc builtIn;
    // With Alt down the stored data is passed over, which gives the built-in counts to compare
    // with and leaves the damaged data in place for the real check.
    user.altDown = true;
    ASSERT_TRUE(builtIn.OnNewDocument());
    user.altDown = false;

    CZandrelDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(user.messages, std::vector<UINT>{1044});
    // The stored group said one pattern. Getting the built-in count back shows that a group which
    // fails at its last value is not kept in part.
    EXPECT_EQ(doc.m_patternCount, builtIn.m_patternCount);
    EXPECT_EQ(doc.m_fillList.size(), builtIn.m_fillList.size());
    // The damaged data is deleted from the store, which is why the next drawing starts without a
    // warning.
    EXPECT_FALSE(store.GetProfileBinary("DocumentDefaults", "FillPatternsColorsData"));
    EXPECT_FALSE(store.GetProfileBinary("DocumentDefaults", "TextSettingsData"));
    CZandrelDoc next;
    ASSERT_TRUE(next.OnNewDocument());
    // Still the one message from before.
    EXPECT_EQ(user.messages.size(), 1u);
}

} // namespace
