#include "shapes/QVMetaPolyShape.h"

#include "geometry/ArcEdge.h"
#include "geometry/BezierEdge.h"
#include "geometry/drawing/DrawContext.h"
#include "platform/ByteOrder.h"
#include "platform/Exception.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"
#include "shapes/QVArcShape.h"
#include "shapes/QVBezierShape.h"
#include "shapes/QVLineShape.h"
#include "shapes/ShowSize.h"
#include "shapes/records/QvdContext.h"
#include "shapes/records/Z55Context.h"
#include "support/DrawTestBase.h"
#include "support/FakeShapeView.h"
#include "support/QvdTestOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qvMetaPolyShapeTest {

namespace {

using Segment = std::pair<LongPoint, LongPoint>;

LongRect R(int l, int t, int r, int b)
{
    return {IntToFixed(l), IntToFixed(t), IntToFixed(r), IntToFixed(b)};
}

std::unique_ptr<CEdge> Line(const LongPoint& a, const LongPoint& b)
{
    return std::make_unique<CEdge>(a, b);
}

// A meta-polygon as the edge chains build one: its extents and class default datum.
std::unique_ptr<CQVMetaPolyShape> Meta(std::vector<std::unique_ptr<CEdge>> list)
{
    CEdgeList chain;
    for (auto& edge : list)
        chain.push_back(std::move(edge));
    auto meta = std::make_unique<CQVMetaPolyShape>(std::move(chain));
    meta->UpdateExtents();
    meta->SetDatumType(kDatumDefault);
    return meta;
}

// The 100 x 50 box from (0, 0), clockwise on the screen.
std::unique_ptr<CQVMetaPolyShape> Box()
{
    std::vector<std::unique_ptr<CEdge>> list;
    list.push_back(Line(P(0, 0), P(100, 0)));
    list.push_back(Line(P(100, 0), P(100, 50)));
    list.push_back(Line(P(100, 50), P(0, 50)));
    list.push_back(Line(P(0, 50), P(0, 0)));
    return Meta(std::move(list));
}

std::vector<Segment> Segments(const CQVMetaPolyShape& meta)
{
    std::vector<Segment> out;
    for (const auto& edge : meta.GetEdges())
        out.push_back({edge->start, edge->end});
    return out;
}

TEST(QVMetaPolyShape, ClosedNeedsTwoEdgesMeetingWithin400)
{
    const LongPoint far{0x10000, 0};
    struct Case {
        const char* name;
        std::vector<std::unique_ptr<CEdge>> edges;
        bool closed;
    };
    std::vector<Case> cases;
    // An arc that returns to its start is a full turn, yet alone it is never closed.
    std::vector<std::unique_ptr<CEdge>> arc;
    arc.push_back(std::make_unique<CArcEdge>(P(0, 0), P(10, 10), P(10, 0), P(10, 0), 1, 0));
    cases.push_back({"one arc", std::move(arc), false});
    for (int gap : {400, 401}) {
        std::vector<std::unique_ptr<CEdge>> two;
        two.push_back(Line({gap, gap}, P(50, 0)));
        two.push_back(Line(P(50, 0), {0, 0}));
        cases.push_back({gap == 400 ? "gap 400" : "gap 401", std::move(two), gap == 400});
    }
    std::vector<std::unique_ptr<CEdge>> open;
    open.push_back(Line({0, 0}, far));
    open.push_back(Line(far, P(9, 9)));
    cases.push_back({"open", std::move(open), false});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Meta(std::move(c.edges))->IsClosed(), c.closed);
    }
    CQVMetaPolyShape empty;
    LongPoint p{1, 1};
    EXPECT_FALSE(empty.IsClosed());
    EXPECT_EQ(*empty.GetStartPoint(&p), kZeroPoint);
}

TEST(QVMetaPolyShape, MirrorAndFlipReverseTheChain)
{
    const auto twoLines = [] {
        std::vector<std::unique_ptr<CEdge>> list;
        list.push_back(Line(P(0, 0), P(10, 0)));
        list.push_back(Line(P(10, 0), P(10, 20)));
        return Meta(std::move(list));
    };
    auto mirrored = twoLines();
    mirrored->DoShapeMirror(P(0, 0), P(0, 10));
    // The first edge is the mirror image of the former last edge, reversed.
    EXPECT_EQ(Segments(*mirrored), (std::vector<Segment>{{P(-10, 20), P(-10, 0)}, {P(-10, 0), P(0, 0)}}));
    EXPECT_EQ(*mirrored->GetExtents(), R(-10, 0, 0, 20));

    auto flipped = twoLines();
    flipped->DoShapeFlip(false, nullptr);
    EXPECT_EQ(Segments(*flipped), (std::vector<Segment>{{P(0, 20), P(0, 0)}, {P(0, 0), P(10, 0)}}));
    // About another axis the extents move with the outline.
    const LongPoint axis = P(40, 0);
    flipped->DoShapeFlip(false, &axis);
    EXPECT_EQ(*flipped->GetExtents(), R(30, 0, 40, 20));
}

TEST(QVMetaPolyShape, AreaIsOffsetSoThatNothingEnclosedIsNotZero)
{
    const ScaleRatio unit;
    std::vector<std::unique_ptr<CEdge>> flat;
    flat.push_back(Line(P(0, 0), P(10, 0)));
    flat.push_back(Line(P(10, 0), P(0, 0)));
    EXPECT_DOUBLE_EQ(Meta(std::move(flat))->GetArea(unit), 0.00001);
    EXPECT_NEAR(Box()->GetArea(unit), 5000.0, 1e-4);

    // Half a disc of radius 20 on a diameter: the arc's term is the arc shape's own.
    std::vector<std::unique_ptr<CEdge>> half;
    half.push_back(Line(P(-20, 0), P(20, 0)));
    half.push_back(std::make_unique<CArcEdge>(P(0, 0), P(20, 20), P(20, 0), P(-20, 0), 1, 0));
    EXPECT_NEAR(Meta(std::move(half))->GetArea(unit), 3.141592653589793 * 200, 0.5);
}

TEST(QVMetaPolyShape, TransformsMoveEveryEdge)
{
    auto box = Box();
    box->DoShapeOffset(P(5, 7));
    EXPECT_EQ(box->GetEdges().front()->start, P(5, 7));
    EXPECT_EQ(*box->GetExtents(), R(5, 7, 105, 57));

    box = Box();
    box->DoShapeRotate(90 * kFixedOne, kPivotCentre, nullptr);
    EXPECT_EQ(*box->GetExtents(), R(25, -25, 75, 75));

    box = Box();
    box->DoShapeScale(1, 2, 0.0);
    EXPECT_EQ(*box->GetExtents(), R(0, 0, 50, 25));
    EXPECT_EQ(box->GetEdges().back()->start, P(0, 25));
}

TEST(QVMetaPolyShape, CornerDragKeepsProportionsAndFlipsThroughTheAnchor)
{
    CMapper mapper;
    struct Case {
        const char* name;
        LongPoint pointer;
        LongRect rect;
        LongRect after;
    } cases[] = {
        // 60 / 50 beats 80 / 100: the height decides.
        {"larger relative change wins", P(80, 60), R(0, 0, 120, 60), R(0, 0, 120, 60)},
        {"through the anchor", P(-80, -40), R(0, 0, -80, -40), R(-80, -40, 0, 0)},
        // Off the diagonal the corner keeps its own direction from the anchor.
        {"off the diagonal", P(-80, 40), R(0, 0, 80, 40), R(0, 0, 80, 40)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto box = Box();
        auto context = box->TrackCreateContext(2, nullptr, mapper);
        box->TrackFeedback(c.pointer, *context);
        EXPECT_EQ(static_cast<CMetaTrackContext&>(*context).rect, c.rect);
        box->TrackComplete(*context);
        EXPECT_EQ(*box->GetExtents(), c.after);
    }

    // A flat outline has no proportion: it stretches along its own axis only.
    std::vector<std::unique_ptr<CEdge>> flat;
    flat.push_back(Line(P(0, 0), P(100, 0)));
    auto line = Meta(std::move(flat));
    auto context = line->TrackCreateContext(2, nullptr, mapper);
    line->TrackFeedback(P(150, 30), *context);
    EXPECT_EQ(static_cast<CMetaTrackContext&>(*context).rect, R(0, 0, 150, 0));

    // The whole shape: the box moves; completing changes nothing of the shape.
    auto box = Box();
    testsupport::CFakeShapeView view;
    auto move = box->TrackCreateContext(-1, nullptr, mapper);
    move->view = &view;
    box->TrackFeedback(P(3, 4), *move);
    box->TrackShowSize(*move);
    EXPECT_EQ(static_cast<CMetaTrackContext&>(*move).rect, R(3, 4, 103, 54));
    ASSERT_EQ(view.panel.size(), 2u);
    EXPECT_EQ(view.panel[1].value, IntToFixed(50));
    box->TrackComplete(*move);
    EXPECT_EQ(*box->GetExtents(), R(0, 0, 100, 50));
}

TEST(QVMetaPolyShape, ShowSizeScalesAboutTheCornerOppositeTheHandle)
{
    struct Case {
        const char* name;
        int percent;
        int width, height;
        int handle;
        LongRect expected;
    } cases[] = {
        {"50 % about corner 0", 50, 0, 0, -1, R(0, 0, 50, 25)},
        {"50 % about corner 2", 50, 0, 0, 0, R(50, 25, 100, 50)},
        {"100 % takes the sizes", 100, 30, 20, -1, R(0, 0, 30, 20)},
        {"100 % about corner 1", 100, 30, 20, 3, R(70, 0, 100, 20)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto box = Box();
        ShowSizeValues values;
        box->FillShowSize(&values, c.handle);
        EXPECT_EQ(values.entries[0].integer, 100);
        EXPECT_EQ(values.entries[1].length, IntToFixed(100));
        EXPECT_EQ(values.entries[2].length, IntToFixed(50));
        values.entries[0].integer = c.percent;
        values.entries[1].length = IntToFixed(c.width);
        values.entries[2].length = IntToFixed(c.height);
        box->ApplyShowSize(&values, c.handle);
        EXPECT_EQ(*box->GetExtents(), c.expected);
    }
    const ShowSizeLayout* layout = Box()->GetShowSizeLayout();
    EXPECT_EQ(layout->titleId, 642);
    EXPECT_EQ(layout->fieldCount, 3);
    EXPECT_EQ(layout->fields[0].labelId, 643);
}

TEST(QVMetaPolyShape, AppendShapeEdgesContinuesAtWhicheverEndMeets)
{
    struct Case {
        const char* name;
        LongPoint s, e;
        bool taken;
        std::vector<Segment> chain;
    } cases[] = {
        {"tail meets start", P(10, 0), P(20, 0), true, {{P(0, 0), P(10, 0)}, {P(10, 0), P(20, 0)}}},
        {"tail meets end: reversed", P(20, 0), P(10, 0), true, {{P(0, 0), P(10, 0)}, {P(10, 0), P(20, 0)}}},
        {"head meets start: reversed", P(0, 0), P(0, 9), true, {{P(0, 9), P(0, 0)}, {P(0, 0), P(10, 0)}}},
        {"head meets end", P(0, 9), P(0, 0), true, {{P(0, 9), P(0, 0)}, {P(0, 0), P(10, 0)}}},
        {"far from both ends", P(50, 50), P(60, 60), false, {{P(0, 0), P(10, 0)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<CEdge>> one;
        one.push_back(Line(P(0, 0), P(10, 0)));
        auto meta = Meta(std::move(one));
        const CQVLineShape line(c.s, c.e, 0);
        EXPECT_EQ(meta->AppendShapeEdges(&line), c.taken);
        EXPECT_EQ(Segments(*meta), c.chain);
    }

    // A curve appended backwards: its segments are numbered anew in their new order.
    CQVBezierShape curve(7);
    curve.m_Points = {P(40, 0), P(35, 5), P(30, 5), P(25, 0), P(20, -5), P(15, -5), P(10, 0)};
    CQVMetaPolyShape meta;
    const CQVLineShape start(P(0, 0), P(10, 0), 0);
    ASSERT_TRUE(meta.AppendShapeEdges(&start));
    ASSERT_TRUE(meta.AppendShapeEdges(&curve));
    ASSERT_EQ(meta.GetEdges().size(), 3u);
    const auto* first = static_cast<const CBezierEdge*>(std::next(meta.GetEdges().begin())->get());
    const auto* second = static_cast<const CBezierEdge*>(meta.GetEdges().back().get());
    EXPECT_EQ(first->start, P(10, 0));
    EXPECT_EQ(first->control1, P(15, -5));
    EXPECT_EQ(first->index, 0);
    EXPECT_EQ(second->end, P(40, 0));
    EXPECT_EQ(second->index, 3);
}

// Writes an archive of the meta-polygon, lets the test change the bytes, and reads it back.
std::unique_ptr<CObject> Reread(const CQVMetaPolyShape& meta,
                                const std::function<void(std::vector<std::uint8_t>&)>& change)
{
    CMemFile out;
    {
        CArchive ar(&out, CArchive::store);
        ar.WriteObject(&meta);
        ar.Close();
    }
    std::vector<std::uint8_t> bytes = out.Detach();
    change(bytes);
    CMemFile in(bytes.data(), bytes.size());
    CArchive ar(&in, CArchive::load);
    return std::unique_ptr<CObject>(ar.ReadObject(RUNTIME_CLASS(CQVMetaPolyShape)));
}

TEST(QVMetaPolyShape, ArchiveKeepsTheChainAndRefusesEdgesItCannotOwn)
{
    std::vector<std::unique_ptr<CEdge>> list;
    list.push_back(Line(P(0, 0), P(10, 0)));
    list.push_back(std::make_unique<CArcEdge>(P(10, 5), P(5, 5), P(10, 0), P(10, 10), 2, 0));
    list.push_back(std::make_unique<CBezierEdge>(P(10, 10), P(5, 12), P(2, 12), P(0, 0)));
    auto meta = Meta(std::move(list));
    meta->fill = FillModel(kAttrColor, 0x123456);

    const std::unique_ptr<CQVShape> copy = meta->Clone();
    auto* clone = dynamic_cast<CQVMetaPolyShape*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->fill.value, 0x123456);
    ASSERT_EQ(clone->GetEdges().size(), 3u);
    auto it = clone->GetEdges().begin();
    for (const auto& edge : meta->GetEdges()) {
        EXPECT_EQ((*it)->GetRuntimeClass(), edge->GetRuntimeClass());
        EXPECT_TRUE((*it++)->IsEqual(*edge));
    }

    // One edge: map entries 1 and 2 are the shape's class and the shape, 3 and 4 the edge's.
    std::vector<std::unique_ptr<CEdge>> one;
    one.push_back(Line(P(0, 0), P(10, 0)));
    auto single = Meta(std::move(one));
    const auto countAt = [](const std::vector<std::uint8_t>& bytes) {
        const std::string name = "CEdge";
        const auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
        return std::size_t(at - bytes.begin()) - 8; // count, 0xFFFF, schema, name length
    };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> extra;
        int cause;
    } cases[] = {
        {"a null element", {0x00, 0x00}, CArchiveException::badIndex},
        {"the same edge twice", {0x04, 0x00}, CArchiveException::badIndex},
        {"the shape as its own edge", {0x02, 0x00}, CArchiveException::badClass},
        {"more elements than bytes", {}, CArchiveException::endOfFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int cause = CArchiveException::none;
        try {
            Reread(*single, [&](std::vector<std::uint8_t>& bytes) {
                const std::size_t at = countAt(bytes);
                bytes[at] = c.extra.empty() ? 0xF0 : 2;
                bytes.insert(bytes.end(), c.extra.begin(), c.extra.end());
            });
        } catch (const CArchiveException& e) {
            cause = e.m_cause;
        }
        EXPECT_EQ(cause, c.cause);
    }
}

TEST(QVMetaPolyShape, QvdRecordListsTheChildrenThatFollowIt)
{
    std::vector<std::unique_ptr<CEdge>> list;
    list.push_back(Line(P(-20, 0), P(20, 0)));
    list.push_back(std::make_unique<CArcEdge>(P(0, 0), P(20, 20), P(20, 0), P(-20, 0), 1, 0));
    auto meta = Meta(std::move(list));
    testsupport::CQvdTestOutput out;
    out.context.SetParentId(77);
    EXPECT_EQ(meta->WriteQvd(out.context), 3);
    EXPECT_EQ(out.context.GetParentId(), 77u);
    EXPECT_FALSE(out.context.IsParentMetaPoly());
    EXPECT_EQ(out.context.GetFile(), &out.file);

    const std::vector<std::uint8_t> bytes = out.Contents();
    std::vector<const std::uint8_t*> records;
    for (std::size_t at = 0; at + 2 <= bytes.size(); at += 2 + ReadBig16(&bytes[at]))
        records.push_back(&bytes[at + 2]);
    ASSERT_EQ(records.size(), 3u);
    const std::uint8_t* m = records[0];
    const std::uint32_t id = out.context.ObjectId(meta.get());
    EXPECT_EQ(ReadBig16(m - 2), 60u + 8);
    EXPECT_EQ(ReadBig32(m), id);
    EXPECT_EQ(ReadBig16(m + 4), 53u);
    EXPECT_EQ(ReadBig32(m + 6), 77u);
    EXPECT_EQ(ReadBig32(m + 44), 0u);                             // start y
    EXPECT_EQ(ReadBig32(m + 48), std::uint32_t(IntToFixed(-20))); // start x
    EXPECT_EQ(m[52], 1);
    EXPECT_EQ(m[53], 0);
    EXPECT_EQ(ReadBig16(m + 54), 2u);
    EXPECT_EQ(ReadBig16(m + 56), 0u);
    EXPECT_EQ(ReadBig16(m + 58), 2u);
    for (int i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ReadBig32(m + 56 + 4 * i), ReadBig32(records[std::size_t(i)]));
        EXPECT_EQ(ReadBig32(records[std::size_t(i)] + 6), id);
        EXPECT_EQ(ReadBig16(records[std::size_t(i)] + 34) & 0x0100u, 0x0100u);
    }
    EXPECT_EQ(ReadBig16(records[1] + 4), 0x8001u); // the line

    // More children than the record's 16-bit length can list: nothing is written.
    std::vector<std::unique_ptr<CEdge>> many;
    for (std::size_t i = 0; i <= CQVMetaPolyShape::kQvdMaxChildren; ++i)
        many.push_back(Line(P(0, 0), P(1, 1)));
    auto huge = Meta(std::move(many));
    EXPECT_THROW(huge->WriteQvd(out.context), CQvdLimitException);
    EXPECT_EQ(out.file.GetLength(), bytes.size());
    EXPECT_EQ(out.context.GetParentId(), 77u);

    CQVMetaPolyShape empty;
    EXPECT_EQ(empty.WriteQvd(out.context), 0);
    EXPECT_EQ(out.file.GetLength(), bytes.size());
}

TEST(QVMetaPolyShape, Z55RecordComesFirstAndListsItsParts)
{
    std::vector<std::unique_ptr<CEdge>> list;
    list.push_back(Line(P(-20, 0), P(20, 0)));
    list.push_back(std::make_unique<CArcEdge>(P(0, 0), P(20, 20), P(20, 0), P(-20, 0), 1, 0));
    auto meta = Meta(std::move(list));
    meta->fill = FillModel(kAttrColor, 0x01000000); // palette entry 0
    meta->fill.opacity = 128;
    CMemFile file;
    CZ55Context context(&file, nullptr);
    context.SetParentId(77);
    EXPECT_EQ(meta->WriteZ55(context), 3);
    EXPECT_EQ(context.GetParentId(), 77u);
    EXPECT_FALSE(context.IsParentMetaPoly());
    EXPECT_EQ(context.GetFile(), &file);
    EXPECT_EQ(context.GetTemporaryShapeCount(), 2u);

    const std::vector<std::uint8_t> bytes(file.GetData(), file.GetData() + file.GetLength());
    std::vector<const std::uint8_t*> records;
    for (std::size_t at = 0; at + 2 <= bytes.size(); at += 2 + ReadBig16(&bytes[at]))
        records.push_back(&bytes[at + 2]);
    ASSERT_EQ(records.size(), 3u);
    const std::uint8_t* m = records[0];
    const std::uint32_t id = context.ObjectId(meta.get());
    EXPECT_EQ(ReadBig16(m - 2), 64u + 8);
    EXPECT_EQ(ReadBig32(m), id);
    EXPECT_EQ(ReadBig16(m + 4), 53u);
    EXPECT_EQ(ReadBig32(m + 6), 77u);
    const std::vector<std::uint8_t> fill(m + 42, m + 48);
    // Kind and its zero byte turn as one 16-bit value, as the fill record's program has it.
    EXPECT_EQ(fill, (std::vector<std::uint8_t>{0, 1, 0, 1, 0, 128}));
    EXPECT_EQ(ReadBig32(m + 48), 0u);                             // start y
    EXPECT_EQ(ReadBig32(m + 52), std::uint32_t(IntToFixed(-20))); // start x
    EXPECT_EQ(m[56], 1);
    EXPECT_EQ(m[57], 0);
    EXPECT_EQ(ReadBig16(m + 58), 2u);
    EXPECT_EQ(ReadBig16(m + 60), 0u);
    EXPECT_EQ(ReadBig16(m + 62), 2u);
    for (std::size_t i = 1; i <= 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ReadBig32(m + 60 + 4 * i), ReadBig32(records[i]));
        EXPECT_EQ(ReadBig32(records[i] + 6), id);
        EXPECT_EQ(ReadBig16(records[i] + 36) & 0x0100u, 0x0100u);
    }
    EXPECT_EQ(ReadBig16(records[1] + 4), 0x8001u); // the line
    EXPECT_EQ(ReadBig16(records[2] + 4), 21u);     // the arc
    // Sequence numbers follow the records' order in the file.
    EXPECT_EQ(context.GetShapeNumber(meta.get()), 0);
    EXPECT_EQ(context.GetShapeCount(), 3);

    // Too many parts for the record's 16-bit length: refused before anything is written.
    std::vector<std::unique_ptr<CEdge>> many;
    for (std::size_t i = 0; i <= CQVMetaPolyShape::kZ55MaxChildren; ++i)
        many.push_back(Line(P(0, 0), P(1, 1)));
    EXPECT_THROW(Meta(std::move(many))->WriteZ55(context), CQvdLimitException);
    CQVMetaPolyShape empty;
    EXPECT_EQ(empty.WriteZ55(context), 0);
    EXPECT_EQ(file.GetLength(), bytes.size());
    EXPECT_EQ(context.GetShapeCount(), 3);
}

TEST(QVMetaPolyShape, ExplodeAndDxfGoThroughTheEdgeShapes)
{
    std::vector<std::unique_ptr<CEdge>> list;
    list.push_back(Line(P(0, 0), P(10, 0)));
    list.push_back(std::make_unique<CArcEdge>(P(10, 5), P(5, 5), P(10, 0), P(10, 10), 2, 0));
    list.push_back(std::make_unique<CBezierEdge>(P(10, 10), P(5, 12), P(2, 12), P(0, 0)));
    auto meta = Meta(std::move(list));
    meta->pen.value = 0x0000FF;
    meta->fill = FillModel(kAttrColor, 0x00FF00);

    std::vector<std::unique_ptr<CQVShape>> parts;
    meta->Explode(parts);
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_NE(dynamic_cast<CQVLineShape*>(parts[0].get()), nullptr);
    EXPECT_NE(dynamic_cast<CQVArcShape*>(parts[1].get()), nullptr);
    EXPECT_NE(dynamic_cast<CQVBezierShape*>(parts[2].get()), nullptr);
    for (const auto& part : parts) {
        EXPECT_EQ(part->pen.value, 0x0000FF);
        EXPECT_FALSE(part->IsFilled());
    }
    EXPECT_EQ(meta->GetEdges().size(), 3u);

    const LongRect drawing = R(0, 0, 100, 100);
    CMemFile whole;
    meta->WriteDXF(&whole, "0", drawing, 72.0, 0, 0, nullptr);
    CMemFile pieces;
    for (const auto& part : parts)
        part->WriteDXF(&pieces, "0", drawing, 72.0, 0, 0, nullptr);
    EXPECT_GT(whole.GetLength(), 0u);
    EXPECT_EQ(whole.Detach(), pieces.Detach());
}

class MetaPolyDrawTest : public CDrawTestBase {};

TEST_F(MetaPolyDrawTest, FillsTheAreaInsideTheOutline)
{
    // A half disc standing on its diameter.
    std::vector<std::unique_ptr<CEdge>> list;
    list.push_back(Line(P(4, 40), P(44, 40)));
    list.push_back(std::make_unique<CArcEdge>(P(24, 40), P(20, 20), P(44, 40), P(4, 40), 1, 0));
    auto meta = Meta(std::move(list));
    meta->SetPenModel(ColourPen(RGB(0, 0, 0)));
    meta->SetFillModel(ColourFill(RGB(0, 0, 200)));
    {
        CDrawContext context(&dc, &mapper);
        meta->Draw(context);
    }
    EXPECT_EQ(dc.GetPixel(24, 30), RGB(0, 0, 200));
    EXPECT_EQ(dc.GetPixel(24, 44), kWhite);
    EXPECT_EQ(dc.GetPixel(50, 30), kWhite);
}

} // namespace

} // namespace qvMetaPolyShapeTest
