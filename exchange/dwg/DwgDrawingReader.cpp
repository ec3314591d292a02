/*
 * Turns the objects of an opened DWG file into a CDxfDatabase, replacing the handles by which
 * objects refer to each other with names. The tables come first and fill maps from handle to name;
 * the blocks and their entities come after and look their references up there, so the order of the
 * passes matters. Each listed entity is framed, parsed and named in Entity, then Walk adds its
 * vertices or attributes and stores it. The two Follow functions at the end step through the lists
 * and share one set of visited handles, which turns a loop or a shared entity into a damage error.
 */
#include "exchange/dwg/DwgDrawingReader.h"

#include "exchange/DxfReader.h"
#include "exchange/OpenDWGio.h"
#include "exchange/dwg/DwgObjectFrame.h"
#include "exchange/dwg/DwgObjects.h"
#include "exchange/dwg/DwgStrings.h"
#include "geometry/Angle.h"
#include "platform/text/CodePage.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace {

// The handles a control object lists, the extra ones (BYBLOCK and BYLAYER, the two layouts'
// records) first, each once, none null.
std::vector<std::uint64_t> ControlHandles(const DwgControlRecord& control)
{
    // The first place of a repeated handle wins: extra {5, 0} and entries {7, 5} give {5, 7}.
    std::vector<std::uint64_t> handles;
    std::set<std::uint64_t> seen;
    for (const auto* list : {&control.extra, &control.entries})
        for (std::uint64_t handle : *list)
            if (handle != 0 && seen.insert(handle).second)
                handles.push_back(handle);
    return handles;
}

// Reads one drawing, once: Read moves the database out, so the object is spent afterwards. The
// file, the header and the callback are held by reference and must outlive it.
class CDrawingReader {
public:
    CDrawingReader(const CDwgFile& file, const DwgHeader& header, const std::function<void()>& onStep)
        : m_file(file), m_header(header), m_onStep(onStep)
    {
        m_db = std::make_unique<CDxfDatabase>();
        const std::string pageName = DwgCodePageName(file.codePage);
        // A number without a name, or one we cannot convert, reads as Windows-1252.
        const std::optional<UINT> page = CodePageFromName(pageName);
        m_codePage = page.value_or(CP_WESTERN);
        // The name falls back together with the number, so the database does not declare a page
        // that Text has not used for converting.
        m_db->codePage = page ? pageName : "ANSI_1252";
        m_db->version = std::string(DwgVersionMark(file.Version()));
        m_db->insUnits = DwgInsUnits(header);
    }

    // Layers look up line type names, and entities look up layers, line types and styles, so each
    // table must be complete before the pass that uses it. In another order the lookups would miss
    // and silently give the defaults.
    std::unique_ptr<CDxfDatabase> Read()
    {
        ReadLineTypes();
        ReadLayers();
        ReadStyles();
        ReadBlocks();
        m_db->FinishBlocks();
        return std::move(m_db);
    }

private:
    // Plain ASCII is returned without a conversion. The cast to unsigned char is needed for the
    // test: where char is signed, a byte such as 0xE4 is negative and would pass as below 0x80.
    std::string Text(const std::string& raw) const
    {
        // From R2007 on texts are read from UTF-16 as UTF-8 already.
        if (m_file.Version() >= DwgVersion::R2007 ||
            std::all_of(raw.begin(), raw.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            return raw;
        return ToUtf8(raw, m_codePage);
    }
    std::string Name(const std::string& raw) const
    {
        // The code page is converted before the search for a backslash: in a double-byte page such
        // as 932 the second byte of a character can be 0x5C, which is no escape.
        std::string text = Text(raw);
        if (text.find('\\') != std::string::npos)
            text = DecodeDxfNameEscapes(text);
        return text;
    }

    // The frame of a handle the drawing refers to; damaged when the map lacks it.
    CDwgObjectFrame Frame(std::uint64_t handle, std::uint64_t from)
    {
        // A missing object has no place of its own, so the error names the byte of the object that
        // refers to it, passed in as from.
        const DwgMapEntry* entry = m_file.FindObject(handle);
        if (entry == nullptr)
            ThrowDwgDamaged(from);
        Step();
        return CDwgObjectFrame::Read(m_file, entry->offset);
    }
    // The frame of a handle that must be of the type.
    CDwgObjectFrame Frame(std::uint64_t handle, int type, std::uint64_t from)
    {
        // Here the object exists, so a wrong type is reported at its own offset and not at the
        // referring one.
        CDwgObjectFrame frame = Frame(handle, from);
        if (frame.type != type)
            ThrowDwgDamaged(frame.offset);
        return frame;
    }
    // Counts the objects read through Frame. AppName and AnnotationBox read their frames directly
    // and so do not advance the progress.
    void Step()
    {
        if (++m_sinceStep >= kDwgProgressObjects) {
            m_sinceStep = 0;
            if (m_onStep)
                m_onStep();
        }
    }

    // A control handle that the header lacks or stores as null gives an empty record, and the
    // table is then read as empty. A handle that is set but leads nowhere, or to another type, is
    // damage. The header's position is kept in bits, hence the division by 8.
    DwgControlRecord Control(const char* variable, int type)
    {
        const std::optional<std::uint64_t> handle = m_header.Handle(variable);
        if (!handle || *handle == 0)
            return {};
        return ReadDwgControl(Frame(*handle, type, m_file.headerBegin / 8));
    }

    void ReadLineTypes()
    {
        const DwgControlRecord control = Control("LTYPE_CONTROL", DwgType::kLtypeControl);
        // BYBLOCK and BYLAYER first, as drawing exchange files list them.
        for (std::uint64_t handle : ControlHandles(control)) {
            const DwgLineTypeRecord r = ReadDwgLineType(Frame(handle, DwgType::kLtype, control.offset));
            DxfLineType type;
            type.name = Name(r.entry.name);
            type.description = Text(r.description);
            type.patternLength = r.patternLength;
            type.declaredDashes = static_cast<int>(r.dashes.size());
            type.dashes = r.dashes;
            // Layers and entities find the line type by this name, so it is stored in its decoded
            // form, and before type is moved into the database.
            m_lineTypeNames[handle] = type.name;
            m_db->lineTypes.push_back(std::move(type));
        }
    }

    void ReadLayers()
    {
        const DwgControlRecord control = Control("LAYER_CONTROL", DwgType::kLayerControl);
        for (std::uint64_t handle : ControlHandles(control)) {
            const DwgLayerRecord r = ReadDwgLayer(Frame(handle, DwgType::kLayer, control.offset));
            DxfLayer layer;
            layer.name = Name(r.entry.name);
            // A true colour stands as its nearest index, as exchange files give it beside the RGB.
            const int color = r.trueColor ? NearestAci(*r.trueColor) : r.color;
            // A negative index marks a layer that is off, as in exchange files: colour 7 switched
            // off is stored as -7. The sign is put on after the nearest index is chosen, so it
            // holds for true colours too.
            layer.color = r.off ? -color : color;
            layer.trueColor = r.trueColor;
            layer.frozen = r.frozen;
            layer.locked = r.locked;
            layer.lineWeight = r.lineWeight;
            const auto type = m_lineTypeNames.find(r.lineType);
            // A line type handle that the table did not list is not treated as damage; the layer
            // becomes continuous.
            layer.lineType = type != m_lineTypeNames.end() ? type->second : "CONTINUOUS";
            m_layerNames[handle] = layer.name;
            m_db->layers.push_back(std::move(layer));
        }
        m_db->PutLayerZeroFirst();
        // A current layer that is missing from the header or from the table leaves the database's
        // own default in place.
        if (const auto current = m_header.Handle("CLAYER"))
            if (const auto name = m_layerNames.find(*current); name != m_layerNames.end())
                m_db->currentLayer = name->second;
    }

    // Lenient where Frame is strict: a handle without an object, or with an object of another
    // type, gives an empty name. The empty name is remembered as well, so the lookup is not
    // repeated for the next style with the same handle.
    std::string AppName(std::uint64_t handle)
    {
        const auto known = m_appNames.find(handle);
        if (known != m_appNames.end())
            return known->second;
        std::string name;
        const DwgMapEntry* entry = m_file.FindObject(handle);
        if (entry != nullptr) {
            const CDwgObjectFrame frame = CDwgObjectFrame::Read(m_file, entry->offset);
            if (frame.type == DwgType::kAppid)
                name = Name(ReadDwgTableEntry(frame).name);
        }
        m_appNames[handle] = name;
        return name;
    }

    // The name of the dimension style a dimension or leader names; empty for none. A handle
    // naming anything else is damage.
    std::string DimStyleName(std::uint64_t handle, std::uint64_t from)
    {
        if (handle == 0)
            return {};
        // No pass reads the dimension styles as a table, so each is read when the first dimension
        // names it and taken from the map after that.
        const auto known = m_dimStyleNames.find(handle);
        if (known != m_dimStyleNames.end())
            return known->second;
        const std::string name = Name(ReadDwgTableEntry(Frame(handle, DwgType::kDimstyle, from)).name);
        m_dimStyleNames[handle] = name;
        return name;
    }

    // The name of the block a reference or dimension names; a handle naming no block record of
    // the drawing is damage.
    std::string BlockName(std::uint64_t handle, std::uint64_t from) const
    {
        // The map is filled by the first loop of ReadBlocks, before any entity is read, so a miss
        // means that the block table lacks the handle and not that the block comes later.
        const auto found = m_blockNames.find(handle);
        if (found == m_blockNames.end())
            ThrowDwgDamaged(from);
        return found->second;
    }

    void ReadStyles()
    {
        const DwgControlRecord control = Control("STYLE_CONTROL", DwgType::kStyleControl);
        for (std::uint64_t handle : ControlHandles(control)) {
            const CDwgObjectFrame frame = Frame(handle, DwgType::kStyle, control.offset);
            const DwgStyleRecord r = ReadDwgStyle(frame);
            DxfTextStyle style;
            style.name = Name(r.entry.name);
            // Texts resolve their style through this map while the blocks are read, so the entry
            // must use the same decoded name as the style itself.
            m_styleNames[handle] = style.name;
            style.flags = r.flags;
            style.fixedHeight = r.fixedHeight;
            style.widthFactor = r.widthFactor;
            // The record holds the angle in radians and the database takes degrees.
            style.oblique = r.oblique * kDegreesPerRadian;
            style.fontFile = Text(r.fontFile);
            style.bigFontFile = Text(r.bigFontFile);
            // The typeface of a TrueType style is the extended data of the application "ACAD":
            // its first text and the flags after it.
            for (const DwgExtendedData& eed : frame.extendedData) {
                // Extended data is grouped by application and other applications may use the same
                // item codes, so their groups are passed over.
                if (AppName(eed.appHandle) != "ACAD")
                    continue;
                bool haveTypeface = false;
                for (const DwgEedItem& item :
                     ReadDwgExtendedData(m_file.Bytes().data(), eed, m_file.Version())) {
                    if (item.code == 1000 && !haveTypeface) {
                        style.typeface = Text(item.text);
                        haveTypeface = true;
                    } else if (item.code == 1071) {
                        // One integer packs four values. 0x0100EE22, for example, gives italic but
                        // not bold, character set 0xEE (238) and pitch and family 0x22 (34).
                        const auto flags = static_cast<std::uint32_t>(item.integer);
                        style.italic = (flags & 0x1000000) != 0;
                        style.bold = (flags & 0x2000000) != 0;
                        style.charset = static_cast<int>((flags >> 8) & 0xFF);
                        style.pitchAndFamily = static_cast<int>(flags & 0xFF);
                    }
                }
            }
            m_db->textStyles.push_back(std::move(style));
        }
    }

    // Works in two passes: the first reads each block header and settles the block's name, the
    // second reads the entities, whose references can then name blocks in any order.
    void ReadBlocks()
    {
        const DwgControlRecord control = Control("BLOCK_CONTROL", DwgType::kBlockControl);
        // The control object lists model space first and paper space second among its extra
        // handles. Where one is absent, 0 stands in for it; ControlHandles leaves null handles
        // out, so no block can match it by accident.
        const std::uint64_t modelSpace = control.extra.empty() ? 0 : control.extra[0];
        const std::uint64_t paperSpace = control.extra.size() > 1 ? control.extra[1] : 0;
        // Every block is named before any list is read: references may come before their block.
        struct Header {
            // What the second pass needs of a block. The offset is kept for error messages, as the
            // place that refers to the block's first entity.
            std::uint64_t handle;
            std::uint64_t offset;
            DwgBlockHeaderRecord record;
            std::string name;
        };
        std::vector<Header> headers;
        for (std::uint64_t handle : ControlHandles(control)) {
            const CDwgObjectFrame frame = Frame(handle, DwgType::kBlockHeader, control.offset);
            Header header{handle, frame.offset, ReadDwgBlockHeader(frame), {}};
            header.name = Name(header.record.entry.name);
            // The file names anonymous blocks and further layouts by their prefix alone ("*D",
            // "*Paper_Space"); a running number makes each name unique, as exchange files have them.
            if (handle != modelSpace && handle != paperSpace && !header.name.empty() &&
                header.name[0] == '*' && !std::isdigit(static_cast<unsigned char>(header.name.back())))
                header.name += std::to_string(m_anonymousCount++);
            // The map gets the name with its number already added, so references and the block
            // agree. One counter serves all prefixes: if "*D" comes first and "*U" next, they
            // become "*D0" and "*U1".
            m_blockNames[handle] = header.name;
            headers.push_back(std::move(header));
        }
        for (const Header& header : headers) {
            const DwgBlockHeaderRecord& r = header.record;
            auto block = std::make_unique<DxfBlock>();
            block->name = header.name;
            block->flags = r.flags;
            block->basePoint = r.basePoint;
            // The entity that opens a block is read for its layer alone. A handle without an
            // object is tolerated and leaves the block's default layer. It is read through Frame
            // and not Entity, so it does not enter the visited set.
            if (r.blockEntity != 0 && m_file.FindObject(r.blockEntity) != nullptr) {
                const DwgEntityRecord begin = ReadDwgEntity(Frame(r.blockEntity, header.offset), &m_file);
                block->layer = LayerName(begin.common.layer);
            }
            // Model space's entities are the drawing's; paper space is not read.
            if (header.handle == modelSpace)
                Walk(r.firstEntity, r.lastEntity, r.owned, m_db->modelSpace, header.offset);
            else if (header.handle != paperSpace)
                Walk(r.firstEntity, r.lastEntity, r.owned, block->entities, header.offset);
            // Model space and paper space are stored as blocks too, but with no entities of their
            // own in the block.
            m_db->blocks.push_back(std::move(block));
        }
    }

    // An unknown layer is not damage, unlike an unknown block: the entity falls back to layer "0".
    std::string LayerName(std::uint64_t handle) const
    {
        const auto found = m_layerNames.find(handle);
        return found != m_layerNames.end() ? found->second : "0";
    }

    // Reads an entity, its layer, line type and the styles and blocks it refers to named.
    DwgEntityRecord Entity(std::uint64_t handle, std::uint64_t from)
    {
        const CDwgObjectFrame frame = Frame(handle, from);
        if (!frame.isEntity)
            ThrowDwgDamaged(frame.offset);
        DwgEntityRecord record = ReadDwgEntity(frame, &m_file);
        // A record can come without an entity: Walk skips such a record, and ReadVertices looks at
        // its vertex instead. There is nothing to name then.
        if (record.entity != nullptr) {
            NameReferences(record);
            record.entity->layer = LayerName(record.common.layer);
            std::string& lineType = record.entity->lineType;
            // An empty line type means that the record refers to one by handle. A handle the table
            // lacks, null among them, gives BYLAYER.
            if (lineType.empty()) {
                const auto type = m_lineTypeNames.find(record.common.lineTypeHandle);
                lineType = type != m_lineTypeNames.end() ? type->second : "BYLAYER";
            } else if (lineType != "BYLAYER") {
                // BYBLOCK and CONTINUOUS by their flags: named as the table spells them.
                if (const DxfLineType* type = m_db->FindLineType(lineType))
                    lineType = type->name;
            }
        }
        return record;
    }

    // The first matching cast decides, so a class derived from one tested earlier is handled in
    // that earlier branch; keep this in mind when adding a type. Kinds that match no branch keep
    // what the parser gave them.
    void NameReferences(DwgEntityRecord& record)
    {
        DxfEntity& e = *record.entity;
        if (auto* text = dynamic_cast<DxfText*>(&e)) {
            Decode(text->text);
            Decode(text->tag);
            Decode(text->prompt);
            StyleName(record.style, text->style);
        } else if (auto* mtext = dynamic_cast<DxfMText*>(&e)) {
            Decode(mtext->contents);
            StyleName(record.style, mtext->style);
        } else if (auto* insert = dynamic_cast<DxfInsert*>(&e)) {
            // A reference must name a known block, while a dimension may go without one: its
            // handle is looked up below only if it is not 0.
            insert->blockName = BlockName(record.block, record.offset);
        } else if (auto* dim = dynamic_cast<DxfDimension*>(&e)) {
            Decode(dim->text);
            dim->style = DimStyleName(record.style, record.offset);
            if (record.block != 0)
                dim->blockName = BlockName(record.block, record.offset);
        } else if (auto* leader = dynamic_cast<DxfLeader*>(&e)) {
            if (m_file.Version() >= DwgVersion::R2010)
                AnnotationBox(record.annotation, *leader);
        } else if (auto* other = dynamic_cast<DxfOtherEntity*>(&e)) {
            Decode(other->text);
        }
    }
    // From R2010 a leader stores no box of its annotation: it is the extents its paragraph text
    // stores. An annotation of another kind, or none, leaves the box empty.
    void AnnotationBox(std::uint64_t handle, DxfLeader& leader)
    {
        // The annotation is an entity of some list as well. Reading it here bypasses the visited
        // set, since marking it would make its own list fail as damaged. A handle without an
        // object is passed over, not reported.
        const DwgMapEntry* entry = handle != 0 ? m_file.FindObject(handle) : nullptr;
        if (entry == nullptr)
            return;
        const CDwgObjectFrame frame = CDwgObjectFrame::Read(m_file, entry->offset);
        if (frame.type != DwgType::kMText)
            return;
        const DwgEntityRecord text = ReadDwgEntity(frame, &m_file);
        if (const auto* mtext = dynamic_cast<const DxfMText*>(text.entity.get())) {
            leader.textHeight = mtext->actualHeight;
            leader.textWidth = mtext->actualWidth;
        }
    }
    // Texts of entities arrive in the file's code page, like names.
    void Decode(std::string& text) const { text = Text(text); }
    // A text style by handle; a handle the style table lacks keeps the default.
    void StyleName(std::uint64_t handle, std::string& name) const
    {
        const auto found = m_styleNames.find(handle);
        if (found != m_styleNames.end())
            name = found->second;
    }

    // A list of entities: from R2004 on the owner lists them (owned), before it they are
    // chained from first to last.
    template <typename Fn>
    void Follow(std::uint64_t first, std::uint64_t last, const std::vector<std::uint64_t>& owned,
                std::uint64_t from, Fn&& each)
    {
        // Both ways of listing read through Entity and share m_visited, so an entity found in two
        // lists, or twice in one, is damage whatever the version.
        auto read = [this](std::uint64_t handle, std::uint64_t at) { return Entity(handle, at); };
        if (m_file.Version() >= DwgVersion::R2004)
            FollowDwgOwnedList(owned, from, m_visited, read, each);
        else
            FollowDwgEntityList(first, last, from, m_visited, read, each);
    }

    // Vertices and attributes are read inside the callback, before the entity is stored, so the
    // list receives finished entities in the owner's order. The nested walk uses the same visited
    // set.
    void Walk(std::uint64_t first, std::uint64_t last, const std::vector<std::uint64_t>& owned,
              DxfEntityList& into, std::uint64_t from)
    {
        Follow(first, last, owned, from, [&](DwgEntityRecord& record) {
            if (record.entity == nullptr)
                return;
            if (auto* poly = dynamic_cast<DxfPolyline*>(record.entity.get()))
                ReadVertices(*poly, record);
            else if (auto* insert = dynamic_cast<DxfInsert*>(record.entity.get()))
                ReadAttributes(*insert, record);
            into.push_back(std::move(record.entity));
        });
    }

    void ReadVertices(DxfPolyline& poly, const DwgEntityRecord& owner)
    {
        // A 2D polyline has one elevation for all its vertices, which replaces the z of each: with
        // elevation 2.5 the vertex (1, 2, 0) becomes (1, 2, 2.5). Vertices of other kinds keep
        // their own z.
        const bool is2d = poly.kind == DxfKind::Polyline2d;
        Follow(owner.firstVertex, owner.lastVertex, owner.owned, owner.offset, [&](DwgEntityRecord& record) {
            if (!record.vertex)
                ThrowDwgDamaged(record.offset);
            DxfVertex vertex = *record.vertex;
            if (is2d)
                vertex.position.z = poly.elevation;
            poly.vertices.push_back(vertex);
        });
    }

    // A reference's attributes, from its first to its last ATTRIB; anything else in the chain
    // is damage.
    void ReadAttributes(DxfInsert& insert, const DwgEntityRecord& owner)
    {
        Follow(owner.firstAttribute, owner.lastAttribute, owner.owned, owner.offset,
               [&](DwgEntityRecord& record) {
                   if (record.type != DwgType::kAttrib || record.entity == nullptr)
                       ThrowDwgDamaged(record.offset);
                   // Ownership passes from the record to the reference; the cast rests on the type
                   // test just above.
                   insert.attributes.emplace_back(static_cast<DxfAttrib*>(record.entity.release()));
               });
    }

    const CDwgFile& m_file;
    const DwgHeader& m_header;
    const std::function<void()>& m_onStep;
    std::unique_ptr<CDxfDatabase> m_db;
    UINT m_codePage = CP_WESTERN;
    // Names by handle, in decoded form. The line type, layer, style and block maps are filled by
    // their table passes; the application and dimension style maps grow as handles are met.
    std::map<std::uint64_t, std::string> m_lineTypeNames;
    std::map<std::uint64_t, std::string> m_layerNames;
    std::map<std::uint64_t, std::string> m_appNames;
    std::map<std::uint64_t, std::string> m_styleNames;
    std::map<std::uint64_t, std::string> m_dimStyleNames;
    std::map<std::uint64_t, std::string> m_blockNames;
    // Covers the whole drawing, with entities, vertices and attributes together, and is not
    // cleared between blocks.
    std::set<std::uint64_t> m_visited;
    std::size_t m_sinceStep = 0;
    int m_anonymousCount = 0;
};

} // namespace

void FollowDwgEntityList(std::uint64_t first, std::uint64_t last, std::uint64_t from,
                         std::set<std::uint64_t>& visited,
                         const std::function<DwgEntityRecord(std::uint64_t handle, std::uint64_t from)>& read,
                         const std::function<void(DwgEntityRecord&)>& each)
{
    // A null at either end means an empty list, not a damaged one.
    if (first == 0 || last == 0)
        return;
    std::uint64_t handle = first;
    for (;;) {
        if (!visited.insert(handle).second)
            ThrowDwgDamaged(from);
        DwgEntityRecord record = read(handle, from);
        // From here on errors point at this entity, since it is the one that holds the next link.
        from = record.offset;
        // The link is taken before each runs, because each may take the record apart: Walk moves
        // the entity out of it.
        const std::uint64_t next = record.NextHandle();
        each(record);
        // The end is tested after the call, so the last entity is included and a list with first
        // equal to last has one. From 0x20 to 0x22 with no stored links, each runs for 0x20, 0x21
        // and 0x22. A chain that misses last ends in an error, on a repeated handle or one the
        // file lacks.
        if (handle == last)
            return;
        handle = next;
    }
}

// The list alone gives the order, and the entities' own links are ignored. Errors keep pointing at
// the owner, which holds all the handles. A null handle is not skipped but passed to read like any
// other.
void FollowDwgOwnedList(const std::vector<std::uint64_t>& owned, std::uint64_t from,
                        std::set<std::uint64_t>& visited,
                        const std::function<DwgEntityRecord(std::uint64_t handle, std::uint64_t from)>& read,
                        const std::function<void(DwgEntityRecord&)>& each)
{
    for (const std::uint64_t handle : owned) {
        if (!visited.insert(handle).second)
            ThrowDwgDamaged(from);
        DwgEntityRecord record = read(handle, from);
        each(record);
    }
}

std::unique_ptr<CDxfDatabase> ReadDwgDrawing(const CDwgFile& file, const DwgHeader& header,
                                             const std::function<void()>& onStep)
{
    return CDrawingReader(file, header, onStep).Read();
}
