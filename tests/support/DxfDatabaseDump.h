#pragma once

// A dump of a drawing read into the DXF reader's database, for comparing the same drawing read
// from two files (a DWG file and its DXF copy): the header values, the tables, the blocks and
// the entities as records of texts and numbers. Numbers compare within 1e-9 x max(1, |value|).

#include "exchange/DxfDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

struct DxfDumpRecord {
    std::string what; // "LAYER", "LINE", ...
    std::vector<std::string> texts;
    std::vector<double> numbers;
};

struct DxfDumpOptions {
    // A spline with fit points dumps them only: a DWG file stores either the fit data or the
    // knots and control points, while a DXF copy carries the computed knots beside the fit points.
    bool fitSplinesByFitPointsOnly = true;
    // Spline flags compared within this mask (the planar bit 8 is only computed for DXF).
    int splineFlagMask = 7;
};

// The kinds the dump compares field by field: the geometry, texts, references, dimensions,
// leaders, rays, and the placement of images, multi-lines and tolerances (the reported kinds are
// also counted by CountReportedKinds).
inline bool DxfIsComparedKind(DxfKind kind)
{
    switch (kind) {
    case DxfKind::Insert:
    case DxfKind::MInsert:
    case DxfKind::Text:
    case DxfKind::Attrib:
    case DxfKind::AttDef:
    case DxfKind::MText:
    case DxfKind::Dimension:
    case DxfKind::Leader:
    case DxfKind::Image:
    case DxfKind::Wipeout:
    case DxfKind::MLine:
    case DxfKind::Tolerance:
    case DxfKind::Ray:
    case DxfKind::XLine:
    case DxfKind::Line:
    case DxfKind::Point:
    case DxfKind::Circle:
    case DxfKind::Arc:
    case DxfKind::Ellipse:
    case DxfKind::Spline:
    case DxfKind::LwPolyline:
    case DxfKind::Polyline2d:
    case DxfKind::Polyline3d:
    case DxfKind::PolygonMesh:
    case DxfKind::PolyFaceMesh:
    case DxfKind::Trace:
    case DxfKind::Solid:
    case DxfKind::Face:
        return true;
    default:
        return false;
    }
}

namespace dumpdetail {
inline void Add(std::vector<double>& n, const DxfPoint& p)
{
    n.insert(n.end(), {p.x, p.y, p.z});
}
// Anonymous blocks ("*D12", "*U3") are numbered by each writer its own way: references compare
// by the prefix, the block itself through the entities that use it.
inline std::string BlockPrefix(std::string name)
{
    if (!name.empty() && name[0] == '*')
        while (!name.empty() && std::isdigit(static_cast<unsigned char>(name.back())))
            name.pop_back();
    return name;
}
} // namespace dumpdetail

inline DxfDumpRecord DumpEntity(const DxfEntity& e, const DxfDumpOptions& options = {})
{
    using dumpdetail::Add;
    DxfDumpRecord r{e.typeName, {e.layer, e.lineType}, {}};
    auto& n = r.numbers;
    n.insert(n.end(), {double(e.color), double(e.lineWeight), e.invisible ? 1.0 : 0.0, double(int(e.kind))});
    Add(n, e.extrusion);
    switch (e.kind) {
    case DxfKind::Line: {
        const auto& l = static_cast<const DxfLine&>(e);
        Add(n, l.start);
        Add(n, l.end);
        break;
    }
    case DxfKind::Point:
        Add(n, static_cast<const DxfPointEntity&>(e).position);
        break;
    case DxfKind::Circle:
    case DxfKind::Arc: {
        const auto& c = static_cast<const DxfCircle&>(e);
        Add(n, c.center);
        n.push_back(c.radius);
        if (e.kind == DxfKind::Arc)
            n.insert(n.end(),
                     {static_cast<const DxfArc&>(e).startAngle, static_cast<const DxfArc&>(e).endAngle});
        break;
    }
    case DxfKind::Ellipse: {
        const auto& el = static_cast<const DxfEllipse&>(e);
        Add(n, el.center);
        Add(n, el.majorAxis);
        n.insert(n.end(), {el.ratio, el.startParam, el.endParam});
        break;
    }
    case DxfKind::Spline: {
        const auto& s = static_cast<const DxfSpline&>(e);
        n.insert(n.end(), {double(s.flags & options.splineFlagMask), double(s.degree)});
        if (options.fitSplinesByFitPointsOnly && !s.fitPoints.empty()) {
            n.push_back(double(s.fitPoints.size()));
            for (const DxfPoint& p : s.fitPoints)
                Add(n, p);
            break;
        }
        n.push_back(double(s.knots.size()));
        n.insert(n.end(), s.knots.begin(), s.knots.end());
        n.push_back(double(s.controlPoints.size()));
        for (const DxfPoint& p : s.controlPoints)
            Add(n, p);
        n.push_back(double(s.weights.size()));
        n.insert(n.end(), s.weights.begin(), s.weights.end());
        break;
    }
    case DxfKind::LwPolyline: {
        const auto& p = static_cast<const DxfLwPolyline&>(e);
        n.insert(n.end(), {double(p.flags), p.constantWidth, p.elevation, double(p.vertices.size())});
        for (const DxfLwVertex& v : p.vertices)
            n.insert(n.end(), {v.x, v.y, v.startWidth, v.endWidth, v.bulge});
        break;
    }
    case DxfKind::Polyline2d:
    case DxfKind::Polyline3d:
    case DxfKind::PolygonMesh:
    case DxfKind::PolyFaceMesh: {
        const auto& p = static_cast<const DxfPolyline&>(e);
        n.insert(n.end(), {double(p.flags), double(p.curveType), p.elevation, p.defaultStartWidth,
                           p.defaultEndWidth, double(p.meshM), double(p.meshN), double(p.vertices.size())});
        for (const DxfVertex& v : p.vertices) {
            Add(n, v.position);
            n.insert(n.end(), {v.startWidth, v.endWidth, v.bulge, double(v.flags)});
            for (int index : v.faceIndices)
                n.push_back(index);
        }
        break;
    }
    case DxfKind::Trace:
    case DxfKind::Solid:
    case DxfKind::Face: {
        const auto& f = static_cast<const DxfFace&>(e);
        for (const DxfPoint& p : f.corners)
            Add(n, p);
        n.push_back(f.invisibleEdges);
        break;
    }
    case DxfKind::Text:
    case DxfKind::Attrib:
    case DxfKind::AttDef: {
        const auto& t = static_cast<const DxfText&>(e);
        r.texts.insert(r.texts.end(), {t.text, t.style, t.tag, t.prompt});
        Add(n, t.position);
        n.push_back(t.hasAlignPoint ? 1 : 0);
        if (t.hasAlignPoint)
            Add(n, t.alignPoint);
        n.insert(n.end(), {t.height, t.widthFactor, t.rotation, t.oblique, double(t.generation),
                           double(t.horizontal), double(t.vertical), double(t.attributeFlags)});
        break;
    }
    case DxfKind::MText: {
        const auto& m = static_cast<const DxfMText&>(e);
        r.texts.insert(r.texts.end(), {m.contents, m.style});
        Add(n, m.location);
        Add(n, m.xDirection);
        n.insert(n.end(), {m.height, m.referenceWidth, m.actualWidth, m.actualHeight, m.lineSpacing,
                           double(m.attachment), double(m.direction), m.definedHeight});
        break;
    }
    case DxfKind::Insert:
    case DxfKind::MInsert: {
        const auto& i = static_cast<const DxfInsert&>(e);
        r.texts.push_back(dumpdetail::BlockPrefix(i.blockName));
        Add(n, i.insertion);
        n.insert(n.end(), {i.scaleX, i.scaleY, i.scaleZ, i.rotation, double(i.columns), double(i.rows),
                           i.columnSpacing, i.rowSpacing, double(i.attributes.size())});
        break;
    }
    case DxfKind::Dimension: {
        const auto& d = static_cast<const DxfDimension&>(e);
        r.texts.insert(r.texts.end(), {dumpdetail::BlockPrefix(d.blockName), d.style, d.text});
        n.push_back(d.flags);
        Add(n, d.definition);
        Add(n, d.textMiddle);
        for (const DxfPoint& p : d.points)
            Add(n, p);
        n.insert(n.end(), {d.rotation, d.leaderLength});
        break;
    }
    case DxfKind::Image:
    case DxfKind::Wipeout:
    case DxfKind::MLine:
    case DxfKind::Tolerance:
    case DxfKind::Ray:
    case DxfKind::XLine: {
        // Images their placement, multi-lines their vertices, tolerances their insertion,
        // direction and text, rays and lines their base and direction.
        const auto& o = static_cast<const DxfOtherEntity&>(e);
        r.texts.push_back(o.text);
        n.push_back(o.closed ? 1.0 : 0.0);
        n.push_back(double(o.points.size()));
        for (const DxfPoint& p : o.points)
            Add(n, p);
        break;
    }
    case DxfKind::Leader: {
        const auto& l = static_cast<const DxfLeader&>(e);
        n.insert(n.end(), {l.arrowhead ? 1.0 : 0.0, double(l.pathType), l.hookLine ? 1.0 : 0.0,
                           l.hookOnX ? 1.0 : 0.0, l.textHeight, l.textWidth, double(l.vertices.size())});
        for (const DxfPoint& p : l.vertices)
            Add(n, p);
        Add(n, l.horizontalDirection);
        break;
    }
    default:
        break;
    }
    return r;
}

// The compared entities of a list, in order; a reference's attributes follow it.
inline std::vector<DxfDumpRecord> DumpEntities(const DxfEntityList& list, const DxfDumpOptions& options = {})
{
    std::vector<DxfDumpRecord> records;
    for (const auto& e : list) {
        if (!DxfIsComparedKind(e->kind))
            continue;
        records.push_back(DumpEntity(*e, options));
        if (const auto* insert = DxfCast<DxfInsert>(*e))
            for (const auto& attribute : insert->attributes)
                records.push_back(DumpEntity(*attribute, options));
    }
    return records;
}

// How many entities of each kind the dump does not compare a list holds, by the file's entity
// name.
inline std::map<std::string, int> CountReportedKinds(const DxfEntityList& list)
{
    std::map<std::string, int> counts;
    for (const auto& e : list)
        switch (e->kind) {
        case DxfKind::Ray:
        case DxfKind::XLine:
        case DxfKind::Region:
        case DxfKind::Hatch:
        case DxfKind::Image:
        case DxfKind::Wipeout:
        case DxfKind::Tolerance:
        case DxfKind::Solid3d:
        case DxfKind::OleFrame:
        case DxfKind::Body:
        case DxfKind::MLine:
            ++counts[e->typeName];
            break;
        default:
            break;
        }
    return counts;
}

inline std::vector<DxfDumpRecord> DumpTables(const CDxfDatabase& db)
{
    std::vector<DxfDumpRecord> records;
    records.push_back({"HEADER", {db.version, db.codePage}, {}});
    for (const DxfLayer& l : db.layers)
        records.push_back(
            {"LAYER",
             {l.name, l.lineType},
             {double(l.color), l.frozen ? 1.0 : 0.0, l.locked ? 1.0 : 0.0, double(l.lineWeight)}});
    for (const DxfLineType& t : db.lineTypes) {
        DxfDumpRecord r{"LTYPE", {t.name, t.description}, {t.patternLength, double(t.declaredDashes)}};
        r.numbers.insert(r.numbers.end(), t.dashes.begin(), t.dashes.end());
        records.push_back(std::move(r));
    }
    for (const DxfTextStyle& s : db.textStyles)
        records.push_back({"STYLE",
                           {s.name, s.fontFile, s.bigFontFile, s.typeface},
                           {double(s.flags & ~64), s.fixedHeight, s.widthFactor, s.oblique,
                            s.bold ? 1.0 : 0.0, s.italic ? 1.0 : 0.0}});
    return records;
}

inline std::vector<DxfDumpRecord> DumpBlocks(const CDxfDatabase& db, const DxfDumpOptions& options = {})
{
    std::vector<DxfDumpRecord> records;
    for (const auto& b : db.blocks) {
        DxfDumpRecord r{"BLOCK", {b->name, b->layer}, {double(b->flags & 31)}};
        dumpdetail::Add(r.numbers, b->basePoint);
        records.push_back(std::move(r));
        for (DxfDumpRecord& e : DumpEntities(b->entities, options))
            records.push_back(std::move(e));
    }
    return records;
}

inline std::string DescribeRecord(const DxfDumpRecord& r)
{
    std::string s = r.what;
    for (const std::string& t : r.texts)
        s += " '" + t + "'";
    for (double v : r.numbers)
        s += " " + std::to_string(v);
    return s;
}

// Fails the test for each record that differs (texts exactly, numbers within
// 1e-9 x max(1, |value|)); label names the comparison.
inline void ExpectSameRecords(const std::vector<DxfDumpRecord>& expected,
                              const std::vector<DxfDumpRecord>& actual, const std::string& label)
{
    EXPECT_EQ(expected.size(), actual.size()) << label;
    const std::size_t n = std::min(expected.size(), actual.size());
    int reported = 0;
    for (std::size_t i = 0; i < n && reported < 20; ++i) {
        const DxfDumpRecord& e = expected[i];
        const DxfDumpRecord& a = actual[i];
        bool same = e.what == a.what && e.texts == a.texts && e.numbers.size() == a.numbers.size();
        for (std::size_t k = 0; same && k < e.numbers.size(); ++k)
            same = std::fabs(e.numbers[k] - a.numbers[k]) <= 1e-9 * std::max(1.0, std::fabs(e.numbers[k]));
        if (!same) {
            ++reported;
            ADD_FAILURE() << label << " record " << i << "\n  expected: " << DescribeRecord(e)
                          << "\n  actual:   " << DescribeRecord(a);
        }
    }
}

} // namespace testsupport
