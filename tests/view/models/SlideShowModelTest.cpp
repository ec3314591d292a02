/*
 * Tests the logic of a slide show without its window, from the settings dialog to the running
 * show. SlideShowStart fills the dialog from the document; SlideShowPlay checks the choice and
 * stores it, or returns a message and leaves the document as it was. CSlideShowModel is then built
 * from the seconds, the master flag and the number of layers, and answers each key or click with
 * what the window has to do.
 */
#include "view/models/SlideShowModel.h"

#include "document/ZandrelDoc.h"
#include "view/controls/IntegerText.h"

#include <gtest/gtest.h>

namespace {

using Action = CSlideShowModel::Action;
using Key = CSlideShowModel::Key;

TEST(SlideShowModel, DialogChecksTheSecondsInEitherModeAndStoresManualAsZero)
{
    CZandrelDoc doc;
    ASSERT_TRUE(doc.OnNewDocument());
    ASSERT_EQ(doc.GetLayerCount(), 1);
    EXPECT_FALSE(SlideShowStart(doc).masterEnabled);
    doc.AddLayer();
    SlideShowChoice start = SlideShowStart(doc);
    EXPECT_FALSE(start.automatic);
    EXPECT_EQ(start.seconds, "2");
    EXPECT_TRUE(start.masterEnabled);

    for (const char* bad : {"0", "1000", "x", ""}) {
        for (const bool automatic : {true, false}) {
            const std::optional<DialogMessage> message = SlideShowPlay(doc, {automatic, true, bad});
            ASSERT_TRUE(message) << bad;
            // "0" and "1000" lie just outside 1 to 999 and get the range message; the other two do
            // not read as numbers.
            EXPECT_EQ(message->id, std::string(bad).empty() || bad[0] == 'x' ? 61712u : 61714u) << bad;
            EXPECT_EQ(doc.m_slideSeconds, 0);
            EXPECT_FALSE(doc.m_slideMasterLayer);
        }
    }
    EXPECT_FALSE(SlideShowPlay(doc, {true, true, "999"}));
    EXPECT_EQ(doc.m_slideSeconds, 999);
    EXPECT_TRUE(doc.m_slideMasterLayer);
    EXPECT_TRUE(SlideShowStart(doc).automatic);

    EXPECT_FALSE(SlideShowPlay(doc, {false, false, "7"}));
    EXPECT_EQ(doc.m_slideSeconds, 0);
    EXPECT_EQ(SlideShowStart(doc).seconds, "2");
}

TEST(SlideShowModel, ManualShowsStepThroughTheLayersAboveTheMaster)
{
    // Layer 0 is the master, so three layers make two slides, 1 and 2.
    CSlideShowModel show(0, true, 3);
    EXPECT_EQ(show.GetLayer(), 1);
    EXPECT_EQ(show.KeyDown(Key::Right), Action::Repaint);
    EXPECT_EQ(show.GetLayer(), 2);
    EXPECT_EQ(show.LeftClick(), Action::Close); // past the last
    // Closing did not move the show on: it is still at layer 2.
    EXPECT_EQ(show.KeyDown(Key::Left), Action::Repaint);
    EXPECT_EQ(show.KeyDown(Key::Left), Action::Close); // before the first slide
    EXPECT_EQ(show.KeyDown(Key::Other), Action::None);

    // One layer: no master, one slide.
    CSlideShowModel single(0, true, 1);
    EXPECT_FALSE(single.HasMaster());
    EXPECT_EQ(single.GetLayer(), 0);
    EXPECT_EQ(single.KeyDown(Key::Right), Action::Close);
}

TEST(SlideShowModel, AutomaticShowsTurnRoundAndIgnoreClicksAndArrows)
{
    CSlideShowModel show(5, false, 2);
    EXPECT_EQ(show.LeftClick(), Action::None);
    EXPECT_EQ(show.KeyDown(Key::Right), Action::None);
    EXPECT_EQ(show.KeyDown(Key::Left), Action::None);
    EXPECT_EQ(show.GetLayer(), 0);
    show.Tick();
    EXPECT_EQ(show.GetLayer(), 1);
    show.Tick();
    EXPECT_EQ(show.GetLayer(), 0);
    for (const Key key : {Key::Escape, Key::CtrlBreak, Key::CtrlPause})
        EXPECT_EQ(show.KeyDown(key), Action::Close);
    EXPECT_EQ(show.RightClick(), Action::Close);
}

} // namespace
