#include "DxfOutsideReaders.h"
#include "DxfReadSupport.h"

#include "exchange/DxfExtents.h"

#include <gtest/gtest.h>

#include <cmath>

namespace dxftest {

namespace {

void Add(std::vector<double>& out, const DxfPoint& p)
{
    out.insert(out.end(), {p.x, p.y, p.z});
}

} // namespace

std::vector<DumpRecord> Dump(const CDxfDatabase& db)
{
    std::vector<DumpRecord> records;
    for (const auto& entity : db.modelSpace) {
        const DxfEntity& e = *entity;
        DumpRecord r{e.typeName, e.layer, e.color, {}, {}};
        auto& n = r.numbers;
        if (const auto* line = DxfCast<DxfLine>(e)) {
            Add(n, line->start);
            Add(n, line->end);
        } else if (const auto* arc = DxfCast<DxfArc>(e)) {
            Add(n, arc->center);
            n.insert(n.end(), {arc->radius, arc->startAngle, arc->endAngle});
        } else if (const auto* circle = DxfCast<DxfCircle>(e)) {
            Add(n, circle->center);
            n.push_back(circle->radius);
        } else if (const auto* point = DxfCast<DxfPointEntity>(e)) {
            Add(n, point->position);
        } else if (const auto* text = DxfCast<DxfText>(e)) {
            r.text = text->text;
            Add(n, text->position);
            n.insert(n.end(), {text->height, text->rotation});
        } else if (e.kind == DxfKind::Polyline2d || e.kind == DxfKind::Polyline3d) {
            const auto& poly = static_cast<const DxfPolyline&>(e);
            n.push_back(poly.flags);
            for (const DxfVertex& v : poly.vertices) {
                Add(n, v.position);
                n.push_back(v.bulge);
            }
        } else if (e.kind == DxfKind::Solid || e.kind == DxfKind::Face || e.kind == DxfKind::Trace) {
            for (const DxfPoint& p : static_cast<const DxfFace&>(e).corners)
                Add(n, p);
        } else if (const auto* insert = DxfCast<DxfInsert>(e)) {
            r.text = insert->blockName;
            Add(n, insert->insertion);
            n.insert(n.end(), {insert->scaleX, insert->scaleY, insert->scaleZ, insert->rotation,
                               double(insert->columns), double(insert->rows), insert->columnSpacing,
                               insert->rowSpacing, double(insert->attributes.size())});
        } else if (const auto* ellipse = DxfCast<DxfEllipse>(e)) {
            Add(n, ellipse->center);
            Add(n, ellipse->majorAxis);
            n.insert(n.end(), {ellipse->ratio, ellipse->startParam, ellipse->endParam});
        } else if (const auto* lw = DxfCast<DxfLwPolyline>(e)) {
            n.push_back(lw->IsClosed() ? 1 : 0);
            for (const DxfLwVertex& v : lw->vertices)
                n.insert(n.end(), {v.x, v.y, v.startWidth, v.endWidth, v.bulge});
        }
        records.push_back(std::move(r));
    }
    return records;
}

namespace {

std::vector<double> Numbers(const std::string& field)
{
    std::vector<double> out;
    std::size_t at = 0;
    while (at < field.size()) {
        std::size_t used = 0;
        out.push_back(std::stod(field.substr(at), &used));
        at += used;
        while (at < field.size() && field[at] == ' ')
            ++at;
    }
    return out;
}

void ExpectSameDump(const std::vector<DumpRecord>& expected, const std::vector<DumpRecord>& actual,
                    const std::string& what)
{
    ASSERT_EQ(expected.size(), actual.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(what + ", entity " + std::to_string(i) + " " + expected[i].type);
        EXPECT_EQ(expected[i].type, actual[i].type);
        EXPECT_EQ(expected[i].layer, actual[i].layer);
        EXPECT_EQ(expected[i].color, actual[i].color);
        EXPECT_EQ(expected[i].text, actual[i].text);
        ASSERT_EQ(expected[i].numbers.size(), actual[i].numbers.size());
        for (std::size_t k = 0; k < expected[i].numbers.size(); ++k)
            EXPECT_NEAR(expected[i].numbers[k], actual[i].numbers[k], 1e-9) << "number " << k;
    }
}

const char* const kDrawingFixtures[] = {"drawing_r12.dxf",   "drawing_r12.bin.dxf",   "drawing_r2000.dxf",
                                        "drawing_r2000.bin.dxf", "drawing_r2018.dxf", "drawing_r2018.bin.dxf"};

TEST(DxfReaderTest, EveryVersionAsciiOrBinaryReadsAsTheSameDrawing)
{
    const auto reference = ReadBytes(FixtureBytes("drawing_r12.dxf"));
    const std::vector<DumpRecord> expected = Dump(*reference);
    ASSERT_EQ(expected.size(), 12u); // the paper-space line is not in model space
    EXPECT_EQ(expected[2].layer, "Café");
    for (const char* name : kDrawingFixtures) {
        const auto db = ReadBytes(FixtureBytes(name));
        ExpectSameDump(expected, Dump(*db), name);

        // Tables and blocks come through in every form too.
        ASSERT_GE(db->layers.size(), 5u) << name;
        EXPECT_EQ(db->layers[0].name, "0");
        const DxfLayer* off = db->FindLayer("Off");
        const DxfLayer* frozen = db->FindLayer("Frozen");
        ASSERT_TRUE(off != nullptr && frozen != nullptr) << name;
        EXPECT_TRUE(off->IsOff());
        EXPECT_FALSE(off->frozen);
        EXPECT_TRUE(frozen->frozen);
        EXPECT_FALSE(frozen->IsOff());
        EXPECT_NE(db->FindLayer("CAFÉ") == nullptr, db->FindLayer("café") == nullptr); // ASCII folding only
        const DxfBlock* door = db->FindBlock("door");
        ASSERT_NE(door, nullptr) << name;
        EXPECT_EQ(door->basePoint.x, 1);
        EXPECT_EQ(door->entities.size(), 3u);
        const auto* array = DxfCast<DxfInsert>(*db->modelSpace[11]);
        ASSERT_NE(array, nullptr);
        EXPECT_EQ(array->kind, DxfKind::MInsert) << "3 columns, 2 rows";
        const auto* single = DxfCast<DxfInsert>(*db->modelSpace[10]);
        EXPECT_EQ(single->kind, DxfKind::Insert);
        ASSERT_EQ(single->attributes.size(), 1u);
        EXPECT_EQ(single->attributes[0]->tag, "TAG");
        EXPECT_EQ(single->attributes[0]->text, "D1");
    }
}

TEST(DxfReaderTest, EzdxfReadsEachFixtureAsWeDo)
{
    for (const char* name : kDrawingFixtures) {
        std::string failure;
        const auto records = DumpWithEzdxf("entities", testsupport::DataPath(std::string("dxf/") + name), &failure);
        ASSERT_EQ(failure, "");
        std::vector<DumpRecord> expected;
        for (const auto& f : records) {
            ASSERT_GE(f.size(), 3u);
            expected.push_back({f[0], f[1], std::stoi(f[2]), f.size() > 3 ? f[3] : "",
                                f.size() > 4 ? Numbers(f[4]) : std::vector<double>{}});
        }
        ExpectSameDump(expected, Dump(*ReadBytes(FixtureBytes(name))), name);
    }
}

TEST(DxfReaderTest, ExtentsAgreeWithEzdxf)
{
    std::string failure;
    const auto records = DumpWithEzdxf("extents", testsupport::DataPath("dxf/extents_r2000.dxf"), &failure);
    ASSERT_EQ(failure, "");
    const auto db = ReadBytes(FixtureBytes("extents_r2000.dxf"));
    ASSERT_EQ(records.size(), db->modelSpace.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(records[i][0] + " " + std::to_string(i));
        const std::vector<double> box = Numbers(records[i][1]);
        const auto ours = DxfEntityExtents(*db, *db->modelSpace[i]);
        ASSERT_TRUE(ours.has_value());
        const double size = std::max(box[3] - box[0], box[4] - box[1]);
        const double got[6] = {ours->min.x, ours->min.y, ours->min.z, ours->max.x, ours->max.y, ours->max.z};
        for (int k = 0; k < 6; ++k)
            EXPECT_NEAR(box[k], got[k], 1e-6 * size) << k;
    }
}

} // namespace
} // namespace dxftest
