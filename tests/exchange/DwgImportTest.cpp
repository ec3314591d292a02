// A DWG drawing and its DXF copy imported through ImportDWG into new drawings give the same
// layers, the same shapes in each layer (class, pen, handles within one raw unit, group
// members) and the same warnings, up to what the two files legitimately hold differently.

#include "DxfImportSupport.h"

#include "document/Layer.h"
#include "shapes/QVGroupShape.h"
#include "shapes/QVShape.h"
#include "shapes/QVText.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

using namespace dxftest;

namespace {

struct ShapeRow {
    std::string kind;
    int textKind = -1; // text shapes: anchored (measured) or framed (sized by the file)
    std::string text;
    PenModel pen;
    std::vector<LongPoint> handles;
    std::vector<ShapeRow> members;
};

ShapeRow Describe(CQVShape& shape)
{
    ShapeRow row;
    row.kind = shape.GetRuntimeClass()->m_lpszClassName;
    if (const PenModel* pen = shape.GetPenModel())
        row.pen = *pen;
    for (int i = 0; i < shape.GetNumShapeHandles(); ++i) {
        LongPoint p;
        shape.GetShapeHandle(&p, i);
        row.handles.push_back(p);
    }
    if (const auto* text = dynamic_cast<const CQVText*>(&shape)) {
        row.textKind = text->kind;
        row.text = text->styledText.GetBytes();
    }
    if (auto* group = dynamic_cast<CQVGroupShape*>(&shape))
        for (CQVShape* member : group->GetMembers())
            row.members.push_back(Describe(*member));
    return row;
}

struct LayerRows {
    std::string name;
    bool hidden = false, greyed = false;
    std::vector<ShapeRow> shapes;
};

struct Imported {
    int result = 0;
    std::vector<LayerRows> layers;
    std::vector<std::string> warnings;
    std::vector<UINT> messages;
    std::vector<std::string> texts;
    std::vector<std::string> passwordsAsked;
};

// Answers the password prompt with answer (nullopt: Cancel) and records the drawings asked for.
class CPasswordAnswerer : public CImportUser {
public:
    explicit CPasswordAnswerer(std::optional<std::string> answer) : m_answer(std::move(answer)) {}
    std::optional<std::string> AskPassword(const std::string& drawingName) override
    {
        asked.push_back(drawingName);
        return m_answer;
    }
    std::vector<std::string> asked;

private:
    std::optional<std::string> m_answer;
};

Imported Import(const std::string& name, CImportUser&& user = CImportUser())
{
    auto doc = NewImportDocument(user);
    doc->GetLayer(0).m_scaleIndex = 12; // 1/4" = 1': the sample fits the page limit
    Imported out;
    const std::filesystem::path path = std::filesystem::path(name).is_absolute()
                                           ? std::filesystem::path(name)
                                           : testsupport::DataPath("dwg/" + name);
    out.result = doc->ImportDWG(path.string(), 12, false);
    for (int i = 0; i < doc->GetLayerCount(); ++i) {
        CLayer& layer = doc->GetLayer(i);
        LayerRows rows{layer.m_name, layer.m_hidden, layer.m_greyed, {}};
        for (CQVShape* s : layer.m_shapes)
            rows.shapes.push_back(Describe(*s));
        out.layers.push_back(std::move(rows));
    }
    out.warnings = user.warnings;
    out.messages = user.messages;
    out.texts = user.texts;
    if (auto* answerer = dynamic_cast<CPasswordAnswerer*>(&user))
        out.passwordsAsked = answerer->asked;
    return out;
}

// Multi-line texts: the DWG file stores their extents, which size the text's frame; the DXF copy
// leaves them out, so its texts are measured (docs/dwg/rulings.md). Such a text compares by its
// bytes and pen, not its frame.
bool IsTextSizedByStoredExtents(const ShapeRow& fromDxf, const ShapeRow& fromDwg)
{
    return fromDxf.textKind == CQVText::kAnchor && fromDwg.textKind == CQVText::kFrame;
}

int g_sizedTexts = 0;

void ExpectSameShape(const ShapeRow& expected, const ShapeRow& actual, const std::string& where,
                     bool withWidth = true)
{
    EXPECT_EQ(expected.kind, actual.kind) << where;
    EXPECT_EQ(expected.text, actual.text) << where;
    EXPECT_EQ(expected.pen.kind, actual.pen.kind) << where;
    EXPECT_EQ(expected.pen.value, actual.pen.value) << where;
    EXPECT_EQ(expected.pen.style, actual.pen.style) << where;
    if (withWidth)
        EXPECT_EQ(expected.pen.widthCode, actual.pen.widthCode) << where;
    EXPECT_EQ(expected.pen.endMarks, actual.pen.endMarks) << where;
    if (IsTextSizedByStoredExtents(expected, actual)) {
        ++g_sizedTexts;
        return;
    }
    EXPECT_EQ(expected.textKind, actual.textKind) << where;
    ASSERT_EQ(expected.handles.size(), actual.handles.size()) << where;
    for (std::size_t i = 0; i < expected.handles.size(); ++i) {
        EXPECT_LE(std::abs(expected.handles[i].x - actual.handles[i].x), 1) << where << " handle " << i;
        EXPECT_LE(std::abs(expected.handles[i].y - actual.handles[i].y), 1) << where << " handle " << i;
    }
    ASSERT_EQ(expected.members.size(), actual.members.size()) << where;
    for (std::size_t i = 0; i < expected.members.size(); ++i)
        ExpectSameShape(expected.members[i], actual.members[i], where + " member " + std::to_string(i),
                        withWidth);
}

// The leader of the DXF copy carries its hook line as a vertex and a flag the DWG file does not
// store (docs/dwg/rulings.md): its group of lines has one line more, drawn otherwise. It is the
// one group whose member count may differ, and by one.
bool IsTheLeaderWithItsHook(const ShapeRow& fromDxf, const ShapeRow& fromDwg)
{
    return fromDxf.kind == "CQVGroupShape" && fromDwg.kind == "CQVGroupShape" &&
           fromDxf.members.size() == fromDwg.members.size() + 1;
}

// Compares two imports layer by layer; r14 allows what an R14 file cannot hold: its names in
// capitals with " " and "@" as "_", and no line weights (pens of the default width).
void ExpectSameImport(const Imported& dxf, const Imported& dwg, bool r14)
{
    g_sizedTexts = 0;
    EXPECT_EQ(dxf.result, 1);
    EXPECT_EQ(dwg.result, 1);
    EXPECT_EQ(dxf.warnings, dwg.warnings);
    ASSERT_EQ(dxf.layers.size(), dwg.layers.size());
    int leaders = 0;
    std::size_t shapes = 0;
    for (std::size_t l = 0; l < dxf.layers.size(); ++l) {
        const LayerRows& a = dxf.layers[l];
        std::string name = a.name;
        if (r14)
            for (char& c : name)
                c = c == ' ' || c == '@' ? '_'
                                         : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // The layers are in name order: capitals may order them otherwise.
        const auto found = std::find_if(dwg.layers.begin(), dwg.layers.end(),
                                        [&](const LayerRows& layer) { return layer.name == name; });
        ASSERT_NE(found, dwg.layers.end()) << name;
        const LayerRows& b = *found;
        if (!r14)
            EXPECT_EQ(&b, &dwg.layers[l]);
        EXPECT_EQ(a.hidden, b.hidden) << a.name;
        EXPECT_EQ(a.greyed, b.greyed) << a.name;
        ASSERT_EQ(a.shapes.size(), b.shapes.size()) << a.name;
        shapes += a.shapes.size();
        for (std::size_t i = 0; i < a.shapes.size(); ++i) {
            if (IsTheLeaderWithItsHook(a.shapes[i], b.shapes[i])) {
                ++leaders;
                continue;
            }
            ExpectSameShape(a.shapes[i], b.shapes[i],
                            a.name + " shape " + std::to_string(i) + " " + a.shapes[i].kind, !r14);
        }
    }
    EXPECT_EQ(leaders, 1);
    EXPECT_GT(shapes, 60u);
    // The five multi-line texts of model space and the cells of the two tables.
    EXPECT_GT(g_sizedTexts, 5);
}

TEST(DwgImportTest, R2000DrawingImportsAsItsDxfCopy)
{
    ExpectSameImport(Import("sample_AC1015_ascii.dxf"), Import("sample_AC1015.dwg"), false);
}

// Whether some shape, or a member of a group, shows the text.
bool ShowsText(const std::vector<ShapeRow>& shapes, const std::string& text)
{
    return std::any_of(shapes.begin(), shapes.end(),
                       [&](const ShapeRow& row) { return row.text == text || ShowsText(row.members, text); });
}

TEST(DwgImportTest, R2004DrawingImportsAsItsDxfCopy)
{
    // The DXF copy writes the line breaks of its multi-line texts as "^J".
    ExpectSameImport(Import("sample_AC1018_ascii.dxf"), Import("sample_AC1018.dwg"), false);
}

// From R2013 a spline drawn through fit points keeps only those (a curve through them), where
// the DXF copy holds the control points its writer computed (a Bezier curve): both run between
// the same end points; the rest compares as for R2004.
void ExpectFitSplineBetweenTheSameEnds(Imported& fromDxf, Imported& fromDwg)
{
    for (std::size_t l = 0; l < fromDwg.layers.size() && l < fromDxf.layers.size(); ++l) {
        std::vector<ShapeRow>& dwgShapes = fromDwg.layers[l].shapes;
        std::vector<ShapeRow>& dxfShapes = fromDxf.layers[l].shapes;
        for (std::size_t i = 0; i < dwgShapes.size() && i < dxfShapes.size(); ++i) {
            if (dwgShapes[i].kind != "CQVCubicShape" || dxfShapes[i].kind != "CQVBezierShape")
                continue;
            const ShapeRow& a = dxfShapes[i];
            const ShapeRow& b = dwgShapes[i];
            ASSERT_GE(a.handles.size(), 2u);
            ASSERT_GE(b.handles.size(), 2u);
            EXPECT_LE(std::abs(a.handles.front().x - b.handles.front().x), 1);
            EXPECT_LE(std::abs(a.handles.front().y - b.handles.front().y), 1);
            EXPECT_LE(std::abs(a.handles.back().x - b.handles.back().x), 1);
            EXPECT_LE(std::abs(a.handles.back().y - b.handles.back().y), 1);
            dwgShapes[i] = dxfShapes[i];
        }
    }
}

TEST(DwgImportTest, R2007ToR2018DrawingsImportAsTheirDxfCopies)
{
    for (const char* mark : {"AC1021", "AC1024", "AC1027", "AC1032"}) {
        SCOPED_TRACE(mark);
        Imported dwg = Import(std::string("sample_") + mark + ".dwg");
        Imported dxf = Import(std::string("sample_") + mark + "_ascii.dxf");
        if (std::string(mark) >= "AC1027")
            ExpectFitSplineBetweenTheSameEnds(dxf, dwg);
        ExpectSameImport(dxf, dwg, false);
        // The multi-line attribute: from R2018 its text is only in its embedded paragraph text.
        for (const Imported* imported : {&dxf, &dwg}) {
            bool shown = false;
            for (const LayerRows& layer : imported->layers)
                shown = shown || ShowsText(layer.shapes, "my multi line text for the attrrib");
            EXPECT_TRUE(shown) << (imported == &dxf ? "DXF" : "DWG");
        }
    }
    // An empty R2018 drawing opens as a drawing without shapes.
    const Imported empty = Import("empty_AC1032.dwg");
    EXPECT_EQ(empty.result, 1);
    EXPECT_TRUE(empty.messages.empty());
    for (const LayerRows& layer : empty.layers)
        EXPECT_TRUE(layer.shapes.empty()) << layer.name;
}

// The security flags of the R2004 and R2007 samples patched (they lie outside every check sum):
// encrypted data asks for the password once, then refuses the drawing; signed only reads as usual.
TEST(DwgImportTest, ProtectedDrawingsAskForThePasswordThenAreRefused)
{
    for (const char* name : {"sample_AC1018.dwg", "sample_AC1021.dwg"}) {
        SCOPED_TRACE(name);
        testsupport::TempDir dir;
        const std::vector<unsigned char> sample =
            testsupport::ReadFileBytes(testsupport::DataPath(std::string("dwg/") + name));
        auto patched = [&](std::uint8_t flags) {
            std::vector<unsigned char> bytes = sample;
            bytes[0x18] = flags;
            const std::string path = (dir / ("flags" + std::to_string(flags) + ".dwg")).string();
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
            return path;
        };
        const std::string encrypted = patched(0x01);

        const Imported cancelled = Import(encrypted, CPasswordAnswerer(std::nullopt));
        EXPECT_EQ(cancelled.result, -1);
        EXPECT_TRUE(cancelled.messages.empty());
        EXPECT_EQ(cancelled.passwordsAsked, std::vector<std::string>{encrypted});

        const Imported refused = Import(encrypted, CPasswordAnswerer("secret"));
        EXPECT_EQ(refused.result, 0);
        EXPECT_EQ(refused.messages, std::vector<UINT>{0});
        EXPECT_EQ(refused.texts,
                  std::vector<std::string>{"This drawing is protected by a password. Protected drawings "
                                           "cannot be opened in this version."});
        EXPECT_EQ(refused.passwordsAsked.size(), 1u);
        EXPECT_EQ(refused.layers.size(), 1u); // the new drawing's own layer, nothing imported
        EXPECT_TRUE(refused.layers[0].shapes.empty());

        const Imported properties = Import(patched(0x02), CPasswordAnswerer(std::nullopt));
        EXPECT_EQ(properties.result, -1);

        const Imported signedOnly = Import(patched(0x10 | 0x20), CPasswordAnswerer("secret"));
        EXPECT_EQ(signedOnly.result, 1);
        EXPECT_TRUE(signedOnly.passwordsAsked.empty());
    }
}

TEST(DwgImportTest, R14DrawingImportsAsTheDxfCopyUpToWhatR14CannotHold)
{
    ExpectSameImport(Import("sample_AC1015_ascii.dxf"), Import("sample_AC1014.dwg"), true);
}

} // namespace
