#pragma once

// Drawings with text styles and blocks for the import tests of texts, block references and
// dimensions.

#include "DxfImportSupport.h"

#include "shapes/QVGroupShape.h"

#include <algorithm>

namespace dxftest {

struct StyleRow {
    std::string name;
    std::string fontFile;
    std::string typeface; // the writing program's extended data, with its flags
    long flags = 0;
};

struct BlockRow {
    std::string name;
    double baseX = 0, baseY = 0;
    Groups entities;
};

inline std::string Num(double v)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// A whole file: layers, text styles, blocks, then the entities.
inline std::string Drawing(const std::vector<LayerRow>& layers, const std::vector<StyleRow>& styles,
                           const std::vector<BlockRow>& blocks, const Groups& entities)
{
    Groups g = {{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LAYER"}};
    for (const LayerRow& l : layers)
        g.insert(g.end(), {{0, "LAYER"},
                           {2, l.name},
                           {70, std::to_string(l.flags)},
                           {62, std::to_string(l.color)},
                           {6, l.lineType},
                           {370, std::to_string(l.lineWeight)}});
    g.insert(g.end(), {{0, "ENDTAB"}, {0, "TABLE"}, {2, "STYLE"}});
    for (const StyleRow& s : styles) {
        g.insert(g.end(), {{0, "STYLE"}, {2, s.name}, {70, "0"}, {40, "0"}, {41, "1"}, {3, s.fontFile}});
        if (!s.typeface.empty())
            g.insert(g.end(), {{1001, "ACAD"}, {1000, s.typeface}, {1071, std::to_string(s.flags)}});
    }
    g.insert(g.end(), {{0, "ENDTAB"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "BLOCKS"}});
    for (const BlockRow& b : blocks) {
        g.insert(g.end(),
                 {{0, "BLOCK"}, {8, "0"}, {2, b.name}, {70, "0"}, {10, Num(b.baseX)}, {20, Num(b.baseY)}});
        g.insert(g.end(), b.entities.begin(), b.entities.end());
        g.insert(g.end(), {{0, "ENDBLK"}, {8, "0"}});
    }
    g.insert(g.end(), {{0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}});
    g.insert(g.end(), entities.begin(), entities.end());
    g.insert(g.end(), {{0, "ENDSEC"}, {0, "EOF"}});
    return DxfFrom(g);
}

inline Groups Insert(const std::string& block, double x, double y, const std::string& layer = "0",
                     Groups extra = {})
{
    Groups g = {{0, "INSERT"}, {8, layer}, {2, block}, {10, Num(x)}, {20, Num(y)}};
    g.insert(g.end(), extra.begin(), extra.end());
    return g;
}

// The shapes of a layer, in file order (the import puts each new one in front).
inline std::vector<CQVShape*> FileOrder(const CZandrelDoc& doc, int layer = 0)
{
    std::vector<CQVShape*> shapes(doc.GetLayer(layer).m_shapes.begin(), doc.GetLayer(layer).m_shapes.end());
    std::reverse(shapes.begin(), shapes.end());
    return shapes;
}

// The members of a group, from the first made to the last; none for another shape.
inline std::vector<CQVShape*> Members(CQVShape* group)
{
    const auto* g = dynamic_cast<CQVGroupShape*>(group);
    if (g == nullptr)
        return {};
    const std::deque<CQVShape*>& members = g->GetMembers();
    return {members.rbegin(), members.rend()};
}

} // namespace dxftest
