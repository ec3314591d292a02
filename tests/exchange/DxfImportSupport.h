#pragma once

// Helpers of the DXF import tests: drawings in DXF text, imported into new documents through
// the translator or through CZandrelDoc::ImportDWG, with a scripted answerer.

#include "DxfReadSupport.h"
#include "DxfTestSupport.h"

#include "document/Layer.h"
#include "exchange/OpenDWGio.h"
#include "geometry/drawing/DrawContext.h"
#include "geometry/drawing/TextLayout.h"
#include "shapes/QVText.h"
#include "shapes/attributes/StyledText.h"

#include <cstdio>
#include <deque>
#include <fstream>

namespace dxftest {

using Groups = std::vector<std::pair<int, std::string>>;

// Records the import's warnings and answers them from a script (Continue when it runs out).
class CImportUser : public CRecordedUser {
public:
    UnsupportedObjectAnswer AskUnsupportedObject(const std::string& message) override
    {
        warnings.push_back(message);
        if (answers.empty())
            return UnsupportedObjectAnswer::Continue;
        const UnsupportedObjectAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::deque<UnsupportedObjectAnswer> answers;
    std::vector<std::string> warnings;
};

struct LayerRow {
    std::string name;
    int color = 7;
    int flags = 0; // 1 frozen
    std::string lineType = "CONTINUOUS";
    int lineWeight = -3;
};

struct LineTypeRow {
    std::string name;
    double patternLength = 0;
    std::vector<double> dashes;
};

// A whole DXF file: the line types and layers, then the entities.
inline std::string DrawingFile(const std::vector<LayerRow>& layers, const Groups& entities,
                               const std::vector<LineTypeRow>& lineTypes = {})
{
    Groups g = {{0, "SECTION"}, {2, "TABLES"}, {0, "TABLE"}, {2, "LTYPE"}};
    for (const LineTypeRow& lt : lineTypes) {
        g.insert(g.end(), {{0, "LTYPE"},
                           {2, lt.name},
                           {70, "0"},
                           {3, ""},
                           {72, "65"},
                           {73, std::to_string(lt.dashes.size())},
                           {40, std::to_string(lt.patternLength)}});
        for (double d : lt.dashes)
            g.push_back({49, std::to_string(d)});
    }
    g.insert(g.end(), {{0, "ENDTAB"}, {0, "TABLE"}, {2, "LAYER"}});
    for (const LayerRow& l : layers)
        g.insert(g.end(), {{0, "LAYER"},
                           {2, l.name},
                           {70, std::to_string(l.flags)},
                           {62, std::to_string(l.color)},
                           {6, l.lineType},
                           {370, std::to_string(l.lineWeight)}});
    g.insert(g.end(), {{0, "ENDTAB"}, {0, "ENDSEC"}, {0, "SECTION"}, {2, "ENTITIES"}});
    g.insert(g.end(), entities.begin(), entities.end());
    g.insert(g.end(), {{0, "ENDSEC"}, {0, "EOF"}});
    return DxfFrom(g);
}

inline Groups Line(double x1, double y1, double x2, double y2, const std::string& layer = "0",
                   Groups extra = {})
{
    Groups g = {{0, "LINE"}, {8, layer}};
    g.insert(g.end(), extra.begin(), extra.end());
    g.insert(g.end(), {{10, std::to_string(x1)},
                       {20, std::to_string(y1)},
                       {11, std::to_string(x2)},
                       {21, std::to_string(y2)}});
    return g;
}

inline Groups Join(std::initializer_list<Groups> parts)
{
    Groups all;
    for (const Groups& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// A new drawing in English units at 1 : 1, so that at 12 units per foot one unit is 72 points.
inline std::unique_ptr<CZandrelDoc> NewImportDocument(CRecordedUser& user)
{
    auto doc = NewDocument(user);
    doc->m_unitsCode = 0x4404; // inches
    doc->m_englishUnits = true;
    doc->GetLayer(0).m_scaleIndex = CScaleTable::kEnglishOneToOne;
    return doc;
}

// The text imported through ImportDWG from a file.
inline int ImportText(CZandrelDoc& doc, const std::string& text, double units = 12, bool perMetre = false)
{
    testsupport::TempDir dir;
    const std::string path = (dir / "drawing.dxf").string();
    std::ofstream(path, std::ios::binary) << text;
    return doc.ImportDWG(path, units, perMetre);
}

// The translator run over the text's database, as an import does after reading.
struct Translated {
    std::unique_ptr<CDxfDatabase> db;
    COpenDWGio translator;
};
inline std::unique_ptr<Translated> Translate(CZandrelDoc& doc, const std::string& text, double units = 12,
                                             bool perMetre = false)
{
    auto t = std::make_unique<Translated>();
    t->db = ReadBytes(text);
    t->translator.SetDocument(&doc);
    t->translator.SetUnits(units, perMetre);
    t->translator.ConvertDatabase(*t->db);
    return t;
}

// Every shape of every layer, layer 0 first, each layer front to back.
inline std::vector<CQVShape*> AllShapes(const CZandrelDoc& doc)
{
    std::vector<CQVShape*> shapes;
    for (int i = 0; i < doc.GetLayerCount(); ++i)
        for (CQVShape* s : doc.GetLayer(i).m_shapes)
            shapes.push_back(s);
    return shapes;
}

// The shape's handle i. A template, so that only the tests that call it need the shape classes.
template <class Shape> LongPoint Handle(const Shape& shape, int i)
{
    LongPoint p;
    shape.GetShapeHandle(&p, i);
    return p;
}

// The lines of a text as the drawing lays them out: a framed text wraps inside its frame's
// margins, an anchored one breaks only at its line feeds.
inline std::vector<std::string> TextLines(const CQVText& text)
{
    LongPoint box[4];
    for (int i = 0; i < 4; ++i)
        box[i] = Handle(text, i);
    const CTextLayout layout(text.styledText, text.textParams, text.kind != CQVText::kFrame,
                             CDrawContext::TextBoxWrapWidth(box));
    std::vector<std::string> lines;
    const std::string& bytes = text.styledText.GetBytes();
    for (const CTextLayout::Line& l : layout.Lines()) {
        const int end = l.next == -1 ? int(bytes.size()) : l.next;
        std::string line = bytes.substr(std::size_t(l.start), std::size_t(end - l.start));
        while (!line.empty() && (line.back() == '\n' || line.back() == ' '))
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Whether every line holds whole words of the text: its words in order, none cut in two.
inline bool LinesKeepWordsWhole(const std::vector<std::string>& lines, const std::string& text)
{
    auto words = [](const std::string& s) {
        std::vector<std::string> out;
        std::string word;
        for (char c : s + ' ')
            if (c == ' ' || c == '\n' || c == '\t') {
                if (!word.empty())
                    out.push_back(word);
                word.clear();
            } else {
                word += c;
            }
        return out;
    };
    std::vector<std::string> fromLines;
    for (const std::string& line : lines)
        for (const std::string& w : words(line))
            fromLines.push_back(w);
    return fromLines == words(text);
}

// The font texts are typed in by the tests that write them: DejaVu Sans of 12 points.
inline LOGFONTA TypingFont()
{
    LOGFONTA font{};
    font.lfHeight = -16;
    std::snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s", "DejaVu Sans");
    return font;
}

} // namespace dxftest
