#include "view/AppServices.h"

#include "shapes/QVGroupShape.h"
#include "shapes/QVLineShape.h"
#include "shapes/QVParallelLine.h"
#include "shapes/QVRectangle.h"

#include <gtest/gtest.h>

namespace {

TEST(PickedAttributes, AGroupMakesThePartsUnavailableAndASingleShapeGivesThemBack)
{
    CDefaultAppServices services;
    PickedAttributes& picked = services.GetPickedAttributes();
    EXPECT_EQ(picked.fill.kind, 1);
    EXPECT_EQ(picked.fill.value, 0x01000000);
    // The user chose not to apply the pen (Attribute Options).
    picked.applyPen = 0;

    CQVGroupShape group;
    group.SetInfo(0, "group info");
    services.CopyAttributes(group);
    EXPECT_EQ(picked.applyFill, -1);
    EXPECT_EQ(picked.applyPen, -2);
    EXPECT_EQ(picked.applyParallelFill, -1);
    EXPECT_EQ(picked.info[0], "group info");
    services.CopyAttributes(group); // a second group leaves them so
    EXPECT_EQ(picked.applyPen, -2);

    CQVLineShape line({0, 0}, {10 * kFixedOne, 0}, 0);
    line.pen.value = 0x01000005;
    services.CopyAttributes(line);
    EXPECT_EQ(picked.applyFill, -1) << "a line has no fill to give";
    EXPECT_EQ(picked.applyPen, 0);
    EXPECT_EQ(picked.applyParallelFill, -1) << "a plain line has no parallel fill to give";
    EXPECT_EQ(picked.pen.value, 0x01000005);
    EXPECT_EQ(picked.info[0], "");

    ParallelAttr band(2);
    band.fill.value = 7;
    CQVParallelLine parallel({0, 0}, {10 * kFixedOne, 0}, band);
    services.CopyAttributes(parallel);
    EXPECT_EQ(picked.applyParallelFill, 1);

    CQVRectangle filled(CQVRectangle::kCornered);
    filled.fill = FillModel(kAttrColor, 0x01000003);
    services.CopyAttributes(filled);
    EXPECT_EQ(picked.applyFill, 1);
    EXPECT_EQ(picked.fill.value, 0x01000003);
    EXPECT_EQ(picked.parallelFill.kind, 2);
    EXPECT_EQ(picked.parallelFill.value, 7);
}

} // namespace
