/*
 * Reads a DXF file, a stream of groups of a code and a value, section by section into a
 * CDxfDatabase, or hands the model space entities to a sink as they are read. The reader pulls one
 * group at a time; a group of code 0 opens the next object, so each object's loop stops there and
 * gives it back to the loop outside. The header settles how texts are decoded, so sections read
 * before it use the defaults. An entity is made from its type name, filled group by group, then
 * finished, and polylines and references take the objects that follow them.
 */
#include "exchange/DxfReader.h"

#include "exchange/DxfStrings.h"
#include "platform/text/CodePage.h"
#include "platform/text/StringTable.h"
#include "platform/text/TrimBlanks.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The most text one multi-line text, or the embedded text of one attribute, gathers from its
// chunks, so that a file cannot make a single string grow without end.
constexpr std::size_t kMaxMTextBytes = 1024 * 1024;

// DXF text values write control characters in caret notation: "^J" a line break, "^I" a tab,
// and "^^" or "^ " a caret itself. Other pairs are left as they are.
void DecodeCaretNotation(std::string& text)
{
    if (text.find('^') == std::string::npos)
        return;
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A caret at the very end gets 0 as its partner, matches no pair and is kept.
        const char next = i + 1 < text.size() ? text[i + 1] : 0;
        if (text[i] != '^' || (next != 'J' && next != 'I' && next != '^' && next != ' ')) {
            out.push_back(text[i]);
            continue;
        }
        // Both characters of the pair are consumed, so "^^J" gives "^J" and no line break: the
        // second caret cannot open another pair.
        out.push_back(next == 'J' ? '\n' : next == 'I' ? '\t' : '^');
        ++i;
    }
    text = std::move(out);
}

// Sets the coordinate of a point group: 10, 20, 30 are x, y, z of point 0; 11, 21, 31 of point
// 1; 210, 220, 230 the extrusion.
void SetCoordinate(DxfPoint& p, int code, double v)
{
    // Only the tens digit counts: 10, 11 and 210 give 1 (x), 21 and 220 give 2 (y), 30 and 231
    // give 3 (z). Callers pass only codes of point groups, as everything else falls to z.
    switch ((code % 100) / 10) {
    case 1:
        p.x = v;
        break;
    case 2:
        p.y = v;
        break;
    default:
        p.z = v;
        break;
    }
}

// The point index (0 for 10/20/30, 1 for 11/21/31, ...) of a point group, or -1.
int PointIndex(int code)
{
    // The index can be up to 9, as for code 39, so callers test it against the points they hold
    // before using it.
    if (code >= 10 && code <= 39)
        return code % 10;
    return -1;
}

// Reads exactly four hexadecimal digits at the given place: "00E9" gives 233. On failure out may
// hold a part of the value, so it counts only when true is returned.
bool Hex4(std::string_view s, std::size_t at, unsigned& out)
{
    if (at + 4 > s.size())
        return false;
    out = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const int d = DxfHexDigit(s[at + i]);
        if (d < 0)
            return false;
        out = out * 16 + static_cast<unsigned>(d);
    }
    return true;
}

// Matches the whole name, case included; a name not listed gives Other, whose entity keeps the
// common properties. POLYLINE starts as a 2D polyline until its flags are read, and ACAD_TABLE is
// treated as a block reference, told apart later by its type name.
DxfKind KindOfName(std::string_view name)
{
    struct Entry {
        const char* name;
        DxfKind kind;
    };
    static constexpr Entry kKinds[] = {
        {"LINE", DxfKind::Line},
        {"POINT", DxfKind::Point},
        {"CIRCLE", DxfKind::Circle},
        {"ARC", DxfKind::Arc},
        {"ELLIPSE", DxfKind::Ellipse},
        {"SPLINE", DxfKind::Spline},
        {"LWPOLYLINE", DxfKind::LwPolyline},
        {"POLYLINE", DxfKind::Polyline2d},
        {"INSERT", DxfKind::Insert},
        {"ACAD_TABLE", DxfKind::Insert},
        {"TEXT", DxfKind::Text},
        {"ATTRIB", DxfKind::Attrib},
        {"ATTDEF", DxfKind::AttDef},
        {"MTEXT", DxfKind::MText},
        {"DIMENSION", DxfKind::Dimension},
        {"LEADER", DxfKind::Leader},
        {"TRACE", DxfKind::Trace},
        {"SOLID", DxfKind::Solid},
        {"3DFACE", DxfKind::Face},
        {"RAY", DxfKind::Ray},
        {"XLINE", DxfKind::XLine},
        {"REGION", DxfKind::Region},
        {"HATCH", DxfKind::Hatch},
        {"IMAGE", DxfKind::Image},
        {"WIPEOUT", DxfKind::Wipeout},
        {"TOLERANCE", DxfKind::Tolerance},
        {"3DSOLID", DxfKind::Solid3d},
        {"OLEFRAME", DxfKind::OleFrame},
        {"OLE2FRAME", DxfKind::OleFrame},
        {"BODY", DxfKind::Body},
        {"MLINE", DxfKind::MLine},
    };
    for (const Entry& e : kKinds)
        if (name == e.name)
            return e.kind;
    return DxfKind::Other;
}

// The class made here must agree with the casts in Apply, FinishTexts and ReadEntity, which go by
// the kind alone without a check. A kind given a class of its own needs its case here as well as
// there.
std::unique_ptr<DxfEntity> MakeEntity(DxfKind kind)
{
    switch (kind) {
    case DxfKind::Line:
        return std::make_unique<DxfLine>();
    case DxfKind::Point:
        return std::make_unique<DxfPointEntity>();
    case DxfKind::Circle:
        return std::make_unique<DxfCircle>();
    case DxfKind::Arc:
        return std::make_unique<DxfArc>();
    case DxfKind::Ellipse:
        return std::make_unique<DxfEllipse>();
    case DxfKind::Spline:
        return std::make_unique<DxfSpline>();
    case DxfKind::LwPolyline:
        return std::make_unique<DxfLwPolyline>();
    case DxfKind::Polyline2d:
        return std::make_unique<DxfPolyline>(kind);
    case DxfKind::Insert:
        return std::make_unique<DxfInsert>();
    case DxfKind::Text:
    case DxfKind::AttDef:
        return std::make_unique<DxfText>(kind);
    case DxfKind::Attrib:
        return std::make_unique<DxfAttrib>();
    case DxfKind::MText:
        return std::make_unique<DxfMText>();
    case DxfKind::Dimension:
        return std::make_unique<DxfDimension>();
    case DxfKind::Leader:
        return std::make_unique<DxfLeader>();
    case DxfKind::Trace:
    case DxfKind::Solid:
    case DxfKind::Face:
        return std::make_unique<DxfFace>(kind);
    default:
        return std::make_unique<DxfOtherEntity>(kind);
    }
}

// One pass over one file. Read hands the database away at its end, so an instance serves a single
// read.
class CReader {
public:
    // Without a sink, model space goes into the database. The sink is held by pointer and must
    // outlive the read.
    CReader(CFile& file, std::function<void()> onBlock, const DxfEntitySink* modelSpace = nullptr,
            bool onlyModelSpace = false, bool onlyHeader = false)
        : m_tok(file, std::move(onBlock)), m_modelSpaceSink(modelSpace), m_onlyModelSpace(onlyModelSpace),
          m_onlyHeader(onlyHeader)
    {
    }

    std::unique_ptr<CDxfDatabase> Read();

private:
    // The next group; the data must not end here.
    const DxfGroup& Need()
    {
        // A null group means the data ran out. EndsEarly is relied on not to return, as the
        // pointer is dereferenced right after.
        m_g = m_tok.Next();
        if (m_g == nullptr)
            CDxfTokenizer::EndsEarly();
        return *m_g;
    }
    // The next group, which must open an object (code 0); its name trimmed.
    std::string_view NeedObject()
    {
        Need();
        if (m_g->code != 0)
            m_tok.Damaged();
        return TrimBlanks(m_g->text);
    }
    // Runs fn on each group up to the next code 0, which is given back.
    template <typename Fn> void ForGroups(Fn&& fn)
    {
        for (;;) {
            Need();
            if (m_g->code == 0) {
                // The code 0 group is put back so that the next NeedObject finds it as the opening
                // of the following object.
                m_tok.Unget();
                return;
            }
            fn(*m_g);
        }
    }

    std::string Text(const DxfGroup& g) const;
    // A name as text with its \U+ and \M+ escapes decoded, so that references match however the
    // name was spelled. Texts that are not names keep their escapes.
    std::string Name(const DxfGroup& g) const
    {
        std::string text = Text(g);
        if (text.find('\\') != std::string::npos)
            text = DecodeDxfNameEscapes(text);
        return text;
    }

    void ReadHeader();
    void ReadTables();
    void ReadLayer();
    void ReadLineType();
    void ReadTextStyle();
    void ReadBlocks();
    // Entities up to the object named end, which is consumed with its groups.
    void ReadEntities(DxfEntityList& list, std::string_view end, bool dropPaperSpace,
                      const DxfEntitySink* sink = nullptr);
    std::unique_ptr<DxfEntity> ReadEntity(std::string_view typeName);
    // Once an entity's groups are read: an attribute without a text of its own takes its
    // embedded multi-line text's, and caret notation in texts becomes the characters it names.
    void FinishTexts(DxfEntity& e);
    bool ApplyCommon(DxfEntity& e, const DxfGroup& g);
    void Apply(DxfEntity& e, const DxfGroup& g);
    void SkipSection();
    // The run of objects named item after a polyline or a reference, each read by readOne, ended
    // by SEQEND (a missing SEQEND ends it at the next other object).
    template <typename Fn> void ReadRun(std::string_view item, Fn&& readOne)
    {
        for (;;) {
            const std::string_view object = NeedObject();
            if (object != item) {
                // SEQEND has groups of its own, which are consumed with it. Another object belongs
                // to the caller and is given back for its loop.
                if (object == "SEQEND")
                    ForGroups([](const DxfGroup&) {});
                else
                    m_tok.Unget();
                return;
            }
            readOne();
        }
    }

    CDxfTokenizer m_tok;
    const DxfEntitySink* m_modelSpaceSink; // takes model space instead of the database
    bool m_onlyModelSpace;                 // tables and blocks are skipped
    bool m_onlyHeader;                     // the read ends at the first section, the header
    const DxfGroup* m_g = nullptr;         // the group read last
    std::unique_ptr<CDxfDatabase> m_db;
    // Set by the header. Until then, texts are taken to be in the Western code page.
    bool m_utf8 = false;
    UINT m_codePage = CP_WESTERN;
    bool m_ignoreRest = false; // set by an embedded object of the entity being read
    std::string m_embeddedText; // the embedded multi-line text of an attribute
    // Set once group 11, 21 or 31 has given the direction; from then on a rotation is ignored.
    bool m_mtextHasDirection = false;
    // Set by the first chunk that does not fit, so that no later, shorter chunk is joined on after
    // a gap.
    bool m_mtextFull = false;
    // The extended data of a multi-line text: the application it belongs to, whether its column
    // list is being read, the key of the value that comes next and the column heights to come.
    bool m_xdataAcad = false;
    bool m_xdataColumns = false;
    // Set while the handles of the further columns are being listed.
    bool m_xdataLinked = false;
    // 0 while a key is awaited, otherwise the key whose value is the next group.
    int m_xdataKey = 0;
    int m_xdataHeightsLeft = 0;
    void ApplyMTextColumns(DxfMText& mtext, const DxfGroup& g);
    // Inside the attribute's own subclass, where 71 and 72 are its kind (single or multi-line)
    // and no generation flags or alignment of the text.
    bool m_attributeSubclass = false;
};

// The group's text as UTF-8. Pure ASCII reads the same in either encoding and is returned as it
// stands. Text of a UTF-8 file still goes through the converter, and where that gives no result
// the text becomes empty instead of carrying bad bytes on.
std::string CReader::Text(const DxfGroup& g) const
{
    if (std::all_of(g.text.begin(), g.text.end(),
                    [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return g.text;
    if (m_utf8)
        return ConvertText(g.text, CP_UTF8, CP_UTF8).value_or(std::string());
    return ToUtf8(g.text, m_codePage);
}

// Reads the file in the order its sections come. Reading stops at the EOF object; data that ends
// before it is an error, raised by Need.
std::unique_ptr<CDxfDatabase> CReader::Read()
{
    switch (m_tok.Detect()) {
    case CDxfTokenizer::Form::Dwg:
        throw CDxfReadError(LoadString(kIdsDwgNotSupported));
    case CDxfTokenizer::Form::Neither:
        throw CDxfReadError(LoadString(kIdsNotDxfOrDwg));
    default:
        break;
    }
    m_db = std::make_unique<CDxfDatabase>();
    for (;;) {
        const std::string_view object = NeedObject();
        if (object == "EOF")
            break;
        if (object != "SECTION")
            m_tok.Damaged();
        // The section's name must be the very next group, of code 2.
        Need();
        if (m_g->code != 2)
            m_tok.Damaged();
        // Copied, because the view points into a group's text and the section functions read on.
        const std::string section(TrimBlanks(m_g->text));
        // Only the first section is looked at: when it is not the header, the database goes back
        // with its default values.
        if (m_onlyHeader) {
            if (section == "HEADER")
                ReadHeader();
            return std::move(m_db);
        }
        if (section == "HEADER")
            ReadHeader();
        else if (section == "TABLES" && !m_onlyModelSpace)
            ReadTables();
        else if (section == "BLOCKS" && !m_onlyModelSpace)
            ReadBlocks();
        else if (section == "ENTITIES")
            ReadEntities(m_db->modelSpace, "ENDSEC", true, m_modelSpaceSink);
        else
            SkipSection();
    }

    // These steps run once all sections are in, because layers and blocks are appended one by one
    // as they are met.
    m_db->PutLayerZeroFirst();
    m_db->FinishBlocks();
    return std::move(m_db);
}

// Reads past a section without keeping anything. Only ENDSEC ends it; EOF or a new SECTION before
// that means the section was never closed.
void CReader::SkipSection()
{
    for (;;) {
        Need();
        if (m_g->code != 0)
            continue;
        const std::string_view name = TrimBlanks(m_g->text);
        if (name == "ENDSEC")
            return;
        if (name == "EOF" || name == "SECTION")
            m_tok.Damaged();
    }
}

// Takes the few variables the database keeps. A group 9 names a variable and the groups after it
// hold its value, so the name stays in force until the next group 9. Versions are compared as
// strings, which works because they have one length and one prefix: "AC1015" sorts before
// "AC1021", "AC1032" after it.
void CReader::ReadHeader()
{
    std::string variable;
    // The whole group is copied, since m_g moves on with every read.
    std::optional<DxfGroup> currentLayer;
    for (;;) {
        Need();
        if (m_g->code == 0) {
            if (TrimBlanks(m_g->text) != "ENDSEC")
                m_tok.Damaged();
            break;
        }
        if (m_g->code == 9)
            variable = TrimBlanks(m_g->text);
        else if (variable == "$ACADVER" && m_g->code == 1)
            m_db->version = TrimBlanks(m_g->text);
        else if (variable == "$DWGCODEPAGE" && m_g->code == 3)
            m_db->codePage = TrimBlanks(m_g->text);
        else if (variable == "$INSUNITS" && m_g->code == 70)
            m_db->insUnits = m_g->Int();
        else if (variable == "$CLAYER" && m_g->code == 8)
            currentLayer = *m_g;
        else if ((variable == "$EXTMIN" || variable == "$EXTMAX") && m_g->code >= 10 && m_g->code <= 30 &&
                 m_g->code % 10 == 0) {
            // The point comes into being with its first coordinate, so a drawing without the
            // variable has no extents rather than extents at the origin.
            std::optional<DxfPoint>& point = variable == "$EXTMIN" ? m_db->extMin : m_db->extMax;
            if (!point)
                point = DxfPoint{};
            (m_g->code == 10 ? point->x : m_g->code == 20 ? point->y : point->z) = m_g->real;
        }
    }
    // Before AC1021 strings are in the declared code page; from then on UTF-8.
    m_utf8 = m_db->version.size() == 6 && m_db->version.starts_with("AC") && m_db->version >= "AC1021";
    // A missing or unknown code page name falls back to Western.
    m_codePage = CodePageFromName(m_db->codePage).value_or(CP_WESTERN);
    // Names are decoded once the code page is known, whichever came first.
    if (currentLayer)
        m_db->currentLayer = Name(*currentLayer);
}

// Each table is read in two steps: the groups of its head up to the first record, then the records
// up to ENDTAB. Records of tables that are not kept are read past group by group, so the stream
// stays in step.
void CReader::ReadTables()
{
    for (;;) {
        const std::string_view object = NeedObject();
        if (object == "ENDSEC")
            return;
        if (object != "TABLE")
            m_tok.Damaged();
        std::string table;
        ForGroups([&](const DxfGroup& g) {
            // The first group 2 is the table's name; a later one in the head does not replace it.
            if (g.code == 2 && table.empty())
                table = TrimBlanks(g.text);
        });
        for (;;) {
            const std::string_view record = NeedObject();
            if (record == "ENDTAB") {
                ForGroups([](const DxfGroup&) {});
                break;
            }
            // Any of these inside a table means that its ENDTAB is missing.
            if (record == "ENDSEC" || record == "EOF" || record == "TABLE" || record == "SECTION")
                m_tok.Damaged();
            // The record's type must agree with the table it stands in; a record of another type
            // is skipped.
            if (table == "LAYER" && record == "LAYER")
                ReadLayer();
            else if (table == "LTYPE" && record == "LTYPE")
                ReadLineType();
            else if (table == "STYLE" && record == "STYLE")
                ReadTextStyle();
            else
                ForGroups([](const DxfGroup&) {});
        }
    }
}

void CReader::ReadLayer()
{
    DxfLayer layer;
    ForGroups([&](const DxfGroup& g) {
        switch (g.code) {
        case 2:
            layer.name = Name(g);
            break;
        case 62:
            layer.color = g.Int();
            break;
        case 70:
            // Group 70 is a set of bits: 5 is 1 + 4, a layer both frozen and locked.
            layer.frozen = (g.integer & 1) != 0;
            layer.locked = (g.integer & 4) != 0;
            break;
        case 6:
            layer.lineType = Name(g);
            break;
        case 370:
            layer.lineWeight = g.Int();
            break;
        case 420:
            // Only the low 24 bits are the color, 8 each for red, green and blue.
            layer.trueColor = static_cast<std::int32_t>(g.integer & 0xFFFFFF);
            break;
        default:
            break;
        }
    });
    m_db->layers.push_back(std::move(layer));
}

void CReader::ReadLineType()
{
    DxfLineType type;
    ForGroups([&](const DxfGroup& g) {
        switch (g.code) {
        case 2:
            type.name = Name(g);
            break;
        case 3:
            type.description = Text(g);
            break;
        case 40:
            type.patternLength = g.real;
            break;
        case 73:
            // The count the file declares is kept beside the dashes really read and does not limit
            // them, so the two can differ.
            type.declaredDashes = g.Int();
            break;
        case 49:
            type.dashes.push_back(g.real);
            break;
        default:
            break;
        }
    });
    m_db->lineTypes.push_back(std::move(type));
}

// Beside the plain groups, a style can carry extended data that describes its TrueType font. Those
// groups count only while the application named last by a group 1001 is ACAD.
void CReader::ReadTextStyle()
{
    DxfTextStyle style;
    bool inAcadData = false;
    bool haveTypeface = false;
    ForGroups([&](const DxfGroup& g) {
        switch (g.code) {
        case 2:
            style.name = Name(g);
            break;
        case 70:
            style.flags = g.Int();
            break;
        case 40:
            style.fixedHeight = g.real;
            break;
        case 41:
            style.widthFactor = g.real;
            break;
        case 50:
            style.oblique = g.real;
            break;
        case 3:
            style.fontFile = Text(g);
            break;
        case 4:
            style.bigFontFile = Text(g);
            break;
        case 1001:
            inAcadData = TrimBlanks(g.text) == "ACAD";
            break;
        case 1000:
            // Only the first string is the typeface; later strings of the same application leave
            // it alone.
            if (inAcadData && !haveTypeface) {
                style.typeface = Text(g);
                haveTypeface = true;
            }
            break;
        case 1071:
            if (inAcadData) {
                // One number packs the font's properties. 0x2000022 has the bold bit set and the
                // italic bit clear, character set 0 and pitch and family 0x22. It is made unsigned
                // so that the shift brings in no sign bits.
                const auto flags = static_cast<std::uint32_t>(g.integer);
                style.italic = (flags & 0x1000000) != 0;
                style.bold = (flags & 0x2000000) != 0;
                style.charset = static_cast<int>((flags >> 8) & 0xFF);
                style.pitchAndFamily = static_cast<int>(flags & 0xFF);
            }
            break;
        default:
            break;
        }
    });
    m_db->textStyles.push_back(std::move(style));
}

// A block's own groups end at its first entity, or at ENDBLK when it is empty. The entities then
// go into the block and never to the model space sink.
void CReader::ReadBlocks()
{
    for (;;) {
        const std::string_view object = NeedObject();
        if (object == "ENDSEC")
            return;
        if (object != "BLOCK")
            m_tok.Damaged();
        auto block = std::make_unique<DxfBlock>();
        ForGroups([&](const DxfGroup& g) {
            if (g.code == 2)
                block->name = Name(g);
            else if (g.code == 70)
                block->flags = g.Int();
            else if (g.code == 8)
                block->layer = Name(g);
            else if (g.code == 10 || g.code == 20 || g.code == 30)
                SetCoordinate(block->basePoint, g.code, g.real);
        });
        // Entities marked as paper space are kept here, as the whole content of the block belongs
        // to it.
        ReadEntities(block->entities, "ENDBLK", false);
        m_db->blocks.push_back(std::move(block));
    }
}

// Reads entities until the object named by end. Each one goes to the sink if there is one,
// otherwise into the list, in file order and with ownership passed on. With a sink, the list stays
// untouched.
void CReader::ReadEntities(DxfEntityList& list, std::string_view end, bool dropPaperSpace,
                           const DxfEntitySink* sink)
{
    for (;;) {
        const std::string_view object = NeedObject();
        if (object == end) {
            ForGroups([](const DxfGroup&) {});
            return;
        }
        // These names can only mean that the list was not closed. The proper end was tested above,
        // so ENDSEC inside a block and ENDBLK inside the entities section both land here.
        if (object == "EOF" || object == "SECTION" || object == "ENDSEC" || object == "BLOCK" ||
            object == "ENDBLK" || object == "TABLE" || object == "ENDTAB")
            m_tok.Damaged();
        // Copied because reading the entity's groups moves on from the group this view points
        // into.
        const std::string typeName(object);
        std::unique_ptr<DxfEntity> entity = ReadEntity(typeName);
        // A paper space entity is dropped only after it was read in full, with its vertices or
        // attributes, so the next object in the stream is a new entity.
        if (entity == nullptr || (dropPaperSpace && entity->paperSpace))
            continue;
        if (sink != nullptr)
            (*sink)(std::move(entity));
        else
            list.push_back(std::move(entity));
    }
}

// Makes one entity from its type name and the groups up to the next object, then takes the
// vertices or attributes that follow as objects of their own. The members that track the entity
// being read are reset first, or the state of the one before would leak in: a set m_ignoreRest
// would drop nearly all its groups.
std::unique_ptr<DxfEntity> CReader::ReadEntity(std::string_view typeName)
{
    const DxfKind kind = KindOfName(typeName);
    std::unique_ptr<DxfEntity> entity = MakeEntity(kind);
    entity->typeName = typeName;
    m_ignoreRest = false;
    m_mtextHasDirection = false;
    m_mtextFull = false;
    m_xdataAcad = m_xdataColumns = m_xdataLinked = false;
    m_xdataKey = m_xdataHeightsLeft = 0;
    m_attributeSubclass = false;
    m_embeddedText.clear();
    bool attributesFollow = false;
    ForGroups([&](const DxfGroup& g) {
        // Group 66 is remembered for the reference below and still passed to Apply like the
        // others.
        if (g.code == 66)
            attributesFollow = g.integer != 0;
        Apply(*entity, g);
    });
    FinishTexts(*entity);

    if (kind == DxfKind::Polyline2d) {
        auto* poly = static_cast<DxfPolyline*>(entity.get());
        // The flags can stand anywhere among the groups, so the final kind is set only now. Apply
        // must see Polyline2d until then, as it chooses its case by the kind.
        poly->kind = DxfPolyline::KindForFlags(poly->flags);
        ReadRun("VERTEX", [&] {
            DxfVertex vertex;
            ForGroups([&](const DxfGroup& g) {
                switch (g.code) {
                case 10:
                case 20:
                case 30:
                    SetCoordinate(vertex.position, g.code, g.real);
                    break;
                case 40:
                    vertex.startWidth = g.real;
                    break;
                case 41:
                    vertex.endWidth = g.real;
                    break;
                case 42:
                    vertex.bulge = g.real;
                    break;
                case 70:
                    vertex.flags = g.Int();
                    break;
                case 71:
                case 72:
                case 73:
                case 74:
                    // Groups 71 to 74 fill places 0 to 3.
                    vertex.faceIndices[g.code - 71] = g.Int();
                    break;
                default:
                    break;
                }
            });
            poly->vertices.push_back(vertex);
        });
    } else if (kind == DxfKind::Insert) {
        auto* insert = static_cast<DxfInsert*>(entity.get());
        // More than one row or column makes the reference an array. The kind changes after the
        // groups are read, since Apply knows only Insert.
        if (insert->columns > 1 || insert->rows > 1)
            insert->kind = DxfKind::MInsert;
        // Attributes are gathered only when group 66 announced them; without it, an ATTRIB that
        // follows is read as an entity of its own.
        if (attributesFollow)
            ReadRun("ATTRIB", [&] {
                auto attribute = std::make_unique<DxfAttrib>();
                attribute->typeName = "ATTRIB";
                // Reset for each attribute: an embedded object in the previous one leaves
                // m_ignoreRest set to its end.
                m_ignoreRest = false;
                m_attributeSubclass = false;
                m_embeddedText.clear();
                ForGroups([&](const DxfGroup& g) { Apply(*attribute, g); });
                FinishTexts(*attribute);
                insert->attributes.push_back(std::move(attribute));
            });
    } else if (kind == DxfKind::Trace || kind == DxfKind::Solid || kind == DxfKind::Face) {
        auto* face = static_cast<DxfFace*>(entity.get());
        // A face given by three corners repeats the third as its fourth, so that readers of the
        // corners always find four.
        if (!face->hasCorner3)
            face->corners[3] = face->corners[2];
    }
    return entity;
}

void CReader::FinishTexts(DxfEntity& e)
{
    if (e.kind == DxfKind::Text || e.kind == DxfKind::Attrib || e.kind == DxfKind::AttDef) {
        auto& text = static_cast<DxfText&>(e);
        // The embedded text is used only when the attribute's own group 1 left nothing.
        if (text.text.empty())
            text.text = std::move(m_embeddedText);
        DecodeCaretNotation(text.text);
    } else if (e.kind == DxfKind::MText) {
        // Decoded only now that all chunks are joined, because a chunk can end between the caret
        // and its letter.
        DecodeCaretNotation(static_cast<DxfMText&>(e).contents);
    } else if (e.kind == DxfKind::Dimension) {
        DecodeCaretNotation(static_cast<DxfDimension&>(e).text);
    } else if (e.kind == DxfKind::Tolerance) {
        auto& tolerance = static_cast<DxfOtherEntity&>(e);
        DecodeCaretNotation(tolerance.text);
        // Without its direction (11) the frame runs along the x axis.
        if (tolerance.points.size() == 1)
            tolerance.points.push_back({1, 0, 0});
    }
    // Cleared so that no text passes to the next entity.
    m_embeddedText.clear();
}

// Takes the groups that mean the same for every kind and returns whether the group was one of
// them. Apply tries this first, so a group listed here never reaches the cases of a kind.
bool CReader::ApplyCommon(DxfEntity& e, const DxfGroup& g)
{
    switch (g.code) {
    case 8:
        e.layer = Name(g);
        return true;
    case 6:
        e.lineType = Name(g);
        return true;
    case 62:
        e.color = g.Int();
        return true;
    case 420:
        e.trueColor = static_cast<std::int32_t>(g.integer & 0xFFFFFF);
        return true;
    case 370:
        e.lineWeight = g.Int();
        return true;
    case 60:
        e.invisible = g.integer != 0;
        return true;
    case 67:
        e.paperSpace = g.integer != 0;
        return true;
    case 210:
    case 220:
    case 230:
        SetCoordinate(e.extrusion, g.code, g.real);
        return true;
    default:
        return false;
    }
}

// Fills the columns of a multi-line text from either of the two forms they are stored in: plain
// groups of an embedded object, with codes below 1000, or extended data, where a group holding a
// key is followed by one holding its value. The position in the extended data is kept in the
// m_xdata members from one call to the next.
void CReader::ApplyMTextColumns(DxfMText& mtext, const DxfGroup& g)
{
    // A column list longer than any drawing has is a damaged one: its heights stop there.
    constexpr std::size_t kMaxColumns = 1000;
    DxfMTextColumns& columns = mtext.columns;
    // Both forms add their heights through this, so the cap holds for the two together.
    auto addHeight = [&](double h) {
        if (columns.heights.size() < kMaxColumns)
            columns.heights.push_back(h);
    };
    if (g.code < 1000) {
        // The embedded object.
        switch (g.code) {
        case 71:
            columns.type = g.Int();
            break;
        case 72:
            columns.count = g.Int();
            break;
        case 44:
            columns.width = g.real;
            break;
        case 45:
            columns.gutter = g.real;
            break;
        case 73:
            columns.autoHeight = g.integer != 0;
            break;
        case 74:
            columns.flowReversed = g.integer != 0;
            break;
        case 46:
            addHeight(g.real);
            break;
        default:
            break;
        }
        return;
    }
    // The extended data: key and value pairs between ACAD_MTEXT_COLUMN_INFO_BEGIN and _END.
    if (g.code == 1001) {
        // A new application name ends whatever list was open.
        m_xdataAcad = TrimBlanks(g.text) == "ACAD";
        m_xdataColumns = m_xdataLinked = false;
        return;
    }
    if (!m_xdataAcad)
        return;
    if (g.code == 1000) {
        const std::string_view marker = TrimBlanks(g.text);
        // Each marker sets both states afresh: a BEGIN opens its own list and closes the other,
        // while an END, or any other string, closes both.
        m_xdataColumns = marker == "ACAD_MTEXT_COLUMN_INFO_BEGIN";
        m_xdataLinked = marker == "ACAD_MTEXT_COLUMNS_BEGIN";
        m_xdataKey = 0;
        return;
    }
    // The handles of the further columns, between ACAD_MTEXT_COLUMNS_BEGIN and _END.
    if (m_xdataLinked) {
        // The handle goes through DxfNameKey just as the text's own handle does in Apply, so that
        // the two can be compared.
        if (g.code == 1005 && mtext.linkedColumns.size() < kMaxColumns)
            mtext.linkedColumns.push_back(DxfNameKey(std::string(TrimBlanks(g.text))));
        return;
    }
    if (!m_xdataColumns)
        return;
    // Heights come as a plain run without keys, so they are tested before the pairs. Key 50 with
    // value 2, then 1040 values 30 and 20, gives the heights 30 and 20; the group after them is a
    // key again.
    if (m_xdataHeightsLeft > 0 && g.code == 1040) {
        --m_xdataHeightsLeft;
        addHeight(g.real);
        return;
    }
    // Only an integer group (1070) can be a key; anything else here is passed over.
    if (m_xdataKey == 0) {
        if (g.code == 1070)
            m_xdataKey = g.Int();
        return;
    }
    // The key is cleared before its value is used, so the next group is taken as a key even when
    // this one is unknown. Groups 75 and 2 set the column type to 2.
    const int key = m_xdataKey;
    m_xdataKey = 0;
    switch (key) {
    case 75:
        columns.type = g.Int();
        break;
    case 76:
        columns.count = g.Int();
        break;
    case 79:
        columns.autoHeight = g.integer != 0;
        break;
    case 78:
        columns.flowReversed = g.integer != 0;
        break;
    case 48:
        columns.width = g.real;
        break;
    case 49:
        columns.gutter = g.real;
        break;
    case 50:
        // A negative count becomes 0 and a huge one the cap, so a bad count cannot swallow an
        // endless run of groups.
        m_xdataHeightsLeft = std::clamp(g.Int(), 0, int(kMaxColumns));
        break;
    default:
        break;
    }
}

// Puts one group into the entity. The tests go from the special to the general: columns of a
// multi-line text, subclass markers, embedded objects, the common properties, then the groups of
// the kind. The order matters, because the same code means different things in each place. Groups
// that no case takes are ignored.
void CReader::Apply(DxfEntity& e, const DxfGroup& g)
{
    // Group 101 is let through so that it can set m_ignoreRest below. After it, the groups of a
    // multi-line text describe its columns, not the text.
    if (e.kind == DxfKind::MText && (g.code >= 1000 || (m_ignoreRest && g.code != 101))) {
        ApplyMTextColumns(static_cast<DxfMText&>(e), g);
        return;
    }
    if (g.code == 100) {
        const std::string_view subclass = TrimBlanks(g.text);
        // Each subclass marker sets this anew, so it goes back to false when another subclass
        // begins.
        m_attributeSubclass = subclass == "AcDbAttribute" || subclass == "AcDbAttributeDefinition";
    }
    if (g.code == 101) // an embedded object (columns of a text) follows, with groups of its own
        m_ignoreRest = true;
    if (m_ignoreRest) {
        // A multi-line attribute keeps its text in the embedded multi-line text's chunks.
        const bool attribute = e.kind == DxfKind::Attrib || e.kind == DxfKind::AttDef;
        // Only the text chunks of an embedded object matter here; its other groups would overwrite
        // the height or position of the attribute itself.
        if (attribute && (g.code == 1 || g.code == 3) &&
            m_embeddedText.size() + g.text.size() <= kMaxMTextBytes)
            m_embeddedText += Text(g);
        return;
    }
    if (ApplyCommon(e, g))
        return;
    const int code = g.code;
    const int point = PointIndex(code);
    switch (e.kind) {
    case DxfKind::Line: {
        auto& line = static_cast<DxfLine&>(e);
        if (point == 0)
            SetCoordinate(line.start, code, g.real);
        else if (point == 1)
            SetCoordinate(line.end, code, g.real);
        break;
    }
    case DxfKind::Point:
        if (point == 0)
            SetCoordinate(static_cast<DxfPointEntity&>(e).position, code, g.real);
        break;
    case DxfKind::Circle:
    case DxfKind::Arc: {
        // An arc is a circle with two angles. The angle groups check the kind because a plain
        // circle must not be cast to an arc.
        auto& circle = static_cast<DxfCircle&>(e);
        if (point == 0)
            SetCoordinate(circle.center, code, g.real);
        else if (code == 40)
            circle.radius = g.real;
        else if (e.kind == DxfKind::Arc && code == 50)
            static_cast<DxfArc&>(e).startAngle = g.real;
        else if (e.kind == DxfKind::Arc && code == 51)
            static_cast<DxfArc&>(e).endAngle = g.real;
        break;
    }
    case DxfKind::Ellipse: {
        // Group 11 is a vector from the center to the end of the major axis, not a second
        // position. Groups 41 and 42 bound the curve by ellipse parameter.
        auto& ellipse = static_cast<DxfEllipse&>(e);
        if (point == 0)
            SetCoordinate(ellipse.center, code, g.real);
        else if (point == 1)
            SetCoordinate(ellipse.majorAxis, code, g.real);
        else if (code == 40)
            ellipse.ratio = g.real;
        else if (code == 41)
            ellipse.startParam = g.real;
        else if (code == 42)
            ellipse.endParam = g.real;
        break;
    }
    case DxfKind::Spline: {
        // Knots, weights and points arrive as repeated groups, and each one adds to its list. The
        // lists grow as the file goes, not from the counts it declares.
        auto& spline = static_cast<DxfSpline&>(e);
        if (code == 70)
            spline.flags = g.Int();
        else if (code == 71)
            spline.degree = g.Int();
        else if (code == 40)
            spline.knots.push_back(g.real);
        else if (code == 41)
            spline.weights.push_back(g.real);
        else if (point == 0 || point == 1) {
            auto& list = point == 0 ? spline.controlPoints : spline.fitPoints;
            // Group 10 or 11, the x, opens a new point; the y and z that follow complete the last
            // one.
            if (code < 20)
                list.emplace_back();
            // A y or z ahead of any x has no point to go to and is dropped.
            if (!list.empty())
                SetCoordinate(list.back(), code, g.real);
        }
        break;
    }
    case DxfKind::LwPolyline: {
        auto& poly = static_cast<DxfLwPolyline&>(e);
        auto& v = poly.vertices;
        switch (code) {
        case 70:
            poly.flags = g.Int();
            break;
        case 43:
            poly.constantWidth = g.real;
            break;
        case 38:
            poly.elevation = g.real;
            break;
        case 10:
            // Group 10 opens a vertex, and the groups up to the next 10 belong to it. The sequence
            // 10, 20, 42, 10, 20 gives two vertices, with the bulge on the first.
            v.emplace_back().x = g.real;
            break;
        case 20:
            // As with the widths and bulge below, a value before the first vertex is ignored.
            if (!v.empty())
                v.back().y = g.real;
            break;
        case 40:
            if (!v.empty())
                v.back().startWidth = g.real;
            break;
        case 41:
            if (!v.empty())
                v.back().endWidth = g.real;
            break;
        case 42:
            if (!v.empty())
                v.back().bulge = g.real;
            break;
        default:
            break;
        }
        break;
    }
    case DxfKind::Polyline2d: {
        auto& poly = static_cast<DxfPolyline&>(e);
        switch (code) {
        case 70:
            poly.flags = g.Int();
            break;
        case 75:
            poly.curveType = g.Int();
            break;
        case 30:
            // Of the polyline's own point only the z is used, as the elevation; the real positions
            // come from the VERTEX objects after it.
            poly.elevation = g.real;
            break;
        case 40:
            poly.defaultStartWidth = g.real;
            break;
        case 41:
            poly.defaultEndWidth = g.real;
            break;
        case 71:
            poly.meshM = g.Int();
            break;
        case 72:
            poly.meshN = g.Int();
            break;
        default:
            break;
        }
        break;
    }
    case DxfKind::Insert: {
        auto& insert = static_cast<DxfInsert&>(e);
        // A table is drawn by a block, so its name and insertion point are enough. Its other
        // groups reuse the codes for scales, rows and columns and must not be read as such.
        const bool table = e.typeName == "ACAD_TABLE";
        if (code == 2)
            insert.blockName = Name(g);
        else if (point == 0)
            SetCoordinate(insert.insertion, code, g.real);
        else if (table)
            break; // a table's other groups describe its cells
        else if (code >= 41 && code <= 43)
            (code == 41 ? insert.scaleX : code == 42 ? insert.scaleY : insert.scaleZ) = g.real;
        else if (code == 50)
            insert.rotation = g.real;
        else if (code == 70)
            insert.columns = g.Int();
        else if (code == 71)
            insert.rows = g.Int();
        else if (code == 44)
            insert.columnSpacing = g.real;
        else if (code == 45)
            insert.rowSpacing = g.real;
        break;
    }
    case DxfKind::Text:
    case DxfKind::Attrib:
    case DxfKind::AttDef: {
        auto& text = static_cast<DxfText&>(e);
        // Attributes and plain texts share a class, but groups 2, 3 and 70 have a meaning only for
        // attributes, and the vertical alignment is in 74 for them and in 73 for a text.
        const bool attribute = e.kind != DxfKind::Text;
        switch (code) {
        case 1:
            text.text = Text(g);
            break;
        case 2:
            if (attribute)
                text.tag = Text(g);
            break;
        case 3:
            if (attribute)
                text.prompt = Text(g);
            break;
        case 7:
            text.style = Name(g);
            break;
        case 40:
            text.height = g.real;
            break;
        case 41:
            text.widthFactor = g.real;
            break;
        case 50:
            text.rotation = g.real;
            break;
        case 51:
            text.oblique = g.real;
            break;
        case 70:
            if (attribute)
                text.attributeFlags = g.Int();
            break;
        case 71:
            // The member keeps the attribute's kind from being taken for generation flags here,
            // and for an alignment in the next case.
            if (!m_attributeSubclass)
                text.generation = g.Int();
            break;
        case 72:
            if (!m_attributeSubclass)
                text.horizontal = g.Int();
            break;
        case 73:
            if (!attribute)
                text.vertical = g.Int();
            break;
        case 74:
            if (attribute)
                text.vertical = g.Int();
            break;
        default:
            if (point == 0) {
                SetCoordinate(text.position, code, g.real);
            } else if (point == 1) {
                SetCoordinate(text.alignPoint, code, g.real);
                // Any coordinate of the second point marks it as given, so that a point at the
                // origin still differs from none.
                text.hasAlignPoint = true;
            }
            break;
        }
        break;
    }
    case DxfKind::MText: {
        auto& mtext = static_cast<DxfMText&>(e);
        switch (code) {
        case 1:
        case 3: {
            // Whole chunks up to the cap; after the first that does not fit, nothing more.
            std::string chunk = Text(g);
            // The size is measured after conversion to UTF-8, the form the contents are kept in.
            if (!m_mtextFull && mtext.contents.size() + chunk.size() <= kMaxMTextBytes)
                mtext.contents += chunk;
            else
                m_mtextFull = true;
            break;
        }
        case 7:
            mtext.style = Name(g);
            break;
        case 40:
            mtext.height = g.real;
            break;
        case 41:
            mtext.referenceWidth = g.real;
            break;
        case 42:
            mtext.actualWidth = g.real;
            break;
        case 43:
            mtext.actualHeight = g.real;
            break;
        case 44:
            mtext.lineSpacing = g.real;
            break;
        case 71:
            mtext.attachment = g.Int();
            break;
        case 72:
            mtext.direction = g.Int();
            break;
        case 46:
            mtext.definedHeight = g.real;
            break;
        case 50: {
            // The rotation (radians) stands for the direction when no direction came before it.
            if (!m_mtextHasDirection) {
                // The angle becomes a unit vector: 0 gives (1, 0, 0), a quarter turn about (0, 1,
                // 0).
                mtext.xDirection = {std::cos(g.real), std::sin(g.real), 0};
                mtext.directionFromRotation = true;
            }
            break;
        }
        case 5:
            // Kept so that the handles in another text's linkedColumns can be matched to this one.
            mtext.handle = DxfNameKey(std::string(TrimBlanks(g.text)));
            break;
        default:
            if (point == 0) {
                SetCoordinate(mtext.location, code, g.real);
            } else if (point == 1) {
                // The first direction group clears the default or the vector made from a rotation.
                // The y and z that follow must not clear again, or they would wipe out the x just
                // read.
                if (!m_mtextHasDirection)
                    mtext.xDirection = {};
                m_mtextHasDirection = true;
                // A direction wins over a rotation whichever comes first, so the mark of an
                // earlier rotation is taken back.
                mtext.directionFromRotation = false;
                SetCoordinate(mtext.xDirection, code, g.real);
            }
            break;
        }
        break;
    }
    case DxfKind::Dimension: {
        // Points 13 to 16 go to places 0 to 3 of the list. Point 12 is not kept: its index 2 fits
        // none of the tests.
        auto& dim = static_cast<DxfDimension&>(e);
        switch (code) {
        case 1:
            dim.text = Text(g);
            break;
        case 2:
            dim.blockName = Name(g);
            break;
        case 3:
            dim.style = Name(g);
            break;
        case 40:
            dim.leaderLength = g.real;
            break;
        case 50:
            dim.rotation = g.real;
            break;
        case 70:
            dim.flags = g.Int();
            break;
        default:
            if (point == 0)
                SetCoordinate(dim.definition, code, g.real);
            else if (point == 1)
                SetCoordinate(dim.textMiddle, code, g.real);
            else if (point >= 3 && point <= 6)
                SetCoordinate(dim.points[point - 3], code, g.real);
            break;
        }
        break;
    }
    case DxfKind::Leader: {
        auto& leader = static_cast<DxfLeader&>(e);
        switch (code) {
        case 71:
            leader.arrowhead = g.integer != 0;
            break;
        case 72:
            leader.pathType = g.Int();
            break;
        case 74:
            leader.hookOnX = g.integer != 0;
            break;
        case 75:
            leader.hookLine = g.integer != 0;
            break;
        case 40:
            leader.textHeight = g.real;
            break;
        case 41:
            leader.textWidth = g.real;
            break;
        case 211:
        case 221:
        case 231:
            // Groups 211, 221 and 231 are not among the common extrusion groups, so they arrive
            // here; the tens digit still picks x, y or z.
            SetCoordinate(leader.horizontalDirection, code, g.real);
            break;
        default:
            if (point == 0) {
                // Group 10 opens a vertex and 20 and 30 complete it; either of them before the
                // first 10 is dropped.
                if (code == 10)
                    leader.vertices.emplace_back();
                if (!leader.vertices.empty())
                    SetCoordinate(leader.vertices.back(), code, g.real);
            }
            break;
        }
        break;
    }
    case DxfKind::Trace:
    case DxfKind::Solid:
    case DxfKind::Face: {
        auto& face = static_cast<DxfFace&>(e);
        if (point >= 0 && point <= 3) {
            SetCoordinate(face.corners[point], code, g.real);
            // Tells ReadEntity that the fourth corner was given and must not be replaced by the
            // third.
            if (point == 3)
                face.hasCorner3 = true;
        } else if (code == 70) {
            face.invisibleEdges = g.Int();
        }
        break;
    }
    case DxfKind::Image:
    case DxfKind::Wipeout:
    case DxfKind::Tolerance:
    case DxfKind::OleFrame:
    case DxfKind::MLine:
    case DxfKind::Ray:
    case DxfKind::XLine: {
        // The kinds that share one general class keep their geometry as a plain list of points,
        // whose meaning depends on the kind.
        auto& other = static_cast<DxfOtherEntity&>(e);
        auto& pts = other.points;
        if (e.kind == DxfKind::Tolerance && code == 1)
            other.text = Text(g);
        // The bit of value 2 marks a closed line: 3 is closed, 1 is open.
        if (e.kind == DxfKind::MLine && code == 71)
            other.closed = (g.Int() & 2) != 0;
        if (point < 0)
            break;
        if (e.kind == DxfKind::MLine) {
            // The start point, then one group 11 for each vertex.
            if (pts.empty())
                pts.emplace_back();
            if (point == 0)
                SetCoordinate(pts[0], code, g.real);
            else if (point == 1 && code == 11)
                pts.emplace_back();
            // The size test keeps a 21 or 31 that precedes any 11 from overwriting the start
            // point.
            if (point == 1 && pts.size() > 1)
                SetCoordinate(pts.back(), code, g.real);
            break;
        }
        // Images: insertion, u, v, size; frames: two corners; rays and lines: base, direction;
        // tolerances: insertion, x direction.
        const int limit = e.kind == DxfKind::Image || e.kind == DxfKind::Wipeout ? 4 : 2;
        // Higher points, such as index 9 from a group 39, have no place in these kinds.
        if (point >= limit)
            break;
        // The list grows just far enough for this index, so a point keeps its place even when the
        // groups come out of order. The places skipped over hold default points.
        if (pts.size() <= static_cast<std::size_t>(point))
            pts.resize(static_cast<std::size_t>(point) + 1);
        SetCoordinate(pts[static_cast<std::size_t>(point)], code, g.real);
        break;
    }
    default:
        break;
    }
}

} // namespace

// The value of a hexadecimal digit in either case, 'B' and 'b' both 11, or -1 for any other
// character, a test that callers must make before they use it.
int DxfHexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads the whole drawing into the database, model space included.
std::unique_ptr<CDxfDatabase> ReadDxf(CFile& file, std::function<void()> onBlock)
{
    CReader reader(file, std::move(onBlock));
    return reader.Read();
}

// As above, but the model space goes to the sink entity by entity and the list in the returned
// database stays empty. The sink can be called before the blocks are known if the file has its
// sections in that order.
std::unique_ptr<CDxfDatabase> ReadDxf(CFile& file, std::function<void()> onBlock, const DxfEntitySink& modelSpace)
{
    CReader reader(file, std::move(onBlock), &modelSpace);
    return reader.Read();
}

// Only the header and the entities are read, so the names of layers and blocks in the entities
// have no table to be looked up in. The database itself is dropped.
void ReadDxfModelSpace(CFile& file, std::function<void()> onBlock, const DxfEntitySink& modelSpace)
{
    CReader reader(file, std::move(onBlock), &modelSpace, true);
    reader.Read();
}

// Stops after the first section, which makes it cheap for a large file. If that is not the header,
// or the header lacks the variable, the result is the database's default.
int ReadDxfInsUnits(CFile& file)
{
    CReader reader(file, {}, nullptr, true, true);
    return reader.Read()->insUnits;
}

// Replaces two kinds of escape by the UTF-8 character they name: \U+ with four hexadecimal digits
// of a UTF-16 unit, and \M+ with a digit from 1 to 5 for the code page and four hexadecimal digits
// for a double-byte character. What does not form a complete and valid escape stays as it is
// written.
std::string DecodeDxfNameEscapes(std::string_view s)
{
    if (s.find('\\') == std::string_view::npos)
        return std::string(s);
    std::string out;
    // An escape gives fewer bytes than the seven or eight it takes up, so the result fits in the
    // input's size.
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        unsigned value = 0;
        // Zero and the surrogates are refused, as neither stands for a character alone. Hex4
        // checks that all four digits are there.
        if (s[i] == '\\' && i + 2 < s.size() && (s[i + 1] == 'U' || s[i + 1] == 'u') && s[i + 2] == '+' &&
            Hex4(s, i + 3, value) && value != 0 && !(value >= 0xD800 && value <= 0xDFFF)) {
            out += FromUtf16(std::u16string(1, static_cast<char16_t>(value)), CP_UTF8);
            // The seven characters of the escape: \U+00E9 becomes one letter, e with acute.
            i += 7;
            continue;
        }
        if (s[i] == '\\' && i + 3 < s.size() && (s[i + 1] == 'M' || s[i + 1] == 'm') && s[i + 2] == '+' &&
            s[i + 3] >= '1' && s[i + 3] <= '5' && Hex4(s, i + 4, value) && value >= 0x100) {
            // The digit less one is the place in this list: \M+182A0 is bytes 82 A0 in code page
            // 932, the hiragana letter a.
            static constexpr UINT kPages[] = {932, 950, 949, 1361, 936};
            const char bytes[2] = {static_cast<char>(value >> 8), static_cast<char>(value & 0xFF)};
            auto utf8 = ConvertText(std::string_view(bytes, 2), kPages[s[i + 3] - '1'], CP_UTF8);
            // If the code page has no such character, the escape is copied as plain text by the
            // line below the branch.
            if (utf8 && !utf8->empty()) {
                out += *utf8;
                i += 8;
                continue;
            }
        }
        // One character at a time, so that an escape starting right after a stray backslash is
        // still found.
        out += s[i++];
    }
    return out;
}
