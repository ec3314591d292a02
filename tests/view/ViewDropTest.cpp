// What lands in a drawing window from elsewhere: the selection dragged as an outline into
// another drawing window (or within its own), and a picture item dropped from a library.

#include "SketcherTestSupport.h"

#include "library/LibraryItem.h"
#include "platform/commands/KeyState.h"
#include "platform/images/ImageDecoder.h"
#include "platform/images/ImageEncoder.h"
#include "shapes/QVBitmap.h"
#include "shapes/QVRectangle.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace viewDropTest {

using namespace viewtest;

namespace {

// These undo action codes are matched against the newest entry of a view's undo list. The third
// constant is the message the fake message sink must have shown.
constexpr int kUndoMove = 517;
constexpr int kUndoDropData = 563;
constexpr UINT kDamaged = 1059;

// Sets up two views side by side, the base fixture's own and a second with its own host and
// document. One scripted mouse path can then start in the first window and end in the second.
class ViewDropTest : public SketcherTest {
protected:
    void SetUp() override
    {
        SketcherTest::SetUp();
        OpenPlain();
        // Each insertion goes to index 0, the front, so b ends up in front of a. The two overlap,
        // and their joint box runs from (10, 20) to (80, 90), which is 70 by 70.
        a = NewFilledRect<CQVRectangle>(10, 20, 50, 40, RGB(0, 0, 255));
        b = NewFilledRect<CQVRectangle>(30, 30, 80, 90, RGB(255, 0, 0));
        Layer().InsertShape(0, a);
        Layer().InsertShape(0, b);
        view->SelectShape(a, false);
        view->SelectShape(b, true);
        // A second drawing window to the right of the first.
        otherDoc = NewDrawing(400, 300);
        otherDoc->SetUserInteraction(&messages);
        // Object snapping is off here and the snap grid is zero below, so nothing shifts a drop
        // and the tests can compare positions exactly.
        otherDoc->m_snapToObject = false;
        other = std::make_unique<CZandrelView>(otherHost);
        other->OnSize(otherHost.client.cx, otherHost.client.cy);
        other->OnInitialUpdate(*otherDoc);
        other->SetSnapGrid(0, 0);
        // Stands in for finding the window under the pointer. Points arrive in the first window's
        // client coordinates, and the second window begins where the first one's width ends. With
        // a first window 800 wide, x = 850 would become 50 in the second. Outside both it returns
        // null and leaves the output point unset.
        host.viewAt = [this](POINT p, POINT* out) -> CZandrelView* {
            if (p.x < 0 || p.y < 0 || p.y >= host.client.cy || p.x >= host.client.cx + otherHost.client.cx)
                return nullptr;
            if (p.x < host.client.cx) {
                *out = p;
                return view.get();
            }
            *out = {p.x - host.client.cx, p.y};
            return other.get();
        };
    }
    void TearDown() override
    {
        // The lambda hands out the second view, so it is removed before that view is destroyed.
        host.viewAt = nullptr;
        other.reset();
        SketcherTest::TearDown();
    }
    // The first window's client point over the second window's point of the document point.
    POINT OverOther(double x, double y) const
    {
        // PointToView gives a position in the whole scaled drawing. Taking off the scroll origin
        // makes it a client point of the second window, and adding the first window's width puts
        // it in the coordinates that viewAt expects.
        const POINT at = other->GetMapper().PointToView(P(x, y));
        const POINT o = other->GetScrollOrigin(true);
        return {at.x - o.x + host.client.cx, at.y - o.y};
    }
    int LastAction(const CZandrelView& v) const
    {
        // The newest step is at the back. An empty list gives 0, which matches none of the codes
        // the tests expect.
        return v.GetUndoItems().empty() ? 0 : v.GetUndoItems().back().action;
    }

    CQVRectangle* a = nullptr;
    CQVRectangle* b = nullptr;
    // Members are destroyed in reverse order, so the view must stay declared after the host and
    // document it was built on.
    CFakeViewHost otherHost;
    std::unique_ptr<CZandrelDoc> otherDoc;
    std::unique_ptr<CZandrelView> other;
};

TEST_F(ViewDropTest, AnOutlineDraggedIntoAnotherDrawingLandsThereWhole)
{
    // Press takes its starting point in document units, while Events::Move and Events::Up take
    // client pixels. That is why the target is converted beforehand.
    const POINT target = OverOther(200, 150);
    // Held by a point 10 right of and 5 below the box's top-left.
    Press(20, 25, {Events::Move(target.x, target.y, {VK_CONTROL}), Events::Up(target.x, target.y, {VK_CONTROL})},
          {VK_CONTROL});

    // The source drawing keeps its shapes where they were, with nothing to undo.
    EXPECT_EQ(2, ShapeCount());
    EXPECT_EQ(DocRect(10, 20, 50, 40), *a->GetExtents());
    EXPECT_TRUE(view->GetUndoItems().empty());
    // The other drawing has both, the box's top-left where the outline's was, selected.
    const CQVShapeArray& placed = otherDoc->GetActiveLayer()->m_shapes;
    ASSERT_EQ(2u, placed.size());
    // The outline's corner is the drop point less the distance from the box's corner to the grip.
    // That distance is measured in the first view's pixels, then the result is turned into
    // document units by the second view.
    const LongPoint corner = other->ClientToDoc({target.x - host.client.cx - (C(20, 25).x - C(10, 20).x),
                                                 target.y - (C(20, 25).y - C(10, 20).y)});
    LongRect box = *placed[0]->GetExtents();
    box.Union(*placed[1]->GetExtents());
    EXPECT_EQ(corner, box.GetCorner(0));
    EXPECT_EQ(box.right - box.left, IntToFixed(70));
    EXPECT_EQ(box.bottom - box.top, IntToFixed(70));
    EXPECT_EQ(2u, other->GetSelection().size());
    EXPECT_EQ(kUndoDropData, LastAction(*other));
    EXPECT_EQ(0, host.events.captures);
}

TEST_F(ViewDropTest, AnOutlineLetGoInItsOwnWindowMovesOrWithAltCopiesAndEscLeavesIt)
{
    const POINT to = C(70, 45);
    Press(20, 25, {Events::Move(to.x, to.y, {VK_CONTROL}), Events::Up(to.x, to.y, {VK_CONTROL})}, {VK_CONTROL});
    // The expected shift is worked out from whole pixels, as the drag itself is, so rounding
    // matches. In document units it is about 50 across, from 20 to 70.
    const Fixed dx = view->GetMapper().LengthToDoc(to.x - C(20, 25).x);
    EXPECT_EQ(IntToFixed(10) + dx, a->GetExtents()->left);
    EXPECT_EQ(2, ShapeCount());
    EXPECT_EQ(kUndoMove, LastAction(*view));
    EXPECT_TRUE(otherDoc->GetActiveLayer()->m_shapes.empty());

    const Fixed left = a->GetExtents()->left;
    const POINT away = OverOther(200, 150);
    // After the first move a lies near (60, 40) to (100, 60), so (90, 55) still grabs the
    // selection. Escape comes while the pointer is over the other window, and neither drawing may
    // change. The single undo step is the earlier move.
    Press(90, 55, {Events::Move(away.x, away.y, {VK_CONTROL}), Key(VK_ESCAPE, true, 90, 55, {VK_CONTROL})},
          {VK_CONTROL});
    EXPECT_EQ(left, a->GetExtents()->left);
    EXPECT_TRUE(otherDoc->GetActiveLayer()->m_shapes.empty());
    EXPECT_EQ(1u, view->GetUndoItems().size());

    // Alt held as well when it starts: copies land by the displacement, the sources stay.
    view->SelectShape(a, false);
    view->SelectShape(b, true);
    const POINT from = C(90, 55);
    const POINT by = C(90, 105);
    // The drag is entered directly here and not through Press, so the test itself loads the
    // events, sets the held keys and opens the pending snapshot first.
    host.events.Script({Events::Move(by.x, by.y, {VK_CONTROL, VK_MENU}), Events::Up(by.x, by.y, {VK_CONTROL, VK_MENU})});
    host.events.held = {VK_CONTROL, VK_MENU};
    view->BeginPendingSnapshot();
    EXPECT_TRUE(view->DragSelectionOutline(from, false));
    host.events.held.clear();
    EXPECT_EQ(4, ShapeCount());
    EXPECT_EQ(left, a->GetExtents()->left);
    // The selection has passed from the sources to the two copies, so the box built from it below
    // measures the copies alone.
    EXPECT_EQ(2u, view->GetSelection().size());
    LongRect copies = kEmptyBounds;
    for (CQVShape* copy : view->GetSelection())
        copies.Union(*copy->GetExtents());
    // Shape a has both the topmost and the leftmost edge of the pair, so its edges stand for the
    // whole box. The drag went straight down, which is why left is unchanged.
    EXPECT_EQ(a->GetExtents()->top + view->GetMapper().LengthToDoc(by.y - from.y), copies.top);
    EXPECT_EQ(a->GetExtents()->left, copies.left);
    EXPECT_EQ(507, LastAction(*view));
}

TEST_F(ViewDropTest, APictureItemBecomesABitmapOfItsPixelSizeAtTheDropPoint)
{
    view->DeselectAll();
    testsupport::TempDir folder;
    DecodedImage image;
    image.width = 100;
    image.height = 50;
    image.bgra.assign(100 * 50 * 4, 0x80);
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(EncodePng(image, png));
    const std::filesystem::path path = folder / "picture.png";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the drop reads it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));

    const POINT at = C(120, 80);
    // Puts x in the low 16 bits and y in the high 16, so (3, 2) gives 131075. Casting to 16 bits
    // first keeps a negative x from overwriting the y half.
    const auto pack = [](POINT p) { return std::uint32_t(std::uint16_t(p.x)) | (std::uint32_t(std::uint16_t(p.y)) << 16); };
    auto item = std::make_unique<CLibraryItem>();
    item->m_picturePath = path.string();
    ASSERT_TRUE(view->OnLibraryItemDropped(pack(at), std::move(item)));
    ASSERT_EQ(3, ShapeCount());
    CQVShape* bitmap = Layer().m_shapes.front();
    ASSERT_TRUE(bitmap->IsKindOf(RUNTIME_CLASS(CQVBitmap)));
    const LongPoint corner = view->ClientToDoc(at);
    // The drop point becomes the top-left corner, and each pixel counts as one document unit,
    // giving 100 by 50.
    EXPECT_EQ((LongRect{corner.x, corner.y, corner.x + IntToFixed(100), corner.y + IntToFixed(50)}),
              *bitmap->GetExtents());
    EXPECT_EQ(std::list<CQVShape*>{bitmap}, view->GetSelection());
    EXPECT_EQ(kUndoDropData, LastAction(*view));

    // A picture whose file has gone places nothing, says so and records nothing.
    auto gone = std::make_unique<CLibraryItem>();
    gone->m_picturePath = (folder / "missing.png").string();
    EXPECT_FALSE(view->OnLibraryItemDropped(pack(at), std::move(gone)));
    EXPECT_EQ(3, ShapeCount());
    // Exactly one message in the list also proves that the successful drop before it showed none.
    EXPECT_EQ(std::vector<UINT>{kDamaged}, messages.shown);
    EXPECT_EQ(1u, view->GetUndoItems().size());
}

} // namespace

} // namespace viewDropTest
