/*
 * Exercises a group of shapes: the fill and pen its members share, dragging and resizing, nesting,
 * links, and its records in the two output formats and in the archive. Members are created with
 * new and handed to the group, which owns them from then on; Ungroup takes them out again where a
 * test must keep the group from deleting them. A resize runs through a track context: feedback
 * only changes the rectangle in the context, and completing the track maps the members. In both
 * output formats the members write first and the group's own record follows, listing their ids.
 */
#include "shapes/QVGroupShape.h"
#include "document/links/LinkVertex.h"
#include "geometry/Mapper.h"
#include "platform/ByteOrder.h"
#include "platform/Exception.h"
#include "platform/drawing/GdiObject.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"
#include "shapes/QVBitmap.h"
#include "shapes/ShowSize.h"
#include "shapes/records/LinkVertexContext.h"
#include "shapes/records/QvdContext.h"
#include "support/FakeShapeView.h"
#include "support/TestShape.h"
#include "support/Z55TestOutput.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace qvGroupShapeTest {

namespace {

using testsupport::CTestFillShape;
using testsupport::CTestShape;

LongPoint P(int x, int y)
{
    return {IntToFixed(x), IntToFixed(y)};
}

LongRect R(int l, int t, int r, int b)
{
    return {IntToFixed(l), IntToFixed(t), IntToFixed(r), IntToFixed(b)};
}

// A filled box whose pen lies inside its outline, so its extents are its corners.
CTestFillShape* Box(int l, int t, int r, int b, COLORREF fill = RGB(1, 2, 3), int opacity = 255)
{
    auto* shape = new CTestFillShape;
    shape->pen.style = BYTE(shape->pen.style & ~kPenBorderMask);
    shape->closed = true;
    shape->Build({P(l, t), P(r, t), P(r, b), P(l, b)});
    shape->fill = FillModel(kAttrColor, std::int32_t(fill));
    shape->fill.opacity = opacity;
    return shape;
}

// Takes over the given shapes, so callers keep the raw pointers only for looking at the members
// and must not delete them.
std::unique_ptr<CQVGroupShape> Group(std::vector<CQVShape*> shapes)
{
    auto group = std::make_unique<CQVGroupShape>(shapes);
    group->UpdateExtents();
    group->SetDatumType(kDatumDefault);
    return group;
}

TEST(Group, CommonFillIsKindZeroWhenMembersDifferOrAllAreLocked)
{
    // Colour and opacity are judged apart: members of different colours still share the opacity
    // 200, and members of different opacity still share the colour, with -1 for the opacity.
    // Locked members are left out, so a locked odd one does not spoil the result, and with all of
    // them locked nothing is shared.
    struct Case {
        const char* name;
        COLORREF second;
        int secondOpacity;
        bool lockFirst, lockSecond;
        BYTE kind;
        int opacity;
    } cases[] = {
        {"same", RGB(1, 2, 3), 200, false, false, kAttrColor, 200},
        {"different colours", RGB(9, 9, 9), 200, false, false, kAttrNone, 200},
        {"different opacity", RGB(1, 2, 3), 100, false, false, kAttrColor, -1},
        {"the differing one locked", RGB(9, 9, 9), 100, false, true, kAttrColor, 200},
        {"all locked", RGB(1, 2, 3), 200, true, true, kAttrNone, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTestFillShape* a = Box(0, 0, 10, 10, RGB(1, 2, 3), 200);
        CTestFillShape* b = Box(20, 0, 30, 10, c.second, c.secondOpacity);
        a->locked = c.lockFirst;
        b->locked = c.lockSecond;
        auto group = Group({a, b});
        // Returns the shared opacity, or -1 if there is none, which is the same value the fill
        // model then holds.
        EXPECT_EQ(group->GetCommonFill(), c.opacity);
        const FillModel* fill = group->GetFillModel();
        EXPECT_EQ(fill->kind, c.kind);
        EXPECT_EQ(fill->opacity, c.opacity);
        if (c.kind == kAttrColor) {
            EXPECT_EQ(fill->value, std::int32_t(RGB(1, 2, 3)));
        }
    }
    // An empty group: the defaults.
    CQVGroupShape empty;
    EXPECT_EQ(empty.GetCommonFill(), -1);
    EXPECT_EQ(empty.commonFill.kind, kAttrNone);
    int opacity = 0;
    EXPECT_FALSE(empty.GetFillOpacity(&opacity));
}

TEST(Group, CommonPenKeepsColourAndOpacityWithTheDefaultWidth)
{
    CTestFillShape* a = Box(0, 0, 10, 10);
    CTestFillShape* b = Box(20, 0, 30, 10);
    for (CTestFillShape* s : {a, b}) {
        s->pen.value = std::int32_t(RGB(200, 0, 0));
        s->pen.opacity = 128;
        s->pen.endMarks = 0x11;
    }
    // Different widths do not stop the members from sharing colour and opacity. The end marks are
    // equal in both members, yet the result still has the default ones.
    a->pen.widthCode = 4;
    b->pen.widthCode = 7;
    auto group = Group({a, b});
    const PenModel* pen = group->GetPenModel();
    const PenModel defaults;
    EXPECT_EQ(pen->value, std::int32_t(RGB(200, 0, 0)));
    EXPECT_EQ(pen->opacity, 128);
    EXPECT_EQ(pen->widthCode, defaults.widthCode);
    EXPECT_EQ(pen->endMarks, defaults.endMarks);

    // A fill-list pen stays a fill-list pen: its index is no colour.
    for (CTestFillShape* s : {a, b}) {
        s->pen.kind = kAttrFillIndex;
        s->pen.value = 5;
    }
    // The pen is asked for again after each change, because the result follows from the members as
    // they are at the time of the call.
    pen = group->GetPenModel();
    EXPECT_EQ(pen->kind, kAttrFillIndex);
    EXPECT_EQ(pen->value, 5);

    // Different opacities: the default pen.
    b->pen.opacity = 255;
    pen = group->GetPenModel();
    EXPECT_EQ(pen->kind, defaults.kind);
    EXPECT_EQ(pen->value, defaults.value);
}

// One drag of the 100 by 50 group: the handle taken, whether Alt is down, where the pointer goes
// and the rectangle that results. Handle 0 is the top-left corner, 2 the bottom-right and 5 the
// right edge.
struct CornerDrag {
    const char* name;
    int handle;
    bool alt;
    LongPoint to;
    LongRect expected;
};

TEST(Group, CornerDragsKeepTheProportionUnlessAltIsHeld)
{
    testsupport::CFakeShapeView view;
    auto group = Group({Box(0, 0, 100, 50)});
    ASSERT_EQ(*group->GetExtents(), R(0, 0, 100, 50));
    // Without Alt the larger of the two scale factors wins. For (200, 60) they are 200/100 = 2 and
    // 60/50 = 1.2, giving 200 by 100; for (110, 100) they are 1.1 and 2, giving the same. From the
    // top-left handle, (50, 40) is 50 and 10 away from the fixed corner (100, 50), so the factors
    // are 0.5 and 0.2 and the size becomes 50 by 25.
    const CornerDrag cases[] = {
        {"Alt: free", 2, true, P(30, 40), R(0, 0, 30, 40)},
        {"width wins", 2, false, P(200, 60), R(0, 0, 200, 100)},
        {"height wins", 2, false, P(110, 100), R(0, 0, 200, 100)},
        {"top-left handle", 0, false, P(50, 40), R(50, 25, 100, 50)},
        // Across the fixed corner on both axes the rectangle flips.
        {"across the corner", 2, false, P(-50, -10), R(0, 0, -50, -25)},
        // Across one axis only: the handle's own directions.
        {"one axis across", 2, false, P(-40, 10), R(0, 0, 40, 20)},
        {"edge handle", 5, false, P(130, 999), R(0, 0, 130, 50)},
    };
    for (const CornerDrag& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new context. As no drag is completed, the group keeps its extents and
        // every case starts from the same rectangle.
        auto context = group->TrackCreateContext(c.handle, nullptr, view.mapper);
        context->view = &view;
        context->altDown = c.alt;
        group->TrackFeedback(c.to, *context);
        EXPECT_EQ(static_cast<CGroupTrackContext&>(*context).rect, c.expected);
    }
}

TEST(Group, FlatGroupsDragAndResizeWithoutDividingByZero)
{
    testsupport::CFakeShapeView view;
    auto group = Group({Box(0, 10, 100, 10)});
    auto context = group->TrackCreateContext(2, nullptr, view.mapper);
    context->view = &view;
    // A height of zero leaves no proportion to keep, so the drag is free even without Alt: the
    // fixed corner (0, 10) and the pointer (50, 30) span the rectangle.
    group->TrackFeedback(P(50, 30), *context);
    EXPECT_EQ(static_cast<CGroupTrackContext&>(*context).rect, R(0, 10, 50, 30));
    group->TrackComplete(*context);
    EXPECT_EQ(group->GetExtents()->right, IntToFixed(50));

    ShowSizeValues values;
    group->FillShowSize(&values, -1);
    values.entries[0].integer = 200;
    // The size dialog's path meets the same flat box. It starts from the width of 50 that the drag
    // left and ends at 100.
    group->ApplyShowSize(&values, 2);
    EXPECT_EQ(group->GetExtents()->right, IntToFixed(100));
}

// A member that cannot take a map and hands back a new shape in its place.
class CReplacedShape : public CTestShape {
public:
    explicit CReplacedShape(bool* deleted) : deleted(deleted) {}
    ~CReplacedShape() override { *deleted = true; }
    // Builds the new shape from the unmapped points and then maps that one. The qualified call
    // bypasses virtual dispatch and passes no replacement, so the mapping happens in place. This
    // object stays unchanged and alive; deleting it is left to the caller that receives the
    // replacement.
    void DoShapeMap(const LongRect& from, const LongRect& to, CQVShape** replacement) override
    {
        auto* shape = new CTestShape;
        shape->pen.style = 0;
        shape->Build({handles[0], handles[1]});
        shape->CQVShape::DoShapeMap(from, to, nullptr);
        if (replacement)
            *replacement = shape;
    }
    bool* deleted;
};

TEST(Group, ResizeReplacesMembersAndDeletesTheOldOnesAfterTheLinkCopy)
{
    bool deleted = false;
    auto* old = new CReplacedShape(&deleted);
    old->pen.style = 0;
    old->Build({P(0, 0), P(100, 50)});
    CTestFillShape* kept = Box(0, 0, 10, 10);
    auto group = Group({old, kept});

    CLinkVertexList links;
    // Both entries carry the same first argument, which ties the two members together, so looking
    // up one of them finds the other.
    links.AddTail(1, old, 0);
    links.AddTail(1, kept, 0);
    testsupport::CFakeShapeView view;
    view.links = &links;

    auto context = group->TrackCreateContext(2, nullptr, view.mapper);
    context->view = &view;
    context->altDown = true;
    group->TrackFeedback(P(200, 100), *context);
    group->TrackComplete(*context);

    ASSERT_EQ(group->GetMembers().size(), 2u);
    // The old member is deleted by now, so its pointer may only be compared, not followed. Its
    // replacement was allocated while it was still alive, so the two addresses cannot be equal.
    EXPECT_NE(group->GetMembers()[0], old);
    EXPECT_EQ(group->GetMembers()[1], kept);
    EXPECT_TRUE(deleted);
    // The drag from (100, 50) to (200, 100) doubles both axes. The replacement covers the whole
    // rectangle and the kept box grows only to 20 by 20, well inside it.
    EXPECT_EQ(*group->GetExtents(), R(0, 0, 200, 100));
    // The link of the old member names its replacement.
    CQVShape* other = nullptr;
    EXPECT_TRUE(links.FindLink(kept, 0, &other));
    EXPECT_EQ(other, group->GetMembers()[0]);
}

TEST(Group, NestedGroupsCountAndForwardAtEveryLevel)
{
    auto inner = Group({Box(0, 0, 10, 10), Box(20, 0, 30, 10)});
    // The outer group takes over the inner one, so the smart pointer has to let go of it first.
    CQVShape* innerRaw = inner.release();
    CTestFillShape* outerBox = Box(50, 50, 60, 60);
    auto outer = Group({innerRaw, outerBox});
    // Groups count themselves: two groups and three boxes make 5.
    EXPECT_EQ(outer->CountShapes(), 5);
    EXPECT_EQ(*outer->GetExtents(), R(0, 0, 60, 60));
    EXPECT_TRUE(outer->ContainsShape(innerRaw, false));
    // With true the search goes down to the leaves and does not accept a group as a match; with
    // false it finds the direct member.
    EXPECT_FALSE(outer->ContainsShape(innerRaw, true));
    CQVShape* leaf = static_cast<CQVGroupShape*>(innerRaw)->GetMembers()[1];
    EXPECT_TRUE(outer->ContainsShape(leaf, true));
    EXPECT_EQ(outer->FindShapeAt({25, 5}, CMapper(), true), leaf);

    outer->DoShapeOffset(P(5, 5));
    EXPECT_EQ(*leaf->GetExtents(), R(25, 5, 35, 15));
    // Flipped across the group's own centre: the extents stay, the members swap sides.
    outer->DoShapeFlip(false, nullptr);
    EXPECT_EQ(*outer->GetExtents(), R(5, 5, 65, 65));
    // The group spans 5 to 65 after the offset, so its centre is at x = 35. The box from 55 to 65
    // is mirrored to 5 to 15, and its y range stays as it was.
    EXPECT_EQ(*outerBox->GetExtents(), R(5, 55, 15, 65));

    CQVShape* found = nullptr;
    EXPECT_EQ(outer->FindLink(CLinkVertexList(), 0, &found), 0);
}

TEST(Group, QvdMembersNameTheGroupAsParentAndTheGroupListsThem)
{
    auto bitmap = [](int x) {
        auto* shape = new CQVBitmap(RECT{0, 0, 2, 2}, R(x, 0, x + 10, 10), std::make_unique<CDib>(2, 2, 32));
        shape->UpdateExtents();
        return shape;
    };
    CQVBitmap* front = bitmap(0);
    CQVBitmap* back = bitmap(20);
    CQVBitmap* nested = bitmap(40);
    auto group = Group({front, new CQVGroupShape(nested), back});
    group->UpdateExtents();

    CMemFile file;
    CPalette palette;
    palette.CreatePalette({{255, 255, 255, 0}, {0, 0, 0, 0}});
    CQvdContext context(&file);
    context.SetPalette(&palette);
    context.SetParentId(77);
    // The count covers the three bitmaps and both groups. While members write, the context's
    // parent id is changed to their group, so the old value 77 has to be put back afterwards.
    EXPECT_EQ(group->WriteQvd(context), 5);
    EXPECT_EQ(context.GetParentId(), 77u);

    // Records: front, nested, inner group, back, outer group (member order).
    std::vector<const BYTE*> records;
    // Each record starts with a big-endian length word that does not count itself, hence the step
    // of 2 + length. The stored pointers skip that word and point into the file's buffer, so they
    // are to be used before more is written.
    for (std::size_t at = 0; at < file.GetLength(); at += 2 + ReadBig16(file.GetData() + at))
        records.push_back(file.GetData() + at + 2);
    ASSERT_EQ(records.size(), 5u);
    const std::uint32_t outerId = context.ObjectId(group.get());
    // A record begins with its own 4-byte id and has the parent's id at offset 6.
    const std::uint32_t innerId = ReadBig32(records[2]);
    EXPECT_EQ(ReadBig32(records[0] + 6), outerId);
    EXPECT_EQ(ReadBig32(records[1] + 6), innerId);
    EXPECT_EQ(ReadBig32(records[2] + 6), outerId);
    EXPECT_EQ(ReadBig32(records[3] + 6), outerId);
    EXPECT_EQ(ReadBig32(records[4] + 6), 77u);
    const BYTE* g = records[4];
    // A group record has 42 fixed bytes and 4 for each listed id, here 54. The count is at offset
    // 40 and the ids start at 42, in member order.
    EXPECT_EQ(ReadBig16(g - 2), 4u * 3 + 42);
    EXPECT_EQ(ReadBig16(g + 4), 0x8033u);
    EXPECT_EQ(ReadBig16(g + 40), 3u);
    EXPECT_EQ(ReadBig32(g + 42), ReadBig32(records[0]));
    EXPECT_EQ(ReadBig32(g + 46), innerId);
    EXPECT_EQ(ReadBig32(g + 50), ReadBig32(records[3]));

    // More members than a 16-bit record length can list: refused before anyone writes.
    CQVGroupShape huge;
    // With 16373 members the length is 42 + 4 * 16373 = 65534 and still fits; one more makes
    // 65538, above the limit of 65535.
    for (int i = 0; i < 16374; ++i)
        huge.AddTail(bitmap(0));
    const auto length = file.GetLength();
    EXPECT_THROW(huge.WriteQvd(context), CQvdLimitException);
    EXPECT_EQ(file.GetLength(), length);
    EXPECT_EQ(context.GetParentId(), 77u);

    // A group whose members write nothing writes nothing itself.
    CQVGroupShape empty;
    const auto before = file.GetLength();
    EXPECT_EQ(empty.WriteQvd(context), 0);
    EXPECT_EQ(file.GetLength(), before);
}

// The records of a .z55 output, split by their length words (the records here have no
// trailing blocks).
std::vector<const BYTE*> Z55Records(const CMemFile& file)
{
    std::vector<const BYTE*> records;
    // A whole length word must remain before it is read, so a shorter tail ends the loop.
    for (std::size_t at = 0; at + 2 <= file.GetLength(); at += 2 + ReadBig16(file.GetData() + at))
        records.push_back(file.GetData() + at + 2);
    return records;
}

TEST(Group, Z55MembersComeFirstInMemberOrderAndTheGroupListsThoseThatWrote)
{
    auto bitmap = [](int x) {
        auto* shape = new CQVBitmap(RECT{0, 0, 2, 2}, R(x, 0, x + 10, 10), std::make_unique<CDib>(2, 2, 32));
        shape->UpdateExtents();
        return shape;
    };
    CQVBitmap* front = bitmap(0);
    CQVBitmap* nested = bitmap(40);
    auto* inner = new CQVGroupShape(nested); // one member that writes
    inner->UpdateExtents();
    auto group = Group({front, Box(0, 0, 5, 5), inner}); // the box writes nothing
    group->datum = P(3, 4);

    testsupport::CZ55TestOutput out;
    out.context.SetParentId(77);
    // The box is a member but writes no record, so the result is two bitmaps and two groups.
    EXPECT_EQ(group->WriteZ55(out.context), 4);
    EXPECT_EQ(out.context.GetParentId(), 77u);
    EXPECT_EQ(out.context.GetShapeCount(), 4);

    // Head first, each group after its members: front, nested, inner group, outer group.
    const std::vector<const BYTE*> records = Z55Records(out.file);
    ASSERT_EQ(records.size(), 4u);
    const std::uint32_t outerId = ReadBig32(records[3]);
    const std::uint32_t innerId = ReadBig32(records[2]);
    EXPECT_EQ(ReadBig32(records[0] + 6), outerId);
    EXPECT_EQ(ReadBig32(records[1] + 6), innerId);
    EXPECT_EQ(ReadBig32(records[2] + 6), outerId);
    EXPECT_EQ(ReadBig32(records[3] + 6), 77u);

    // In this format the fixed part is 44 bytes, with the count at offset 42 and the ids from 44.
    // The inner group lists one id and has length 48; the outer one lists two of its three members
    // and has length 52.
    const BYTE* g = records[2];
    EXPECT_EQ(ReadBig16(g - 2), 44u + 4);
    EXPECT_EQ(ReadBig16(g + 4), 0x8033u);
    EXPECT_EQ(ReadBig16(g + 42), 1u);
    EXPECT_EQ(ReadBig32(g + 44), ReadBig32(records[1]));

    g = records[3];
    EXPECT_EQ(ReadBig16(g - 2), 44u + 8);
    EXPECT_EQ(ReadBig16(g + 42), 2u);
    EXPECT_EQ(ReadBig32(g + 44), ReadBig32(records[0]));
    EXPECT_EQ(ReadBig32(g + 48), innerId);
    // The group keeps its own datum (y first).
    EXPECT_EQ(ReadBig32(g + 28), std::uint32_t(IntToFixed(4)));
    EXPECT_EQ(ReadBig32(g + 32), std::uint32_t(IntToFixed(3)));
}

TEST(Group, Z55GroupWithoutWrittenMembersWritesNothingAndHugeGroupsAreRefused)
{
    testsupport::CZ55TestOutput out;
    out.context.SetParentId(77);
    // Silence carries upwards: the inner group holds only a box and writes nothing, so the outer
    // one has no ids to list either.
    auto silent = Group({Box(0, 0, 5, 5), new CQVGroupShape(Box(10, 10, 20, 20))});
    EXPECT_EQ(silent->WriteZ55(out.context), 0);
    EXPECT_EQ(out.file.GetLength(), 0u);
    EXPECT_EQ(out.context.GetShapeCount(), 0);
    EXPECT_EQ(out.context.GetParentId(), 77u);

    // The most ids a 16-bit record length can hold is 16372: one more is refused before any
    // member writes.
    CQVGroupShape fits;
    for (int i = 0; i < 16372; ++i)
        fits.AddTail(new CTestShape);
    // 44 + 4 * 16372 = 65532 fits in the length word, so the group is accepted, and as no member
    // writes, the result is 0.
    EXPECT_EQ(fits.WriteZ55(out.context), 0);
    fits.AddTail(new CQVBitmap(RECT{0, 0, 2, 2}, R(0, 0, 10, 10), std::make_unique<CDib>(2, 2, 32)));
    // One more member would make 65536. The limit goes by the number of members, not of those that
    // write: only the bitmap would produce a record here. The empty file shows that it was not
    // reached.
    EXPECT_THROW(fits.WriteZ55(out.context), CQvdLimitException);
    EXPECT_EQ(out.file.GetLength(), 0u);
    EXPECT_EQ(out.context.GetParentId(), 77u);
}

std::vector<BYTE> Store(CQVGroupShape& group)
{
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    ar.WriteObject(&group);
    ar.Close();
    return {file.GetData(), file.GetData() + file.GetLength()};
}

// The caller owns the returned object. An archive exception from a refused record passes straight
// through to the test.
CObject* Load(std::vector<BYTE>& bytes)
{
    CMemFile file(bytes.data(), bytes.size());
    CArchive ar(&file, CArchive::load);
    return ar.ReadObject(RUNTIME_CLASS(CQVGroupShape));
}

TEST(Group, ArchiveRoundTripRefusesCyclesAndDuplicates)
{
    auto group = Group({Group({Box(0, 0, 10, 10)}).release(), Box(20, 0, 30, 10)});
    std::vector<BYTE> bytes = Store(*group);
    std::unique_ptr<CObject> copy(Load(bytes));
    auto* read = dynamic_cast<CQVGroupShape*>(copy.get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->CountShapes(), 4);
    EXPECT_EQ(*read->GetExtents(), *group->GetExtents());

    // A member twice: stored as an object and then a reference back to it.
    CTestFillShape* twice = Box(0, 0, 10, 10);
    CQVGroupShape duplicate;
    duplicate.AddTail(twice);
    duplicate.AddTail(twice);
    bytes = Store(duplicate);
    std::vector<CQVShape*> detached;
    // The group holds the same pointer twice and would delete it twice, so it is emptied first and
    // the box is deleted once by hand.
    duplicate.Ungroup(detached);
    delete twice;
    EXPECT_THROW(Load(bytes), CArchiveException);

    // A group inside itself, directly and through a nested group.
    CQVGroupShape self;
    self.AddTail(&self);
    bytes = Store(self);
    // Without this the group's destructor would find the group itself among its members.
    self.Ungroup(detached);
    EXPECT_THROW(Load(bytes), CArchiveException);

    CQVGroupShape outer;
    auto* inner = new CQVGroupShape(Box(0, 0, 1, 1));
    inner->AddTail(&outer);
    outer.AddTail(inner);
    bytes = Store(outer);
    // The list may still hold the box deleted above, and everything left in it is deleted below.
    detached.clear();
    inner->Ungroup(detached);
    // The outer group was added last and lives on the stack, so it must not be deleted with the
    // others. The inner group remains a member of it and goes with it.
    detached.pop_back(); // outer itself
    for (CQVShape* s : detached)
        delete s;
    EXPECT_THROW(Load(bytes), CArchiveException);
}

TEST(Group, PropagationGivesEachMemberItsOwnContext)
{
    class CRecordingShape : public CTestShape {
    public:
        void PropagateLinks(CLinkVertexContext* context) override
        {
            // Records how many shapes the context held on arrival and then adds this one. With a
            // shared context the second member would see 2 instead of 1; the initial 99 shows a
            // member that was not called at all.
            seen = context->shapes.size();
            context->shapes.push_back(this);
        }
        std::size_t seen = 99;
    };
    auto* a = new CRecordingShape;
    auto* b = new CRecordingShape;
    a->Build({P(0, 0), P(1, 1)});
    b->Build({P(2, 2), P(3, 3)});
    auto group = Group({a, b});
    CLinkVertexContext context(nullptr, nullptr);
    context.shapes.push_back(group.get());
    group->PropagateLinks(&context);
    EXPECT_EQ(a->seen, 1u);
    EXPECT_EQ(b->seen, 1u);

    CLinkVertexList list;
    CQVGroupShape shorter(new CTestShape);
    // The other group has one member against two here, so the members cannot be matched up and the
    // copy is refused.
    EXPECT_THROW(group->CopyLinks(list, &shorter), CInvalidArgException);
}

} // namespace

} // namespace qvGroupShapeTest
