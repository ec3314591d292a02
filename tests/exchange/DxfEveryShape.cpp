/*
 * Builds one drawing that tests can hand to a DXF writer, laid out as a grid so that no two groups
 * of shapes share a place. The first layer gets a row per pen and a column per shape variant, the
 * second a column per end mark, and the third single samples with no pen set here. Shapes are made
 * on the heap, given their points and pen, then appended to their layer.
 */
#include "DxfEveryShape.h"

#include "document/Layer.h"
#include "shapes/QVArcShape.h"
#include "shapes/QVBezierShape.h"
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

#include <cstdio>

namespace dxftest {

using testsupport::Pen;
using testsupport::Placed;

std::unique_ptr<CZandrelDoc> EveryKindOfShape(CRecordedUser& user)
{
    auto doc = NewDocument(user);
    // This reference and the one to the second layer are held across later AddLayer calls, so the
    // document must keep its layers at fixed addresses.
    CLayer& shapes = doc->GetLayer(0);
    shapes.m_name = "Shapes";
    CLayer& marks = *doc->AddLayer();
    marks.m_name = "Marks";
    CLayer& other = *doc->AddLayer();
    other.m_name = "Texts/groups";
    other.m_greyed = true;
    // Inserting at the current size appends, so a layer's list keeps the order of creation.
    auto add = [](CLayer& layer, CQVShape* shape) { layer.InsertShape(int(layer.m_shapes.size()), shape); };

    const PenModel pens[] = {
        Pen(1, 0x10),   // solid
        Pen(1, 0x13),   // dashed
        Pen(6, 0x10),   // wide
        Pen(6, 0x00),   // inside border
        Pen(6, 0x25),   // outside border, dashed
        Pen(129, 0x10), // hairline
    };
    double y = 0;
    for (const PenModel& pen : pens) {
        // The extents are computed after the pen is set, so whatever they take from the pen
        // belongs to this row.
        auto shape = [&](CQVShape* s) {
            s->SetPenModel(pen);
            s->UpdateExtents();
            add(shapes, s);
        };
        // Shifts a point down to the current row: in the third row y is 140, so at(60, 30) gives
        // (60, 170).
        auto at = [&](double x, double dy) { return P(x, y + dy); };
        shape(new CQVLineShape(at(0, 0), at(60, 30), 0));
        shape(new CQVLineShape(at(70, 0), at(130, 0), 0));
        // The second constructor argument has to match the number of points placed, here 3.
        shape(Placed(new CQVPolygonShape(0, 3, false), {at(140, 0), at(170, 40), at(200, 10)}));
        shape(Placed(new CQVPolygonShape(1, 4, true), {at(210, 0), at(260, 0), at(260, 40), at(210, 40)}));
        shape(Placed(new CQVPolygonShape(2, 4, true), {at(270, 0), at(320, 10), at(310, 50), at(280, 40)}));
        shape(Placed(new CQVBezierShape(4), {at(330, 20), at(350, -10), at(380, 50), at(400, 20)}));
        shape(Placed(new CQVCubicShape(4, true), {at(410, 0), at(450, 10), at(440, 50), at(400, 40)}));
        shape(Placed(new CQVRectangle(0), {at(460, 0), at(510, 0), at(510, 40), at(460, 40)}));
        shape(Placed(new CQVRndRectangle(), {at(520, 0), at(580, 0), at(580, 40), at(520, 40)}));
        shape(Placed(new CQVEllipse(0), {at(590, 0), at(650, 0), at(650, 40), at(590, 40)}));
        shape(Placed(new CQVCircle(0), {at(680, 20), at(700, 20)}));
        // Three points on the circle itself, each 20 from (710, 20), where the form above takes a
        // centre and one point.
        shape(Placed(new CQVCircle(2), {at(710, 0), at(730, 20), at(710, 40)}));
        shape(Placed(new CQVArcShape(0), {at(750, 20), at(780, 20), at(750, 50)}));
        shape(Placed(new CQVArcShape(2), {at(790, 20), at(810, 40), at(830, 20)}));
        // This form takes the corners of a box row by row, not around the outline as the
        // rectangles do.
        shape(Placed(new CQVArcShape(1), {at(840, 0), at(900, 0), at(840, 30), at(900, 30)}));
        // Points in a row reach from -10 to 50, so a step of 70 leaves a gap of 10.
        y += 70;
    }
    // Each kind of end mark at both ends, thin and wide, and on an open polygon and an arc.
    for (int kind = 1; kind < 16; ++kind) {
        for (const BYTE width : {BYTE(1), BYTE(4)}) {
            // The low and high four bits each hold one end's mark, so kind 5 gives 0x55; 15 is the
            // largest that fits.
            const PenModel pen = Pen(width, 0x10, BYTE(kind | kind << 4));
            // Width 1 puts the line at 530 and width 4 at 620, below the pen rows, which end at
            // 400.
            const double x = kind * 60, top = 500 + width * 30;
            auto* line = new CQVLineShape(P(x, top), P(x + 40, top + 20), 0);
            line->SetPenModel(pen);
            line->UpdateExtents();
            add(marks, line);
        }
        auto* open = Placed(new CQVPolygonShape(0, 3, false),
                            {P(kind * 60, 700), P(kind * 60 + 20, 740), P(kind * 60 + 40, 700)});
        open->SetPenModel(Pen(2, 0x10, BYTE(kind | kind << 4)));
        add(marks, open);
        auto* arc =
            Placed(new CQVArcShape(0), {P(kind * 60, 800), P(kind * 60 + 30, 800), P(kind * 60, 830)});
        arc->SetPenModel(Pen(2, 0x10, BYTE(kind | kind << 4)));
        add(marks, arc);
    }

    // The literal is split after \xDF because a hex escape takes in every hex digit that follows,
    // and the "e" would become part of it.
    for (const char* words : {"Plan of the ground floor", "Stra\xDF"
                                                          "e 12\xB0\nsecond line"}) {
        auto* text = new CQVText(0);
        LOGFONTA font{};
        font.lfHeight = -16;
        std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", "DejaVu Sans");
        text->textParams.font = font;
        // Each character carries its own colour and font. The cast keeps bytes above 0x7F, such as
        // 0xDF, from turning negative where char is signed.
        for (const char* c = words; *c != 0; ++c)
            text->styledText.AppendChar(BYTE(*c), {RGB(200, 0, 0), font});
        // The layer is empty only for the first text, so the boxes span 900 to 940 and 960 to
        // 1000.
        const double top = other.m_shapes.empty() ? 900 : 960;
        add(other, Placed(text, {P(20, top), P(320, top), P(320, top + 40), P(20, top + 40)}));
    }
    auto* member1 = new CQVLineShape(P(400, 900), P(450, 900), 0);
    auto* member2 = Placed(new CQVCircle(0), {P(480, 920), P(500, 920)});
    member1->UpdateExtents();
    // The members go only into the group; adding them to the layer too would list them twice.
    add(other, new CQVGroupShape(std::vector<CQVShape*>{member1, member2}));
    ParallelAttr wall(kAttrColor);
    wall.width = IntToFixed(6);
    auto* line = new CQVParallelLine(P(550, 900), P(650, 920), wall);
    line->UpdateExtents();
    add(other, line);
    add(other, Placed(new CQVParallelPolygon(3, false, wall), {P(700, 900), P(800, 900), P(800, 980)}));
    auto* meta = new CQVMetaPolyShape();
    // These two lines only lend their edges: they stay owned here and are destroyed on return. The
    // second starts at (950, 900), where the first ends, so the edges join.
    const auto side = std::make_unique<CQVLineShape>(P(850, 900), P(950, 900), 0);
    const auto back = std::make_unique<CQVLineShape>(P(950, 900), P(850, 950), 0);
    EXPECT_TRUE(meta->AppendShapeEdges(side.get()));
    EXPECT_TRUE(meta->AppendShapeEdges(back.get()));
    meta->UpdateExtents();
    add(other, meta);
    doc->SetActiveLayer(2);
    return doc;
}

} // namespace dxftest
