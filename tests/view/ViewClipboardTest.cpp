// Cut, Copy and Paste through the clipboard, and the placing of shape-list data: reference
// points, links, fills, scales, text and pictures from other programs, and payloads that must be
// refused whole.

#include "SketcherTestSupport.h"

#include "document/Layer.h"
#include "document/ShapeListData.h"
#include "library/LibraryItem.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"
#include "platform/images/Dib.h"
#include "platform/images/ImageDecoder.h"
#include "platform/images/ImageEncoder.h"
#include "shapes/FillPatternRefs.h"
#include "shapes/QVArcShape.h"
#include "shapes/QVBezierShape.h"
#include "shapes/QVBitmap.h"
#include "shapes/QVCircle.h"
#include "shapes/QVCubicShape.h"
#include "shapes/QVEllipse.h"
#include "shapes/QVGroupShape.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVMetaPolyShape.h"
#include "shapes/QVParallelLine.h"
#include "shapes/QVParallelPolygon.h"
#include "shapes/QVPolygonShape.h"
#include "shapes/QVRectangle.h"
#include "shapes/QVRndRectangle.h"
#include "shapes/QVText.h"
#include "support/PlacedShapes.h"
#include "support/ScopedAppRecord.h"
#include "support/TestShape.h"
#include "view/AppServices.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace viewClipboardTest {

using namespace viewtest;

namespace {

// Id of the message expected when a shape-list payload is refused.
// DamagedPayloadsPasteNothingAtAll wants it once, and nothing else, for each bad payload.
constexpr UINT kDamaged = 1059;

// Fixture that opens a plain drawing before every test. Its helpers add shapes at the front of the
// active layer, choose the selection and paste through the fake host's clipboard, so a test can
// change the offered bytes between a copy and a paste.
class ViewClipboardTest : public SketcherTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because OpenPlain works on what it prepares.
        SketcherTest::SetUp();
        OpenPlain();
    }
    // Inserts at position 0, which is the front of the stacking order, so m_shapes.front() is the
    // latest addition. The picture test relies on the solid blue fill.
    CQVRectangle* AddRect(int l, int t, int r, int b)
    {
        CQVRectangle* rect = NewFilledRect<CQVRectangle>(l, t, r, b, RGB(0, 0, 255));
        Layer().InsertShape(0, rect);
        return rect;
    }
    void SelectOnly(std::initializer_list<CQVShape*> shapes)
    {
        // Clearing first makes the selection exactly the listed shapes, even when an earlier paste
        // has left its copies selected.
        view->DeselectAll();
        for (CQVShape* s : shapes)
            view->SelectShape(s, true);
    }
    // Returns a reference, so a test can assign new bytes to it and the next paste reads those
    // instead of what was copied.
    std::vector<std::uint8_t>& Offered() { return host.clipboard.formats[kShapeClipboardFormat]; }
    // Pastes whatever the clipboard holds at the document point.
    bool PasteAt(double x, double y, bool unscaled = false)
    {
        return view->PasteFromClipboard(unscaled, C(x, y));
    }
    LongRect Extents(CQVShape* s) { return *s->GetExtents(); }
    // Gives the action id of the newest undo step. An empty list yields 0, so back() is not called
    // on it and the comparison simply fails.
    int LastAction() const { return view->GetUndoItems().empty() ? 0 : view->GetUndoItems().back().action; }
    // The scale of the table that draws twice as small on paper as the active layer's; -1 when none.
    int HalfScaleIndex()
    {
        const ScaleRatio here = doc->GetTableScale(true, Layer().m_scaleIndex);
        for (int i = 0; i < 20; ++i) {
            const ScaleRatio there = doc->GetTableScale(true, i);
            // Cross-multiplied to compare the ratios exactly, without division. If the layer is at
            // 1:50, a table entry 1:100 matches because 100 * 1 equals 2 * 50 * 1. The 64-bit
            // operands keep the products from overflowing.
            if (std::int64_t(there.second) * here.first == 2 * std::int64_t(here.second) * there.first)
                return i;
        }
        return -1;
    }
};

TEST_F(ViewClipboardTest, OneShapeLandsWithItsDatumOnTheSnappedClick)
{
    CQVRectangle* rect = AddRect(10, 20, 50, 40);
    // Locked before the copy, so that the unlocked state checked below must come from copying and
    // pasting and not from a source that was never locked.
    rect->locked = true;
    SelectOnly({rect});
    ASSERT_TRUE(view->CopyToClipboard());
    LongPoint datum;
    rect->GetDatum(&datum);

    // Snapping is turned on only after the copy, so it can affect nothing but the click. With a
    // step of 10, x 101 goes down to 100 and y 149 goes up to 150.
    view->SetSnapGrid(10, 1);
    ASSERT_TRUE(PasteAt(101, 149));
    ASSERT_EQ(2, ShapeCount());
    CQVShape* pasted = Layer().m_shapes.front();
    ASSERT_NE(pasted, rect);
    LongPoint at;
    pasted->GetDatum(&at);
    EXPECT_EQ(P(100, 150), at);
    EXPECT_EQ(Extents(rect).right - Extents(rect).left, Extents(pasted).right - Extents(pasted).left);
    EXPECT_FALSE(pasted->locked) << "pasted shapes are never locked";
    // The copy replaces the source as the selection. Other tests use this to find what was just
    // pasted.
    EXPECT_EQ(std::list<CQVShape*>{pasted}, view->GetSelection());
    // An ordinary paste is recorded under its own action id; cutting gives 512 and placing waiting
    // data gives 563 in the tests below.
    EXPECT_EQ(514, LastAction());
}

TEST_F(ViewClipboardTest, SeveralShapesLandByTheTopLeftOfTheirBoxInTheirOrder)
{
    CQVRectangle* back = AddRect(10, 20, 50, 40);
    CQVRectangle* front = AddRect(30, 30, 80, 90);
    // The joint box runs from (10, 20) to (80, 90). Its top left corner lands on (200, 100), so
    // both shapes move by (190, 80) and keep their distance: the left edge 30 of the front one
    // becomes 220.
    SelectOnly({back, front});
    ASSERT_TRUE(view->CopyToClipboard());
    ASSERT_TRUE(PasteAt(200, 100));
    ASSERT_EQ(4, ShapeCount());
    // The copies keep their stacking order in front of everything.
    CQVShape* frontCopy = Layer().m_shapes[0];
    CQVShape* backCopy = Layer().m_shapes[1];
    EXPECT_EQ(DocRect(200, 100, 240, 120), Extents(backCopy));
    EXPECT_EQ(DocRect(220, 110, 270, 170), Extents(frontCopy));
}

TEST_F(ViewClipboardTest, LinksTravelOnlyInCompleteGroupsAndTakeFreshKeys)
{
    auto* a = new CQVLineShape(P(10, 10), P(100, 10), 0);
    auto* b = new CQVLineShape(P(100, 10), P(100, 100), 0);
    auto* c = new CQVLineShape(P(100, 100), P(10, 100), 0);
    // The casts give the braced list a single element type; with three different pointer types or
    // a derived one the loop could not treat them as plain shapes.
    for (CQVShape* s : {static_cast<CQVShape*>(a), static_cast<CQVShape*>(b), static_cast<CQVShape*>(c)}) {
        // Lines built directly from their end points get their extents computed here, before the
        // layer and the copy make use of them.
        s->UpdateExtents();
        Layer().InsertShape(0, s);
    }
    // Entries with the same key form one group. Group 1 ties a to b, which meet at (100, 10), and
    // group 2 ties b to c, which meet at (100, 100).
    Layer().m_links.AddTail(1, a, 1);
    Layer().m_links.AddTail(1, b, 0);
    Layer().m_links.AddTail(2, b, 1);
    Layer().m_links.AddTail(2, c, 0);
    // Set to the highest key in use, so the pasted group is expected to take key 3. Reusing key 1
    // would tie the copies to their sources.
    Layer().m_nextLinkKey = 2;
    SelectOnly({a, b}); // c is left behind: group 2 is incomplete
    ASSERT_TRUE(view->CopyToClipboard());
    ASSERT_TRUE(PasteAt(200, 150));

    // Four entries were there before, and only the two of group 1 are added behind them, at
    // positions 4 and 5. The entry of b in group 2 must not come along without its partner.
    ASSERT_EQ(6, Layer().m_links.GetCount());
    const CLinkVertex& first = Layer().m_links[4];
    const CLinkVertex& second = Layer().m_links[5];
    EXPECT_EQ(3, first.key);
    EXPECT_EQ(3, second.key);
    const std::list<CQVShape*>& pasted = view->GetSelection();
    // After the paste the selection holds just the copies, so finding both link ends there proves
    // that the new group points at them and not at a and b.
    EXPECT_NE(pasted.end(), std::find(pasted.begin(), pasted.end(), first.shape));
    EXPECT_NE(pasted.end(), std::find(pasted.begin(), pasted.end(), second.shape));
    EXPECT_NE(first.shape, second.shape);
}

TEST_F(ViewClipboardTest, RealSizesSurviveOtherScalesUnlessUnscaledAndTextsAskOnce)
{
    CQVRectangle* rect = AddRect(0, 0, 40, 20);
    CQVText* text = NewFrameText<CQVText>("a", DocRect(0, 30, 40, 50));
    Layer().InsertShape(0, text);
    SelectOnly({rect, text});
    ASSERT_TRUE(view->CopyToClipboard());

    // The target layer draws everything twice as small on paper.
    const int half = HalfScaleIndex();
    ASSERT_GE(half, 0);
    // Changed after the copy, so the clipboard data still carries the old scale and the paste has
    // to convert between the two.
    Layer().m_scaleIndex = half;

    // The question about the text is answered with no, so the text keeps its size while the
    // rectangle is still converted.
    messages.yes = false;
    ASSERT_TRUE(PasteAt(100, 100));
    EXPECT_EQ(std::vector<UINT>{41218}, messages.asked) << "asked once for the text";
    CQVShape* pastedText = Layer().m_shapes[0];
    CQVShape* pastedRect = Layer().m_shapes[1];
    // 40 units at the source scale need only 20 on a layer drawing twice as small, because the
    // real size is what is kept.
    EXPECT_EQ(IntToFixed(20), Extents(pastedRect).right - Extents(pastedRect).left);
    EXPECT_EQ(Extents(text).right - Extents(text).left, Extents(pastedText).right - Extents(pastedText).left);

    // Emptied so that the next check sees only questions from the unscaled paste, which has
    // nothing to convert and therefore nothing to ask.
    messages.asked.clear();
    ASSERT_TRUE(PasteAt(100, 200, true));
    EXPECT_TRUE(messages.asked.empty());
    // The newest copies are again at the front, text at 0 and rectangle at 1. Unscaled, the
    // rectangle keeps its 40 units.
    EXPECT_EQ(IntToFixed(40), Extents(Layer().m_shapes[1]).right - Extents(Layer().m_shapes[1]).left);
}

TEST_F(ViewClipboardTest, AnEqualGradientIsReusedAndANewPatternAppended)
{
    CGradientPack gradient;
    gradient.positions = {0.0, 1.0};
    gradient.colours = {0x0000FF, 0xFF0000};
    const int index =
        InternFillEntry(*doc, CPackedItem::OwnGradient(std::make_unique<CGradientPack>(gradient)));
    ASSERT_GE(index, 0);
    CQVRectangle* rect = AddRect(0, 0, 40, 20);
    // A shape names its gradient by an index into its own drawing's fill list. That index means
    // nothing in another drawing, so pasting has to find or add the gradient there and renumber
    // the fill.
    rect->fill = FillModel(kAttrFillIndex, index);
    SelectOnly({rect});
    ASSERT_TRUE(view->CopyToClipboard());

    // Into a drawing that lacks the gradient, twice: one new slot only.
    auto other = NewDrawing(400, 300);
    // The second view has a host and clipboard of its own, so the formats are handed over by hand,
    // here and again after the second copy.
    CFakeViewHost otherHost;
    otherHost.clipboard.formats = host.clipboard.formats;
    CZandrelView otherView(otherHost);
    otherView.OnSize(800, 600);
    otherView.OnInitialUpdate(*other);
    const int gradients = other->GetGradientCount();
    const std::size_t entries = other->GetFillList().size();
    ASSERT_TRUE(otherView.PasteFromClipboard(false, POINT{100, 100}));
    ASSERT_TRUE(otherView.PasteFromClipboard(false, POINT{200, 100}));
    // Both counts rise by one although two pastes were made: the first adds the gradient and the
    // second finds an equal one.
    EXPECT_EQ(gradients + 1, other->GetGradientCount());
    EXPECT_EQ(entries + 1, other->GetFillList().size());
    for (CQVShape* s : other->GetActiveLayer()->m_shapes) {
        // Follows each pasted fill index through the receiving drawing's list, which shows that
        // the index was renumbered to the right entry and not merely carried over.
        const FillModel& fill = *s->GetFillModel();
        ASSERT_EQ(kAttrFillIndex, fill.kind);
        EXPECT_TRUE(*other->GetFillList()[std::size_t(fill.value)].GetGradient() == gradient);
    }

    // Every gradient slot taken: the shapes still come, and the user hears of it once.
    CGradientPack another = gradient;
    // Different colours, so that no gradient already in the other drawing is equal and the paste
    // would need a new slot.
    another.colours = {0x00FF00, 0x0000FF};
    rect->fill =
        FillModel(kAttrFillIndex,
                  InternFillEntry(*doc, CPackedItem::OwnGradient(std::make_unique<CGradientPack>(another))));
    CQVRectangle* second = AddRect(50, 0, 90, 20);
    second->fill = rect->fill;
    // Two shapes share the missing gradient, so the single message expected below shows that the
    // user is told once per paste, not once per shape.
    SelectOnly({rect, second});
    ASSERT_TRUE(view->CopyToClipboard());
    otherHost.clipboard.formats = host.clipboard.formats;
    other->SetUserInteraction(&messages);
    // Raising the count to the full number of slots leaves none free without having to create that
    // many gradients.
    other->SetGradientCount(CFillDocument::kGradientSlots);
    messages.shown.clear();
    const int shapes = other->GetActiveLayer()->GetShapeCount(false);
    ASSERT_TRUE(otherView.PasteFromClipboard(false, POINT{100, 200}));
    EXPECT_EQ(shapes + 2, other->GetActiveLayer()->GetShapeCount(false));
    EXPECT_EQ(std::vector<UINT>{1060}, messages.shown);
    otherView.OnDestroy();
}

TEST_F(ViewClipboardTest, EveryShapeKindCopiesAndPastesAsItWas)
{
    using testsupport::Placed;
    ParallelAttr wall(kAttrColor);
    wall.width = IntToFixed(6);
    const auto line = [](int x1, int y1, int x2, int y2) {
        auto* shape = new CQVLineShape(P(x1, y1), P(x2, y2), 0);
        shape->UpdateExtents();
        return shape;
    };
    // Each maker builds a fresh shape when called, so the loop can empty the layer between kinds.
    // Several classes appear more than once because their constructor arguments select different
    // variants.
    const std::function<CQVShape*()> makers[] = {
        [&] { return line(10, 10, 100, 40); },
        [&] { return Placed(new CQVPolygonShape(0, 3, false), {P(10, 10), P(50, 60), P(90, 20)}); },
        [&] { return Placed(new CQVPolygonShape(1, 4, true), {P(10, 10), P(60, 10), P(60, 50), P(10, 50)}); },
        [&] { return Placed(new CQVPolygonShape(2, 4, true), {P(10, 10), P(70, 20), P(60, 80), P(0, 60)}); },
        [&] { return Placed(new CQVPolygonShape(3, 4, false), {P(10, 10), P(40, 30), P(70, 10), P(100, 40)}); },
        [&] { return Placed(new CQVBezierShape(4), {P(20, 50), P(40, 10), P(80, 90), P(100, 50)}); },
        [&] { return Placed(new CQVCubicShape(4, true), {P(40, 20), P(90, 40), P(80, 90), P(30, 70)}); },
        [&] { return Placed(new CQVRectangle(0), {P(10, 10), P(70, 10), P(70, 50), P(10, 50)}); },
        [&] { return Placed(new CQVRndRectangle(), {P(10, 10), P(90, 10), P(90, 60), P(10, 60)}); },
        [&] { return Placed(new CQVEllipse(0), {P(10, 10), P(90, 10), P(90, 50), P(10, 50)}); },
        [&] { return Placed(new CQVCircle(0), {P(50, 50), P(90, 50)}); },
        [&] { return Placed(new CQVCircle(1), {P(50, 50), P(90, 50)}); },
        [&] { return Placed(new CQVCircle(2), {P(50, 10), P(90, 50), P(50, 90)}); },
        [&] { return Placed(new CQVArcShape(0), {P(50, 50), P(100, 50), P(50, 100)}); },
        [&] { return Placed(new CQVArcShape(1), {P(10, 10), P(70, 10), P(10, 40), P(70, 40)}); },
        [&] { return Placed(new CQVArcShape(2), {P(10, 50), P(50, 90), P(90, 50)}); },
        [&] { return NewFrameText("Plan", DocRect(10, 10, 110, 40)); },
        [&] {
            return new CQVBitmap(RECT{0, 0, 6, 4}, DocRect(10, 10, 70, 50), std::make_unique<CDib>(6, 4, 24));
        },
        [&] {
            auto* shape = new CQVParallelLine(P(10, 10), P(110, 30), wall);
            shape->UpdateExtents();
            return shape;
        },
        [&] { return Placed(new CQVParallelPolygon(3, false, wall), {P(10, 10), P(110, 10), P(110, 90)}); },
        [&] { return new CQVGroupShape(std::vector<CQVShape*>{line(10, 10, 60, 10), line(10, 20, 60, 40)}); },
        [&] {
            auto* meta = new CQVMetaPolyShape();
            // The two lines are destroyed when the maker returns, so the combined shape must hold
            // the edges itself. The second line starts at (110, 10), where the first one ends.
            const std::unique_ptr<CQVShape> side(line(10, 10, 110, 10));
            const std::unique_ptr<CQVShape> back(line(110, 10, 10, 60));
            EXPECT_TRUE(meta->AppendShapeEdges(side.get()));
            EXPECT_TRUE(meta->AppendShapeEdges(back.get()));
            meta->UpdateExtents();
            return meta;
        },
    };
    for (const auto& make : makers) {
        // Deselecting comes before emptying the layer, so the selection does not keep pointers to
        // shapes that are gone.
        view->DeselectAll();
        Layer().RemoveAll();
        CQVShape* source = make();
        source->SetDatumType(kDatumDefault);
        Layer().InsertShape(0, source);
        // Names the class in any failure message, since all kinds run through the same checks.
        SCOPED_TRACE(source->GetRuntimeClass()->m_lpszClassName);
        SelectOnly({source});
        ASSERT_TRUE(view->CopyToClipboard());
        messages.shown.clear();
        ASSERT_TRUE(PasteAt(200, 150));
        EXPECT_TRUE(messages.shown.empty());
        ASSERT_EQ(2, ShapeCount());
        CQVShape* pasted = Layer().m_shapes.front();
        ASSERT_NE(pasted, source);
        EXPECT_EQ(pasted->GetRuntimeClass(), source->GetRuntimeClass());
        // Must hold before the loop below, which reads both shapes by the same handle index.
        ASSERT_EQ(pasted->GetNumShapeHandles(), source->GetNumShapeHandles());
        // Every handle moved by the same distance as the datum.
        LongPoint from, to;
        source->GetDatum(&from);
        pasted->GetDatum(&to);
        for (int i = 0; i < source->GetNumShapeHandles(); ++i) {
            LongPoint a, b;
            source->GetShapeHandle(&a, i);
            pasted->GetShapeHandle(&b, i);
            // Comparing differences keeps the check independent of where each kind has its datum.
            // A kind that moved only some of its points, or lost one in the stored data, fails at
            // that handle.
            EXPECT_EQ(b - a, to - from) << "handle " << i;
        }
    }
}

TEST_F(ViewClipboardTest, CutGoesAsOneStepThatUndoBringsBack)
{
    CQVRectangle* rect = AddRect(10, 20, 50, 40);
    SelectOnly({rect});
    view->RunCommand(57635);
    EXPECT_EQ(0, ShapeCount());
    EXPECT_TRUE(host.clipboard.formats.contains(kShapeClipboardFormat));
    // The whole cut is one undo step, so the single undo that follows is enough to bring the
    // rectangle back.
    EXPECT_EQ(512, LastAction());
    view->OnEditUndo();
    EXPECT_EQ(1, ShapeCount());

    // A clipboard that cannot be opened: nothing is deleted.
    host.clipboard.canOpen = false;
    // The shape is looked up in the layer again after the undo, so the test does not depend on the
    // old pointer still naming it.
    SelectOnly({Layer().m_shapes.front()});
    view->RunCommand(57635);
    EXPECT_EQ(1, ShapeCount());
}

TEST_F(ViewClipboardTest, CopyOffersPicturesAndTheTextOfTextShapes)
{
    CQVRectangle* rect = AddRect(10, 20, 110, 70);
    CQVText* text = NewFrameText<CQVText>("ab\ncd", DocRect(10, 80, 110, 120));
    Layer().InsertShape(0, text);
    SelectOnly({rect, text});
    ASSERT_TRUE(view->CopyToClipboard());

    ASSERT_TRUE(host.clipboard.text.has_value());
    EXPECT_EQ("ab\ncd", *host.clipboard.text);
    const std::vector<std::uint8_t>& png = host.clipboard.formats["image/png"];
    DecodedImage picture;
    // Decoding the offered bytes proves that they form a complete PNG and gives pixels to check.
    ASSERT_TRUE(DecodeImage(png.data(), png.size(), picture));
    LongRect box = Extents(rect);
    box.Union(Extents(text));
    // The shapes' joint box is 100 units wide and high. The picture is expected to be about 3
    // pixels larger each way, with 2 pixels of tolerance for rounding.
    EXPECT_NEAR(FixedToDouble(box.right - box.left) + 3, picture.width, 2);
    EXPECT_NEAR(FixedToDouble(box.bottom - box.top) + 3, picture.height, 2);
    // The blue rectangle shows in the picture.
    const std::size_t middle = (std::size_t(picture.height - 25) * std::size_t(picture.width) + 50) * 4;
    EXPECT_EQ(255, picture.bgra[middle]);
    EXPECT_EQ(0, picture.bgra[middle + 2]);
    const std::vector<std::uint8_t>& svg = host.clipboard.formats["image/svg+xml"];
    const std::string svgText(svg.begin(), svg.end());
    EXPECT_NE(std::string::npos, svgText.find("<svg"));

    // Only shapes with no text: no text offered.
    SelectOnly({rect});
    ASSERT_TRUE(view->CopyToClipboard());
    // The text offered by the first copy must be gone too, or other programs would paste text that
    // does not belong to this selection.
    EXPECT_FALSE(host.clipboard.text.has_value());
}

// Notes what the drawing and the application settings say each time it is drawn.
class CSettingsProbe : public testsupport::CTestShape {
    ZANDREL_SERIAL(CSettingsProbe, testsupport::CTestShape, 1)

public:
    // The defaulted comparison lets a whole list of notes be checked with one EXPECT_EQ.
    struct Seen {
        bool hideFills;
        bool hideLineStyles;
        bool zoomLineWeights;
        bool operator==(const Seen&) const = default;
    };
    void Draw(CDrawContext& dc) override
    {
        // Read during the drawing itself, because the settings are changed only while a picture is
        // made and are back by the time the copy returns.
        seen.push_back({s_document->m_hideFills, IsHideLineStylesOn(), IsZoomLineWeightsOn()});
        CTestShape::Draw(dc);
    }
    // Static, so whichever instance gets drawn adds to the same list. A test has to set the
    // document and empty the list before it counts.
    static inline CZandrelDoc* s_document = nullptr;
    static inline std::vector<Seen> seen;
};

TEST_F(ViewClipboardTest, ThePictureShowsFillsLineStylesAndZoomedWeightsAndPutsTheUsersSettingsBack)
{
    ScopedAppRecord record;
    // All three user settings are the opposite of what the picture needs, so each one must be
    // switched for the drawing and then restored.
    record.App().hideLineStyles = 1;
    record.App().zoomLineWeights = 0;
    doc->m_hideFills = true;
    auto* probe = new CSettingsProbe;
    probe->Build({P(10, 10), P(60, 40)});
    Layer().InsertShape(0, probe);
    SelectOnly({probe});
    CSettingsProbe::s_document = doc.get();
    // Emptied last, so drawings made while the probe was inserted or selected are not counted.
    CSettingsProbe::seen.clear();

    ASSERT_TRUE(view->CopyToClipboard());
    // The PNG and the SVG picture.
    const CSettingsProbe::Seen asDrawn{false, false, true};
    EXPECT_EQ(std::vector<CSettingsProbe::Seen>(2, asDrawn), CSettingsProbe::seen);
    EXPECT_EQ(1, record.App().hideLineStyles);
    EXPECT_EQ(0, record.App().zoomLineWeights);
    EXPECT_TRUE(doc->m_hideFills);
    // The static pointer outlives the fixture's drawing, so it must not be left pointing at it.
    CSettingsProbe::s_document = nullptr;
}

TEST_F(ViewClipboardTest, TextOfOtherProgramsBecomesOneTextShape)
{
    // Holds both conversions expected below: the CR LF pair becomes a single line feed and the tab
    // becomes a space.
    host.clipboard.text = std::string("one\r\ntwo\tthree");
    // At every zoom the frame holds the lines as measured in points.
    for (const std::int32_t shift : {0, -3, 2}) {
        SCOPED_TRACE(shift);
        doc->m_zoom.shift = shift;
        doc->UpdateAllViews(nullptr, 2);
        ASSERT_TRUE(PasteAt(100, 100));
        auto* text = dynamic_cast<CQVText*>(Layer().m_shapes.front());
        ASSERT_NE(nullptr, text);
        EXPECT_EQ("one\ntwo three", text->styledText.GetBytes());
        // The frame is saved before FitBox, which sets it anew from the measured text. Equal
        // corners mean that the paste had already fitted the frame, whatever the zoom.
        LongPoint pasted[4];
        std::copy(std::begin(text->framePoints), std::end(text->framePoints), pasted);
        text->FitBox();
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(pasted[i], text->framePoints[i]) << i;
    }
    doc->m_zoom.shift = 0;
    doc->UpdateAllViews(nullptr, 2);

    host.clipboard.text = std::string();
    ASSERT_TRUE(PasteAt(100, 200));
    // Three shapes come from the zoom loop and the fourth from this paste.
    ASSERT_EQ(4, ShapeCount());
    auto* empty = dynamic_cast<CQVText*>(Layer().m_shapes.front());
    ASSERT_NE(nullptr, empty);
    EXPECT_TRUE(empty->styledText.IsEmpty());
    EXPECT_GT(Extents(empty).bottom - Extents(empty).top, IntToFixed(6)) << "one empty line";
}

TEST_F(ViewClipboardTest, APictureOfOtherProgramsBecomesABitmapOfOneUnitAPixel)
{
    DecodedImage image;
    image.width = 100;
    image.height = 50;
    image.bgra.assign(100 * 50 * 4, 0x80);
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(EncodePng(image, png));
    host.clipboard.formats["image/png"] = png;
    view->SetSnapGrid(10, 1);
    ASSERT_TRUE(PasteAt(52, 61));
    ASSERT_EQ(1, ShapeCount());
    ASSERT_TRUE(Layer().m_shapes.front()->IsKindOf(RUNTIME_CLASS(CQVBitmap)));
    // The click at (52, 61) snaps to (50, 60), and 100 by 50 pixels at one unit each reach (150,
    // 110).
    EXPECT_EQ(DocRect(50, 60, 150, 110), Extents(Layer().m_shapes.front()));

    // A damaged picture pastes nothing and says so.
    host.clipboard.formats["image/png"].resize(40);
    EXPECT_FALSE(PasteAt(52, 61));
    EXPECT_EQ(1, ShapeCount());
}

// Hand-made payloads: the header, then what each case puts after it.
std::vector<std::uint8_t> Payload(const std::function<void(CArchive&)>& body)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    // The first number is the resolution, which the last damaged case overwrites. The cases
    // continue with the fill entries, the shapes and the links, each led by a count.
    ar << std::int32_t(72) << std::int32_t(4) << LongPoint{0, 0};
    body(ar);
    // Closing comes before Detach, so that everything still held in the archive reaches the file
    // before its bytes are taken.
    ar.Close();
    return file.Detach();
}

TEST_F(ViewClipboardTest, DamagedPayloadsPasteNothingAtAll)
{
    CQVRectangle* rect = AddRect(10, 20, 50, 40);
    SelectOnly({rect});
    // A valid payload serves three purposes: two cases are made by damaging it, and at the end it
    // is pasted unchanged.
    const std::vector<std::uint8_t> good = view->MakeShapeListData(false);
    view->DeselectAll();

    // Sets the fill index directly, without entering a fill in the drawing, so a payload can name
    // an index that it does not list. The caller owns the shape.
    auto patterned = [](int index) {
        CQVRectangle* shape = NewFilledRect<CQVRectangle>(0, 0, 10, 10, 0);
        shape->fill = FillModel(kAttrFillIndex, index);
        return shape;
    };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> cases;
    // One fill entry: index 5000, kind 2 and its gradient, followed by no shapes and no links.
    // Everything but the index is well formed.
    cases.push_back({"fill index 5000", Payload([](CArchive& ar) {
                         ar << std::int32_t(1) << std::int32_t(5000) << std::int32_t(2);
                         ar << CGradientPack();
                         ar << std::int32_t(0);
                         ar.WriteCount(0);
                     })});
    cases.push_back({"negative fill count", Payload([](CArchive& ar) { ar << std::int32_t(-1); })});
    // No shapes follow the count, so a reader has to fail on the missing data and cannot rely on
    // the number for its memory.
    cases.push_back({"huge shape count",
                     Payload([](CArchive& ar) { ar << std::int32_t(0) << std::int32_t(0x7FFFFFFF); })});
    cases.push_back({"truncated shape", std::vector<std::uint8_t>(good.begin(), good.begin() + 60)});
    // The object is stored correctly but its class is not a shape, so the reader has to check the
    // class of what it gets.
    cases.push_back({"not a shape", Payload([](CArchive& ar) {
                         ar << std::int32_t(0) << std::int32_t(1);
                         CLinkVertex link;
                         ar << static_cast<const CObject*>(&link);
                         ar.WriteCount(0);
                     })});
    // The entry announces 1000 bytes of bitmap while only two 32-bit numbers, 8 bytes, remain.
    cases.push_back({"packed bitmap longer than the block", Payload([](CArchive& ar) {
                         ar << std::int32_t(1) << std::int32_t(3) << std::int32_t(1) << std::int32_t(1000);
                         ar << std::int32_t(0) << std::int32_t(0);
                     })});
    cases.push_back({"fill index the payload does not list", Payload([&](CArchive& ar) {
                         std::unique_ptr<CQVRectangle> shape(patterned(5));
                         ar << std::int32_t(0) << std::int32_t(1) << static_cast<const CObject*>(shape.get());
                         ar.WriteCount(0);
                     })});
    cases.push_back({"fill index past every table", Payload([&](CArchive& ar) {
                         std::unique_ptr<CQVRectangle> shape(patterned(70000));
                         ar << std::int32_t(0) << std::int32_t(1) << static_cast<const CObject*>(shape.get());
                         ar.WriteCount(0);
                     })});
    // Only the first byte of a valid payload changes, so nothing else can be the cause of the
    // refusal.
    cases.push_back({"unknown resolution", [&] {
                         std::vector<std::uint8_t> bytes = good;
                         bytes[0] = 99;
                         return bytes;
                     }()});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for every case, so that exactly one message is counted for each refused paste.
        messages.shown.clear();
        Offered() = c.bytes;
        EXPECT_FALSE(PasteAt(100, 100));
        EXPECT_EQ(1, ShapeCount());
        EXPECT_EQ(std::vector<UINT>{kDamaged}, messages.shown);
        CShapeListData data;
        // Reading the bytes directly must fail as well and hand back no shapes, not even those
        // read before the damage was met.
        EXPECT_FALSE(ReadShapeList(c.bytes, data));
        EXPECT_TRUE(data.shapes.empty());
    }
    // The intact payload still pastes after all the failures, so the refusals come from the damage
    // and leave nothing behind that blocks a later paste.
    Offered() = good;
    EXPECT_TRUE(PasteAt(100, 100));
    EXPECT_EQ(2, ShapeCount());
}

TEST_F(ViewClipboardTest, PlacingByNoDisplacementPutsCopiesOnTheirSources)
{
    // The corner (13, 21) lies off the grid on purpose: a zero displacement must leave the copy
    // there and not pull it to (10, 20).
    CQVRectangle* rect = AddRect(13, 21, 50, 40);
    SelectOnly({rect});
    const std::vector<std::uint8_t> data = view->MakeShapeListData(false);
    view->DeselectAll();
    view->SetSnapGrid(10, 1);
    ASSERT_TRUE(view->PlaceShapeData(data, true, CZandrelView::Placement::By, {0, 0}));
    EXPECT_EQ(Extents(rect), Extents(Layer().m_shapes.front()));
    // A displacement is rounded to whole grid steps, whatever the grid's origin.
    view->DeselectAll();
    // The displacement (12, 27) becomes (10, 30), and the corner (13, 21) lands on (23, 51). Only
    // the distance is rounded, so the copy stays off the grid like its source.
    ASSERT_TRUE(view->PlaceShapeData(data, true, CZandrelView::Placement::By, P(12, 27)));
    EXPECT_EQ(DocRect(23, 51, 60, 70), Extents(Layer().m_shapes.front()));
}

TEST_F(ViewClipboardTest, AShapeListCarriesTheSourcesCustomScale)
{
    CQVRectangle* rect = AddRect(0, 0, 40, 20);
    // Index -1 stands for the drawing's custom scale instead of a table entry, so the payload has
    // to carry the ratio itself.
    Layer().m_scaleIndex = -1;
    doc->m_customScale = {1, 3};
    SelectOnly({rect});
    CShapeListData data;
    ASSERT_TRUE(ReadShapeList(view->MakeShapeListData(false), data));
    ASSERT_TRUE(data.customScale.has_value());
    // The extra parentheses keep the macro from splitting the braced pair at its comma.
    EXPECT_EQ((ScaleRatio{1, 3}), *data.customScale);
}

TEST_F(ViewClipboardTest, RepeatedPastePlacesAtEveryClickUntilAltAndWaitingDataAtTheNext)
{
    CQVRectangle* rect = AddRect(10, 20, 50, 40);
    SelectOnly({rect});
    ASSERT_TRUE(view->CopyToClipboard());
    view->RunCommand(40201);
    EXPECT_EQ(kToolRepeatedPaste, view->GetCurrentTool());
    view->OnLButtonDown(C(100, 100), MK_LBUTTON);
    view->OnLButtonDown(C(200, 100), MK_LBUTTON);
    // The source and one copy for each of the two clicks; the tool stays active in between.
    EXPECT_EQ(3, ShapeCount());
    // With Alt held, the click ends the tool and places nothing, so the count stays at 3.
    host.events.held = {VK_MENU};
    view->OnLButtonDown(C(300, 100), MK_LBUTTON);
    host.events.held.clear();
    EXPECT_EQ(3, ShapeCount());
    EXPECT_EQ(kToolArrow, view->GetCurrentTool());

    SelectOnly({rect});
    // Data handed over directly waits for one click and does not go through the clipboard. It is
    // recorded as a placing, 563, and not as a paste.
    view->BeginPlaceData(view->MakeShapeListData(false), false);
    EXPECT_EQ(kToolPlaceData, view->GetCurrentTool());
    view->OnLButtonDown(C(300, 200), MK_LBUTTON);
    EXPECT_EQ(4, ShapeCount());
    EXPECT_EQ(563, LastAction());
    LongPoint datum;
    Layer().m_shapes.front()->GetDatum(&datum);
    EXPECT_EQ(D(300, 200), datum);
}

TEST_F(ViewClipboardTest, ALibraryItemCarriesTheSelectionAroundItsReferencePoint)
{
    CQVRectangle* rect = AddRect(100, 100, 140, 120);
    SelectOnly({rect});
    std::unique_ptr<CLibraryItem> item = view->MakeLibraryItem();
    ASSERT_TRUE(item && item->m_document);
    EXPECT_TRUE(item->m_thumbnail != nullptr);
    const CLayer& itemLayer = item->m_document->GetLayer(0);
    ASSERT_EQ(1u, itemLayer.m_shapes.size());
    LongPoint datum;
    itemLayer.m_shapes.front()->GetDatum(&datum);
    EXPECT_EQ(P(0, 0), datum) << "one shape: its datum at the origin";
    // The name is expected to arrive as the first info field of the placed shape.
    item->m_name = "Desk";

    // Dropped on a layer drawn twice as small; with Alt at the item's own scale.
    const int source = Layer().m_scaleIndex;
    const int half = HalfScaleIndex();
    ASSERT_GE(half, 0);
    Layer().m_scaleIndex = half;
    // Made while the layer has the halved scale and the source is still selected, since the first
    // item is given away by the next call. Dropped later on the layer at its old scale, it would
    // grow from 40 to 80 by the same conversion; the last argument keeps it at 40.
    std::unique_ptr<CLibraryItem> again = view->MakeLibraryItem();
    ASSERT_TRUE(view->PlaceLibraryItem(C(200, 200), std::move(item), false));
    CQVShape* placed = Layer().m_shapes.front();
    placed->GetDatum(&datum);
    EXPECT_EQ(P(200, 200), datum);
    // The item was made at the old scale, so its 40 units become 20 here, just as in a scaled
    // paste.
    EXPECT_EQ(IntToFixed(20), Extents(placed).right - Extents(placed).left);
    EXPECT_EQ("Desk", placed->GetInfo()[0]);
    EXPECT_EQ(563, LastAction());
    Layer().m_scaleIndex = source;
    ASSERT_TRUE(view->PlaceLibraryItem(C(300, 200), std::move(again), true));
    EXPECT_EQ(IntToFixed(40),
              Extents(Layer().m_shapes.front()).right - Extents(Layer().m_shapes.front()).left);
}

} // namespace

} // namespace viewClipboardTest
