/*
 * Checks what copying attributes from a shape leaves in the services' one PickedAttributes object.
 * The shapes are copied in turn without a reset, so each expectation depends on the copies before
 * it: a group first, then a line, a parallel line and a filled rectangle.
 */
#include "view/AppServices.h"

#include "support/DrawingShapes.h"

#include <gtest/gtest.h>

using testsupport::NewGroup;
using testsupport::NewLine;
using testsupport::NewParallelLine;
using testsupport::NewRect;
using testsupport::OwnedShape;
using testsupport::SetShapeFill;
using testsupport::SetValueStrings;
using testsupport::ShapePen;

namespace {

TEST(PickedAttributes, AGroupMakesThePartsUnavailableAndASingleShapeGivesThemBack)
{
    CDefaultAppServices services;
    PickedAttributes& picked = services.GetPickedAttributes();
    EXPECT_EQ(picked.fill.kind, 1);
    EXPECT_EQ(picked.fill.value, 0x01000000);
    // The user chose not to apply the pen (Attribute Options).
    picked.applyPen = 0;

    const OwnedShape group(NewGroup({}));
    SetValueStrings(*group, {"group info"});
    services.CopyAttributes(*group);
    EXPECT_EQ(picked.applyFill, -1);
    // An unavailable part still remembers the user's choice: 1 becomes -1 and 0 becomes -2. The
    // line below turns the pen's -2 back into 0, and the rectangle turns the fill's -1 back into
    // 1.
    EXPECT_EQ(picked.applyPen, -2);
    EXPECT_EQ(picked.applyParallelFill, -1);
    EXPECT_EQ(picked.info[0], "group info");
    services.CopyAttributes(*group); // a second group leaves them so
    EXPECT_EQ(picked.applyPen, -2);

    const OwnedShape line(NewLine({0, 0}, {10 * kFixedOne, 0}));
    ShapePen(*line).value = 0x01000005;
    services.CopyAttributes(*line);
    EXPECT_EQ(picked.applyFill, -1) << "a line has no fill to give";
    EXPECT_EQ(picked.applyPen, 0);
    EXPECT_EQ(picked.applyParallelFill, -1) << "a plain line has no parallel fill to give";
    EXPECT_EQ(picked.pen.value, 0x01000005);
    EXPECT_EQ(picked.info[0], "");

    ParallelAttr band(2);
    band.fill.value = 7;
    const OwnedShape parallel(NewParallelLine({0, 0}, {10 * kFixedOne, 0}, band));
    services.CopyAttributes(*parallel);
    EXPECT_EQ(picked.applyParallelFill, 1);

    const OwnedShape filled(NewRect(0, 0, 0, 0));
    SetShapeFill(*filled, FillModel(kAttrColor, 0x01000003));
    services.CopyAttributes(*filled);
    EXPECT_EQ(picked.applyFill, 1);
    EXPECT_EQ(picked.fill.value, 0x01000003);
    // The rectangle brings no parallel fill, so the values taken from the parallel line are still
    // there.
    EXPECT_EQ(picked.parallelFill.kind, 2);
    EXPECT_EQ(picked.parallelFill.value, 7);
}

} // namespace
