// A DWG drawing and its DXF copy imported through ImportDWG into new drawings give the same
// layers, the same shapes in each layer (class, pen, handles within one raw unit, group
// members) and the same warnings, up to what the two files legitimately hold differently.

#include "DxfImportSupport.h"
#include "support/DrawingShapes.h"

#include "document/Layer.h"
#include "exchange/DwgUnitsChoice.h"
#include "exchange/DxfReader.h"
#include "exchange/dwg/DwgReader.h"
#include "platform/files/File.h"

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
    std::vector<std::string> lines; // texts: as the drawing lays them out
    PenModel pen;
    std::vector<LongPoint> handles;
    std::vector<ShapeRow> members;
};

ShapeRow Describe(const CQVShape& shape)
{
    ShapeRow row;
    if (const auto* text = dynamic_cast<const CQVText*>(&shape))
        row.lines = TextLines(*text);
    row.kind = testsupport::ShapeClassName(shape);
    row.pen = testsupport::ShapePen(shape);
    row.handles = testsupport::ShapeHandles(shape);
    row.textKind = testsupport::TextKind(shape);
    row.text = testsupport::TextBytes(shape).value_or("");
    for (const CQVShape* member : testsupport::GroupMembers(shape))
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
    return out;
}

void ExpectSameShape(const ShapeRow& expected, const ShapeRow& actual, const std::string& where,
                     bool withWidth = true)
{
    EXPECT_EQ(expected.kind, actual.kind) << where;
    EXPECT_EQ(expected.text, actual.text) << where;
    EXPECT_EQ(expected.lines, actual.lines) << where;
    EXPECT_EQ(expected.pen.kind, actual.pen.kind) << where;
    EXPECT_EQ(expected.pen.value, actual.pen.value) << where;
    EXPECT_EQ(expected.pen.style, actual.pen.style) << where;
    if (withWidth) {
        EXPECT_EQ(expected.pen.widthCode, actual.pen.widthCode) << where;
    }
    EXPECT_EQ(expected.pen.endMarks, actual.pen.endMarks) << where;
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

bool HasTextContaining(const std::vector<ShapeRow>& rows, const std::string& part)
{
    return std::any_of(rows.begin(), rows.end(), [&](const ShapeRow& row) {
        return row.text.find(part) != std::string::npos || HasTextContaining(row.members, part);
    });
}

bool HasTextContaining(const Imported& imported, const std::string& part)
{
    return std::any_of(imported.layers.begin(), imported.layers.end(),
                       [&](const LayerRows& layer) { return HasTextContaining(layer.shapes, part); });
}

// The leader of the DXF copy carries its hook line as a vertex and a flag the DWG file does not
// store (docs/dwg/rulings.md): its group of lines has one line more, drawn otherwise. It is the
// one group whose member count may differ, and by one.
bool IsTheLeaderWithItsHook(const ShapeRow& fromDxf, const ShapeRow& fromDwg)
{
    return fromDxf.kind == "CQVGroupShape" && fromDwg.kind == "CQVGroupShape" &&
           fromDxf.members.size() == fromDwg.members.size() + 1;
}

void ExpectWordsKeptWhole(const std::vector<ShapeRow>& rows)
{
    for (const ShapeRow& row : rows) {
        if (row.textKind == CQVText::kFrame) {
            EXPECT_TRUE(LinesKeepWordsWhole(row.lines, row.text)) << ::testing::PrintToString(row.lines);
        }
        ExpectWordsKeptWhole(row.members);
    }
}

// Compares two imports layer by layer; r14 allows what an R14 file cannot hold: its names in
// capitals with " " and "@" as "_", and no line weights (pens of the default width).
void ExpectSameImport(const Imported& dxf, const Imported& dwg, bool r14)
{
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
        if (!r14) {
            EXPECT_EQ(&b, &dwg.layers[l]);
        }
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
    // Every text wrapped in its frame breaks its lines between words, never inside one.
    for (const Imported* imported : {&dxf, &dwg})
        for (const LayerRows& layer : imported->layers)
            ExpectWordsKeptWhole(layer.shapes);
    // Texts of each kind the drawing holds: a multi-line annotation of width 0, an attribute, a
    // multi-line text wrapped at its width.
    for (const Imported* imported : {&dxf, &dwg})
        for (const char* text : {"Sample annotation", "Insert entity", "this is a really long Mtext"})
            EXPECT_TRUE(HasTextContaining(*imported, text)) << text;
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

// The R2018 sample and its DXF copy hold kinds the import leaves out (19 of their model space's
// entities among them): each is named once, in the order met, by both.
TEST(DwgImportTest, TheKindsLeftOutOfTheR2018SampleAreEachNamedOnce)
{
    for (const char* name : {"sample_AC1032.dwg", "sample_AC1032_ascii.dxf"}) {
        SCOPED_TRACE(name);
        const Imported imported = Import(name);
        EXPECT_EQ(imported.result, 1);
        std::vector<std::string> kinds;
        for (const std::string& warning : imported.warnings) {
            const std::size_t end = warning.find(" has been read");
            // After its article, "A " or "An ".
            const std::size_t start = warning.find(' ') + 1;
            kinds.push_back(end == std::string::npos ? warning : warning.substr(start, end - start));
        }
        for (const char* kind : {"mesh", "hatch", "multi-leader", "shape object", "underlay", "3D solid", "region",
                                 "BMP image", "multi-line", "tolerance", "ray", "construction line"})
            EXPECT_EQ(std::count(kinds.begin(), kinds.end(), kind), 1) << kind;
    }
}

// The security flags of the R2004 and R2007 samples patched (they lie outside every check sum):
// encrypted data or properties refuse the drawing at once, with a message that says why and
// no password asked (it could not be used); signed only reads as usual.
TEST(DwgImportTest, ProtectedDrawingsAreRefusedWithoutAPasswordPrompt)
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
        for (const std::uint8_t flags : {0x01, 0x02, 0x03}) {
            CImportUser user;
            auto doc = NewImportDocument(user);
            try {
                doc->ImportDWG(patched(flags), 12, false);
                ADD_FAILURE() << "a protected drawing was not refused, flags " << int(flags);
            } catch (const CException& e) {
                EXPECT_EQ(e.GetErrorMessage(), "This drawing is protected by a password. Protected drawings "
                                               "cannot be opened in this version.");
            }
            EXPECT_TRUE(user.messages.empty()) << "the open reports it, once";
            ASSERT_EQ(doc->GetLayerCount(), 1); // the new drawing's own layer, nothing imported
            EXPECT_TRUE(doc->GetLayer(0).m_shapes.empty());
        }

        const Imported signedOnly = Import(patched(0x10 | 0x20));
        EXPECT_EQ(signedOnly.result, 1);
    }
}

TEST(DwgImportTest, R14DrawingImportsAsTheDxfCopyUpToWhatR14CannotHold)
{
    ExpectSameImport(Import("sample_AC1015_ascii.dxf"), Import("sample_AC1014.dwg"), true);
}

} // namespace

// The units dialog proposes the unit a DWG's header names, as it does its DXF copy's; the
// header's unit reaches the read drawing too.
TEST(DwgImportTest, TheHeadersUnitIsProposedAsTheDxfCopysIs)
{
    for (const char* mark : {"AC1015", "AC1018", "AC1021", "AC1024", "AC1027", "AC1032"}) {
        SCOPED_TRACE(mark);
        const std::string dwg = testsupport::DataPath(std::string("dwg/sample_") + mark + ".dwg").string();
        const std::string dxf =
            testsupport::DataPath(std::string("dwg/sample_") + mark + "_ascii.dxf").string();
        const std::optional<DwgFileUnit> fromDxf = ReadDxfFileUnit(dxf);
        const std::optional<DwgFileUnit> fromDwg = ReadDwgFileUnit(dwg);
        ASSERT_TRUE(fromDxf.has_value());
        ASSERT_TRUE(fromDwg.has_value());
        EXPECT_EQ(fromDwg->name, fromDxf->name);
        EXPECT_EQ(fromDwg->units.unitsValue, fromDxf->units.unitsValue);
        CFile file;
        ASSERT_TRUE(file.Open(dxf, CFile::modeRead | CFile::typeBinary));
        const std::vector<unsigned char> bytes = testsupport::ReadFileBytes(dwg);
        EXPECT_EQ(ReadDwg(std::vector<std::uint8_t>(bytes.begin(), bytes.end()))->insUnits,
                  ReadDxf(file)->insUnits);
    }
    EXPECT_FALSE(ReadDwgFileUnit(testsupport::DataPath("dwg/sample_AC1015_ascii.dxf").string()));
    EXPECT_FALSE(ReadDwgFileUnit(testsupport::DataPath("dwg/missing.dwg").string()));
}
