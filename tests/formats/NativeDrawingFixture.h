/*
 * Builds one drawing with many kinds of content and offers the checks that tests of the native
 * formats run on it. Drawing fills a new document in its constructor; a test saves it, has
 * ReadBackTwice load and save it again, and compares the result with ExpectSameShapes and
 * ExpectSameStructure. Both comparisons rely on the layer order and literal values set in Drawing,
 * so a change there must be made here too. OpenDamagedCopies takes the same kind of load function
 * and feeds it broken files. The caller supplies loading and saving, so the code is not tied to
 * one format.
 */
#pragma once

// A drawing with a shape of every class, groups, meta-polygons, links, reports, saved views and
// patterns, for the round trips of the native drawing files, and the comparisons they share.

#include "Z55TestSupport.h"

#include "geometry/PackedDIB.h"
#include "platform/Exception.h"
#include "platform/images/Dib.h"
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

#include <gtest/gtest.h>

#include <cstring>

namespace z55test {

// The picture depends only on the arguments, so two calls with the same ones give the same pixels;
// the seed sets images of equal size apart.
inline std::unique_ptr<CDib> MakeImage(int width, int height, int bits, std::uint32_t seed)
{
    BITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = WORD(bits);
    std::vector<RGBQUAD> colours;
    // Only images of up to 8 bits have a colour table, with 2 to the power of bits entries. The
    // casts to BYTE let the components wrap at 256.
    if (bits <= 8)
        for (int i = 0; i < (1 << bits); ++i)
            colours.push_back(RGBQUAD{BYTE(i * 37 + seed), BYTE(i * 11), BYTE(255 - i), 0});
    auto image = CDib::Create(header, nullptr, colours);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->SetPixel(
                x, y, (std::uint32_t(x * 7 + y * 13) + seed) & (bits >= 32 ? 0xFFFFFF : (1u << bits) - 1));
    return image;
}

inline LOGFONTA Font(LONG height, const char* face, BYTE charSet)
{
    LOGFONTA font{};
    font.lfHeight = height;
    font.lfWeight = 400;
    font.lfCharSet = charSet;
    // The name and its terminator must fit the 32 characters of lfFaceName; the copy does not
    // check this.
    std::strcpy(font.lfFaceName, face);
    return font;
}

// Returning the same pointer with its own type lets a shape be finished inside the call that adds
// it or passes it to a group.
template <class Shape> Shape* Finish(Shape* shape)
{
    shape->UpdateExtents();
    return shape;
}

// The points go to handles 0, 1, 2 and so on, so the list must match the number of handles the
// shape was made with. The extents are worked out once, after the last handle is in place.
inline void SetHandles(CQVShape& shape, std::initializer_list<LongPoint> points)
{
    int i = 0;
    for (const LongPoint& p : points)
        shape.SetShapeHandle(i++, p);
    shape.UpdateExtents();
}

// Every shape class, a group, a meta-polygon, links between shapes, two more layers (one
// empty, one hidden), a report, saved views, a gradient fill, a user pattern whose slot differs
// from its fill-list index, and pattern bitmaps that a pen and a fill own.
struct Drawing {
    std::unique_ptr<CZandrelDoc> doc = NewDocument();
    // An index into m_fillList, not the number of the pattern's slot.
    int userPatternEntry = -1;
    // Both shapes belong to layer 0 of doc, so these pointers are good only while the shapes stay
    // there.
    CQVShape* linkedA = nullptr;
    CQVShape* linkedB = nullptr;

    Drawing()
    {
        CZandrelDoc& d = *doc;
        // A user pattern in slot 71 whose fill-list entry comes after the built-in ones.
        d.GetPatternSlots()[71] = CPackedDIB(MakeImage(8, 8, 32, 5)->ToPacked());
        d.SetPatternCount(72);
        d.UpdatePatternHash(71);
        CPackedItem item(CPackedItem::kPattern);
        EXPECT_TRUE(item.SetIndex(d, 71));
        d.m_fillList.push_back(std::move(item));
        userPatternEntry = int(d.m_fillList.size()) - 1;
        // If the two numbers were equal, a format that mixed up slot and list index would still
        // pass.
        EXPECT_NE(userPatternEntry, 71);

        CLayer& layer = d.GetLayer(0);
        layer.m_name = "Shapes";
        // Each shape goes in at index 0, so the one added last is at the front and a search from
        // the front meets it first.
        auto add = [&](CQVShape* shape) {
            layer.InsertShape(0, shape);
            return shape;
        };

        auto* line = new CQVLineShape(P(10, 10), P(100, 40), 0);
        line->pen.value = RGB(1, 2, 3); // not in the palette
        line->pen.widthCode = 3;
        line->pen.endMarks = 0x12;
        // Fields 0 and 3 are set and those between are left alone, so information that moved to
        // another field would be noticed.
        line->SetInfo(0, "Bolt");
        line->SetInfo(3, "M8");
        line->locked = true;
        linkedA = add(Finish(line));

        // Four polygons cover the kinds 0 to 3, two open and two closed. The second argument is
        // the vertex count and has to match the points given to SetHandles.
        auto* open = new CQVPolygonShape(0, 3, false);
        SetHandles(*open, {P(100, 40), P(150, 60), P(170, 20)});
        linkedB = add(open);
        auto* closed = new CQVPolygonShape(1, 4, true);
        SetHandles(*closed, {P(200, 200), P(260, 200), P(260, 240), P(200, 240)});
        closed->fill = FillModel(kAttrFillIndex, 72); // a gradient of the fill list
        add(closed);
        auto* smooth = new CQVPolygonShape(2, 4, true);
        SetHandles(*smooth, {P(300, 300), P(360, 310), P(350, 370), P(290, 350)});
        // The fill names the list entry, which is why the index was saved above.
        smooth->fill = FillModel(kAttrFillIndex, userPatternEntry);
        add(smooth);
        auto* smoothOpen = new CQVPolygonShape(3, 5, false);
        SetHandles(*smoothOpen, {P(10, 400), P(40, 420), P(70, 400), P(100, 430), P(130, 400)});
        add(smoothOpen);
        auto* bezier = new CQVBezierShape(4);
        SetHandles(*bezier, {P(20, 500), P(40, 460), P(80, 540), P(100, 500)});
        add(bezier);
        auto* cubic = new CQVCubicShape(4, true);
        SetHandles(*cubic, {P(400, 20), P(450, 40), P(440, 90), P(390, 70)});
        add(cubic);

        auto* rect = new CQVRectangle(0);
        SetHandles(*rect, {P(500, 10), P(560, 10), P(560, 50), P(500, 50)});
        // The opacity is set along with the colour and before the bitmap; the comparison later
        // expects the same opacity on the fill read back.
        rect->fill = FillModel(kAttrColor, kPaletteRef | 9);
        rect->fill.opacity = 100;
        auto pattern = MakeImage(8, 8, 1, 0);
        rect->fill.SetBitmap(std::move(pattern)); // a fill that owns its pattern
        add(rect);
        auto* square = new CQVRectangle(1);
        SetHandles(*square, {P(500, 100), P(540, 100), P(540, 140), P(500, 140)});
        square->pen.SetBitmap(MakeImage(16, 8, 32, 9)); // a pen that owns a colour pattern
        add(square);
        auto* rounded = new CQVRndRectangle();
        SetHandles(*rounded, {P(600, 10), P(680, 10), P(680, 60), P(600, 60)});
        // The two radii differ so that swapping them would show up.
        rounded->radii = LongPoint{IntToFixed(8), IntToFixed(6)};
        add(rounded);
        auto* ellipse = new CQVEllipse(0);
        SetHandles(*ellipse, {P(600, 100), P(680, 100), P(680, 140), P(600, 140)});
        add(ellipse);
        for (std::int32_t kind : {0, 1, 2}) {
            auto* circle = new CQVCircle(kind);
            // Kind 2 is set by three points and the others by two. The 100 * kind moves the circle
            // of kind 1 to the right of kind 0.
            if (kind == 2)
                SetHandles(*circle, {P(700, 200), P(740, 240), P(700, 280)});
            else
                SetHandles(*circle, {P(700 + 100 * kind, 100), P(740 + 100 * kind, 100)});
            add(circle);
        }
        auto* radial = new CQVArcShape(0);
        SetHandles(*radial, {P(100, 700), P(150, 700), P(100, 750)});
        add(radial);
        auto* threePoint = new CQVArcShape(2);
        SetHandles(*threePoint, {P(200, 700), P(240, 740), P(280, 700)});
        add(threePoint);
        // This kind of arc has four handles, the two others have three.
        auto* elliptical = new CQVArcShape(1);
        SetHandles(*elliptical, {P(400, 700), P(460, 700), P(400, 730), P(460, 730)});
        add(elliptical);

        auto* text = new CQVText(0);
        text->textParams.font = Font(-16, "DejaVu Sans", 0);
        for (char c : std::string("Two\nfonts"))
            text->styledText.AppendChar(BYTE(c), {RGB(10, 20, 30), Font(-16, "DejaVu Sans", 0)});
        // The second run differs in colour, height, face and character set (161 is Greek), so
        // losing the change of style at byte 9 cannot go unnoticed.
        for (char c : std::string(" here"))
            text->styledText.AppendChar(BYTE(c), {RGB(200, 0, 0), Font(-24, "DejaVu Serif", 161)});
        SetHandles(*text, {P(20, 800), P(220, 800), P(220, 860), P(20, 860)});
        add(text);

        // The source rectangle covers the whole 6 by 4 image, and the target is 60 by 40, so the
        // picture is drawn at ten times its pixel size.
        auto* bitmap = new CQVBitmap(
            RECT{0, 0, 6, 4}, LongRect{IntToFixed(300), IntToFixed(800), IntToFixed(360), IntToFixed(840)},
            MakeImage(6, 4, 8, 3));
        add(Finish(bitmap));

        ParallelAttr wall(kAttrColor);
        wall.width = IntToFixed(6);
        add(Finish(new CQVParallelLine(P(500, 500), P(600, 520), wall)));
        auto* walls = new CQVParallelPolygon(3, false, wall);
        SetHandles(*walls, {P(500, 600), P(600, 600), P(600, 700)});
        add(walls);

        // The members are given to the group alone and not to the layer, so the layer gains one
        // shape, not three.
        auto* member1 = Finish(new CQVLineShape(P(800, 10), P(850, 10), 0));
        auto* member2 = Finish(new CQVLineShape(P(800, 20), P(850, 30), 0));
        add(new CQVGroupShape(std::vector<CQVShape*>{member1, member2}));

        auto* meta = new CQVMetaPolyShape();
        const auto side = Finish(new CQVLineShape(P(900, 100), P(1000, 100), 0));
        const auto back = Finish(new CQVLineShape(P(1000, 100), P(900, 150), 0));
        // Appending takes the edges but not the shape, so the two lines are deleted here and the
        // meta-polygon must not depend on them afterwards. Its extents are updated last, once both
        // edges are in.
        EXPECT_TRUE(meta->AppendShapeEdges(side));
        EXPECT_TRUE(meta->AppendShapeEdges(back));
        delete side;
        delete back;
        add(Finish(meta));

        // The line's end and the open polygon's first vertex move together.
        layer.m_links.AddTail(1, linkedA, 1, true);
        layer.m_links.AddTail(1, linkedB, 0, true);
        // The next free key has to lie above the key 1 just used, or a new link would join this
        // pair.
        layer.m_nextLinkKey = 2;

        // ExpectSameShapes looks for the empty layer at index 1 and the hidden one at index 2, so
        // the order of these two calls matters.
        CLayer* empty = d.AddLayer();
        empty->m_name = "Empty";
        CLayer* hidden = d.AddLayer();
        hidden->m_name = "Hidden";
        hidden->m_hidden = true;
        hidden->InsertShape(0, Finish(new CQVLineShape(P(1, 1), P(2, 2), 0)));
        d.SetActiveLayer(0);

        auto report = std::make_unique<CQVReport>(false);
        report->title = "Parts list";
        // The report has six columns, and the cells, styles and criteria of its rows have six
        // entries to match.
        report->columnWidths = {90, 60, 60, 40, 40, 100};
        report->font = Font(-16, "DejaVu Sans", 0);
        auto textRow = std::make_unique<CQVReportRow>();
        textRow->kind = CQVReportRow::kText;
        // The note ends in the single byte E9, which is not valid UTF-8, so the text must come
        // through as plain bytes or be converted both ways.
        textRow->cells = {"Name", "Qty", "", "", "", "Note \xe9"};
        textRow->styles = {0, 1, 2, 0, 0, 1};
        report->rows.push_back(std::move(textRow));
        auto criteria = std::make_unique<CQVReportRow>();
        criteria->kind = CQVReportRow::kCriteria;
        criteria->criteria = {1, 2, 3, 0, 0, 128};
        report->rows.push_back(std::move(criteria));
        auto function = std::make_unique<CQVReportRow>();
        function->kind = CQVReportRow::kFunction;
        function->functionCode = 10;
        function->cells = {"Total", "", "", "", "", ""};
        report->rows.push_back(std::move(function));
        d.m_reports.push_back(std::move(report));

        // View 0 has zeros in its numeric fields. View 1 gets 100, -20, 1 and 3, so a lost field
        // or sign shows there, and this is the view compared later.
        for (int i = 0; i < 2; ++i) {
            auto view = std::make_unique<CSavedView>();
            view->name = i == 0 ? "Whole sheet" : "Detail";
            view->x = 100 * i;
            view->y = -20 * i;
            view->zoomCode = i;
            view->shortcut = 3 * i;
            d.m_savedViews.push_back(std::move(view));
        }
    }
};

// The search starts at the front of the layer and returns the first match, which for a Drawing is
// the shape added last. The cast also accepts classes derived from Shape. The result is null if
// there is none, and still belongs to the layer.
template <class Shape> const Shape* Find(const CLayer& layer)
{
    for (const CQVShape* shape : layer.m_shapes)
        if (const auto* found = dynamic_cast<const Shape*>(shape))
            return found;
    return nullptr;
}

inline bool SamePixels(const CDib* a, const CDib* b)
{
    // Two missing images count as equal, one missing image does not.
    if (a == nullptr || b == nullptr)
        return a == b;
    if (a->Width() != b->Width() || a->Height() != b->Height())
        return false;
    for (LONG y = 0; y < a->Height(); ++y)
        for (LONG x = 0; x < a->Width(); ++x) {
            // Resolved colours are compared and not raw pixel values, so images with another bit
            // depth or colour table order are equal if they look the same. The reserved byte is
            // ignored.
            const RGBQUAD p = a->GetPixelColor(x, y), q = b->GetPixelColor(x, y);
            if (p.rgbRed != q.rgbRed || p.rgbGreen != q.rgbGreen || p.rgbBlue != q.rgbBlue)
                return false;
        }
    return true;
}

inline void ExpectSameHandles(const CQVShape& a, const CQVShape& b)
{
    // A fatal check ends only this function. The caller goes on with its next comparison, and the
    // loop never asks for a handle that one of the shapes lacks.
    ASSERT_EQ(a.GetNumShapeHandles(), b.GetNumShapeHandles());
    for (int i = 0; i < a.GetNumShapeHandles(); ++i) {
        LongPoint p, q;
        a.GetShapeHandle(&p, i);
        b.GetShapeHandle(&q, i);
        // Arcs and ellipses are stored through angles and radii.
        EXPECT_NEAR(p.x, q.x, 0x200) << "handle " << i;
        EXPECT_NEAR(p.y, q.y, 0x200) << "handle " << i;
    }
}

// The file read back, saved again, read and saved once more: the last two files are the same.
// Returns the drawing of the first read.
template <class Load, class Save>
std::unique_ptr<CZandrelDoc> ReadBackTwice(const Bytes& first, Load load, Save save)
{
    // The first file is not compared with the second, because angles and radii may round on the
    // first pass. From then on saving must be stable. The checks here do not stop the function, so
    // the caller gets a drawing even after a failure.
    auto read = NewDocument();
    EXPECT_TRUE(load(*read, first));
    const Bytes second = save(*read);
    auto again = NewDocument();
    EXPECT_TRUE(load(*again, second));
    const Bytes third = save(*again);
    EXPECT_EQ(third.size(), second.size());
    // With both ends given, the search stops at the shorter file. A third file that is merely a
    // shortened second one passes the check below, and only the size comparison reports it.
    const auto differ = std::mismatch(third.begin(), third.end(), second.begin(), second.end());
    EXPECT_EQ(differ.first, third.end()) << "first difference at " << (differ.first - third.begin());
    return read;
}

// Layers and shapes read back: names, classes, locks, information, pens and handles; with
// allAttributes also pen kinds, owned pattern bitmaps and fills.
inline void ExpectSameShapes(const CZandrelDoc& doc, const CZandrelDoc& read, bool allAttributes)
{
    ASSERT_EQ(read.GetLayerCount(), doc.GetLayerCount());
    // Layers 1 and 2 are fixed here, so doc has to be the document of a Drawing.
    EXPECT_TRUE(read.GetLayer(1).m_shapes.empty());
    EXPECT_TRUE(read.GetLayer(2).m_hidden);
    for (int l = 0; l < doc.GetLayerCount(); ++l) {
        const CLayer& a = doc.GetLayer(l);
        const CLayer& b = read.GetLayer(l);
        EXPECT_EQ(b.m_name, a.m_name);
        ASSERT_EQ(b.m_shapes.size(), a.m_shapes.size()) << "layer " << l;
        for (std::size_t s = 0; s < a.m_shapes.size(); ++s) {
            const CQVShape& x = *a.m_shapes[s];
            const CQVShape& y = *b.m_shapes[s];
            // The class name is added to failures in this round of the loop, including those from
            // ExpectSameHandles, which would otherwise show only a handle number.
            SCOPED_TRACE(x.GetRuntimeClass()->m_lpszClassName);
            ASSERT_EQ(x.GetRuntimeClass(), y.GetRuntimeClass());
            EXPECT_EQ(y.locked, x.locked);
            EXPECT_EQ(y.GetInfo(), x.GetInfo());
            EXPECT_EQ(y.pen.widthCode, x.pen.widthCode);
            EXPECT_EQ(y.pen.endMarks, x.pen.endMarks);
            // A colour may be kept as a palette reference or as RGB, and the two files may choose
            // differently, so what counts is the colour it resolves to in its own document.
            if (x.pen.kind == kAttrColor) {
                EXPECT_EQ(ResolvedColor(read, y.pen.value), ResolvedColor(doc, x.pen.value));
            }
            // A group has no handle comparison here; ExpectSameStructure looks at its members
            // instead.
            if (dynamic_cast<const CQVGroupShape*>(&x) == nullptr) {
                ExpectSameHandles(x, y);
            }
            if (!allAttributes)
                continue;
            EXPECT_EQ(y.pen.kind, x.pen.kind);
            if (x.pen.kind == kAttrBitmap) {
                EXPECT_TRUE(SamePixels(y.pen.bitmap.get(), x.pen.bitmap.get()));
            }
            // GetFillModel is not const, so the cast is needed even though nothing is changed. It
            // gives null for a shape without a fill, which is then passed over.
            if (const FillModel* fx = const_cast<CQVShape&>(x).GetFillModel()) {
                const FillModel* fy = const_cast<CQVShape&>(y).GetFillModel();
                ASSERT_NE(fy, nullptr);
                EXPECT_EQ(fy->kind, fx->kind);
                EXPECT_EQ(fy->opacity, fx->opacity);
                // The raw list index must survive, which is what the user pattern tests with its
                // slot and index that differ.
                if (fx->kind == kAttrFillIndex) {
                    EXPECT_EQ(fy->value, fx->value);
                }
                if (fx->kind == kAttrBitmap) {
                    EXPECT_TRUE(SamePixels(fy->bitmap.get(), fx->bitmap.get()));
                }
            }
        }
    }
}

// What both formats keep of the drawing beyond its shapes' fields: the group's members in
// order, the text's characters and fonts, the links, the report, the saved views, the dash
// styles and the meta-polygon's outline.
inline void ExpectSameStructure(const Drawing& drawing, const CZandrelDoc& read)
{
    const CZandrelDoc& doc = *drawing.doc;
    const auto* group = Find<CQVGroupShape>(read.GetLayer(0));
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetMembers().size(), 2u);
    LongPoint start;
    // The first member starts at (800, 10) and the second at (800, 20), so reversed members would
    // fail here.
    group->GetMembers()[0]->GetShapeHandle(&start, 0);
    EXPECT_EQ(start, P(800, 10));

    const CQVText* text = Find<CQVText>(read.GetLayer(0));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->styledText.GetBytes(), "Two\nfonts here");
    // The last character belongs to the second run, so its face and character set show that the
    // runs were not merged.
    CStyledTextStyle last;
    text->styledText.GetStyleAt(text->styledText.GetLength() - 1, last);
    EXPECT_STREQ(last.font.lfFaceName, "DejaVu Serif");
    EXPECT_EQ(last.font.lfCharSet, 161);

    // The links tie the same shapes.
    const CLayer& layer = read.GetLayer(0);
    ASSERT_EQ(layer.m_links.GetCount(), 2);
    // Pointers differ between the two documents, so the shape's position in the original layer is
    // used to find its counterpart. This also needs the links to keep their order.
    EXPECT_EQ(layer.m_links[0].shape, layer.m_shapes[std::size_t(doc.GetLayer(0).FindShape(drawing.linkedA))]);
    EXPECT_EQ(layer.m_links[1].shape, layer.m_shapes[std::size_t(doc.GetLayer(0).FindShape(drawing.linkedB))]);

    ASSERT_EQ(read.m_reports.size(), 1u);
    EXPECT_EQ(read.m_reports[0]->title, "Parts list");
    // Row 1 is the criteria row; the text row is 0 and the function row 2.
    EXPECT_EQ(read.m_reports[0]->rows[1]->criteria, doc.m_reports[0]->rows[1]->criteria);
    ASSERT_EQ(read.m_savedViews.size(), 2u);
    EXPECT_EQ(*read.m_savedViews[1], *doc.m_savedViews[1]);
    EXPECT_EQ(read.m_dashStyles, doc.m_dashStyles);

    const auto* meta = Find<CQVMetaPolyShape>(read.GetLayer(0));
    ASSERT_NE(meta, nullptr);
    // Each of the two lines put into the meta-polygon contributed one edge.
    EXPECT_EQ(meta->GetEdges().size(), 2u);
}

// Damaged copies of a file opened into one drawing: cut at every truncateStep-th length, then
// every flipStep-th byte changed (all its bits or one, by turns). Each must fail cleanly (a
// refusal or a CException) or open, never crash.
template <class Load>
void OpenDamagedCopies(const Bytes& file, Load load, std::size_t truncateStep, std::size_t flipStep)
{
    // Since the same target is used again, each copy is opened over whatever the one before left
    // behind, and a half-finished load must leave a drawing that can be loaded into again.
    auto target = NewDocument();
    auto open = [&](Bytes bytes) {
        try {
            load(*target, std::move(bytes));
        } catch (const CException&) {
            // A clean failure.
        }
    };
    // The first copy is the empty file. Both steps must be greater than zero, or these loops would
    // never end.
    for (std::size_t length = 0; length < file.size(); length += truncateStep)
        open(Bytes(file.begin(), file.begin() + std::ptrdiff_t(length)));
    // The mask 0x7F changes all bits but the highest. Because n counts the rounds and not the
    // bytes, the five masks take turns whatever flipStep is, and the sixth copy uses 0xFF again.
    const std::uint8_t masks[] = {0xFF, 0x01, 0x80, 0x10, 0x7F};
    for (std::size_t i = 0, n = 0; i < file.size(); i += flipStep, ++n) {
        // Damage starts from a fresh copy each time, so a file has exactly one changed byte and a
        // failure can be traced to it.
        Bytes damaged = file;
        damaged[i] ^= masks[n % std::size(masks)];
        open(std::move(damaged));
    }
}

} // namespace z55test
