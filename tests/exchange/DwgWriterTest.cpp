/*
 * Checks the R2000 DWG writer from three sides: the layout of its bytes, what the project's own
 * reader makes of them, and what outside programs make of them. Tests build a CDxfDatabase, write
 * it with WriteDwgR2000, and then either frame the bytes and follow handles from object to object,
 * or read them back to a database and compare. ListSkeleton turns a framed file into text lines
 * without handles, so that two files numbered differently can be compared. RecordsWritten does the
 * like for entities, after making the same substitutions as the writer on the expected side. Where
 * an outside program is not installed, its test is skipped or its comparison left out.
 */
#include "DxfOutsideReaders.h"
#include "support/DxfDatabaseDump.h"
#include "DwgTestSupport.h"
#include "support/TestSupport.h"

#include "exchange/DxfReader.h"
#include "exchange/DxfTokenizer.h"
#include "exchange/dwg/DwgCrc.h"
#include "exchange/dwg/DwgObjectFrame.h"
#include "exchange/dwg/DwgObjects.h"
#include "exchange/dwg/DwgReader.h"
#include "exchange/dwg/DwgSentinels.h"
#include "exchange/dwg/DwgWriter.h"
#include "platform/ByteOrder.h"
#include "platform/text/CodePage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace dwgWriterTest {

namespace {

using dwgtest::Bytes;
using dwgtest::Fixture;
using dxftest::RunShell;
using dxftest::ShellRun;

// No line type, text style, dictionary or layout is put in here, yet the tests expect them in the
// file written from it. That makes it the input for checking what the writer supplies by itself.
CDxfDatabase LayerZeroDatabase()
{
    CDxfDatabase db;
    db.version = "AC1015";
    db.codePage = "ANSI_1252";
    db.PutLayerZeroFirst();
    return db;
}

// The version is fixed, so the bytes must be R2000. The samples of other releases go through
// ReadDwg instead.
DwgFramedFile Frame(const Bytes& bytes)
{
    return FrameDwg(bytes, DwgVersion::R2000);
}

// Looks in the fixed type numbers first, then in the file's own class list, whose numbers differ
// from file to file. LAYOUT and ACDBDICTIONARYWDFLT are not in the table, so ListSkeleton knows
// them by the name their class gives. A number found in neither place becomes text such as "type
// 99", which shows up in a comparison instead of stopping the walk.
std::string KindOf(const CDwgFile& file, int type)
{
    static const std::map<int, std::string> kKinds = {
        {0x04, "BLOCK"},        {0x05, "ENDBLK"},
        {0x2A, "DICTIONARY"},   {0x30, "BLOCK_CONTROL"},
        {0x31, "BLOCK_HEADER"}, {0x32, "LAYER_CONTROL"},
        {0x33, "LAYER"},        {0x34, "STYLE_CONTROL"},
        {0x35, "STYLE"},        {0x38, "LTYPE_CONTROL"},
        {0x39, "LTYPE"},        {0x3C, "VIEW_CONTROL"},
        {0x3D, "VIEW"},         {0x3E, "UCS_CONTROL"},
        {0x3F, "UCS"},          {0x40, "VPORT_CONTROL"},
        {0x41, "VPORT"},        {0x42, "APPID_CONTROL"},
        {0x43, "APPID"},        {0x44, "DIMSTYLE_CONTROL"},
        {0x45, "DIMSTYLE"},     {0x46, "VP_ENT_HDR_CONTROL"},
        {0x47, "VP_ENT_HDR"},   {0x49, "MLINESTYLE"},
    };
    if (const auto it = kKinds.find(type); it != kKinds.end())
        return it->second;
    if (const DwgClass* c = file.FindClass(type))
        return c->dxfName;
    return "type " + std::to_string(type);
}

// A handle that is not in the map throws, and the exception fails the running test with the handle
// in decimal. Callers that can accept an unmapped handle have to ask FindObject first, as
// ListSkeleton does for table entries.
CDwgObjectFrame FrameOf(const CDwgFile& file, std::uint64_t handle)
{
    const DwgMapEntry* entry = file.FindObject(handle);
    if (entry == nullptr)
        throw std::runtime_error("handle " + std::to_string(handle) + " is not in the map");
    return CDwgObjectFrame::Read(file, entry->offset);
}

// The owner every non-entity object stores first among its handles.
std::uint64_t OwnerOf(const CDwgObjectFrame& frame)
{
    // The cursor must be fresh, since the owner is known by its place alone. A stored reference
    // can be an offset from the object's own handle, which is why Absolute is given frame.handle.
    CDwgBitCursor handles = frame.Handles();
    return handles.H().Absolute(frame.handle);
}

// The skeleton of a drawing as seen from its header: the table controls with their entries,
// the dictionaries from the named-object dictionary down with their entries, the layouts and the
// block records with their BLOCK and ENDBLK. Each line: kind, name, and the kind and name of the
// owner the object stores (BLOCK and ENDBLK: the record that names them).
struct Skeleton {
    std::map<std::uint64_t, std::string> labels; // handle -> "KIND name"
    std::map<std::uint64_t, std::uint64_t> owners;
    std::map<std::uint64_t, std::string> layoutRecords; // layout handle -> record handle's label
    // The lines hold no handles, and being a set they lose their order. Two objects with the same
    // kind, name and owner therefore fold into one line, so counts taken from here are counts of
    // distinct lines, not of objects.
    std::set<std::string> lines;
};

// Walks depth first from the handles the header names and gives each object reached a label, then
// builds the lines in a second pass. The second pass has to wait for the walk to end, so that an
// owner or a shown block record has its label whatever the order in which objects were reached.
Skeleton ListSkeleton(const DwgFramedFile& framed)
{
    const CDwgFile& file = framed.file;
    Skeleton s;
    std::map<std::uint64_t, std::uint64_t> layoutBlock;
    // A lambda cannot call itself by name, so visit receives itself as its first argument.
    auto visit = [&](auto&& self, std::uint64_t handle, const std::string& name) -> void {
        // labels also serves as the list of objects already visited. It is filled before the walk
        // goes deeper, which ends any cycle of references, and an object named from two places
        // keeps the name under which it was reached first.
        if (handle == 0 || s.labels.count(handle))
            return;
        const CDwgObjectFrame frame = FrameOf(file, handle);
        const std::string kind = KindOf(file, frame.type);
        s.labels[handle] = kind + (name.empty() ? "" : " " + name);
        // BLOCK and ENDBLK are entities, and OwnerOf holds for non-entity objects alone. Their
        // owner is filled in by the block record that leads to them.
        if (frame.type == DwgType::kBlock || frame.type == DwgType::kEndBlk)
            return;
        s.owners[handle] = OwnerOf(frame);
        if (kind.ends_with("_CONTROL")) {
            // Entries that are null or not in the map are passed over here. A dictionary entry
            // gets no such check: visit ignores a null one, but an unmapped one makes FrameOf
            // throw.
            const DwgControlRecord control = ReadDwgControl(frame);
            for (const auto* list : {&control.entries, &control.extra})
                for (std::uint64_t entry : *list)
                    if (entry != 0 && file.FindObject(entry) != nullptr) {
                        // A table control stores bare handles, so the name has to be read from the
                        // entry itself. A dictionary brings its entries' names along as keys.
                        const CDwgObjectFrame e = FrameOf(file, entry);
                        self(self, entry, ReadDwgTableEntry(e).name);
                    }
        } else if (kind == "DICTIONARY" || kind == "ACDBDICTIONARYWDFLT") {
            // The flag is true for ACDBDICTIONARYWDFLT, the dictionary with a default entry, whose
            // record is not laid out like a plain one's.
            const DwgDictionaryRecord dict = ReadDwgDictionary(frame, kind != "DICTIONARY");
            for (const auto& [key, entry] : dict.entries)
                self(self, entry, key);
        } else if (kind == "LAYOUT") {
            // The block record is noted but not followed. It is expected to be reached through
            // BLOCK_CONTROL, and the line shows "?" if it was not.
            layoutBlock[handle] = ReadDwgLayout(frame).blockRecord;
        } else if (frame.type == DwgType::kBlockHeader) {
            const DwgBlockHeaderRecord record = ReadDwgBlockHeader(frame);
            // The BLOCK entity is labelled with the record's name, while ENDBLK gets none and is
            // told apart by its owner, as in "ENDBLK <- BLOCK_HEADER *Model_Space".
            self(self, record.blockEntity, ReadDwgTableEntry(frame).name);
            self(self, record.endBlk, "");
            s.owners[record.blockEntity] = handle;
            s.owners[record.endBlk] = handle;
        }
    };
    // A variable the header lacks gives handle 0, which visit ignores, so the gap shows as absent
    // lines rather than as an exception. The tables come before the dictionaries, so an object
    // named by both keeps its table name.
    for (const char* name : {"BLOCK_CONTROL", "LAYER_CONTROL", "STYLE_CONTROL", "LTYPE_CONTROL",
                             "VIEW_CONTROL", "UCS_CONTROL", "VPORT_CONTROL", "APPID_CONTROL",
                             "DIMSTYLE_CONTROL", "VPORT_HEADER_CONTROL", "DICTIONARY_NAMED_OBJECTS"})
        visit(visit, framed.header.Handle(name).value_or(0), "");
    // A line reads like "MLINESTYLE Standard <- DICTIONARY ACAD_MLINESTYLE". An object with a null
    // owner gets no arrow, which leaves the named-object dictionary as the bare word "DICTIONARY",
    // and "?" marks an owner the walk did not reach.
    for (const auto& [handle, label] : s.labels) {
        const auto owner = s.owners.find(handle);
        std::string line = label;
        if (owner != s.owners.end() && owner->second != 0)
            line += " <- " + (s.labels.count(owner->second) ? s.labels[owner->second] : "?");
        if (const auto block = layoutBlock.find(handle); block != layoutBlock.end())
            line += " shows " + (s.labels.count(block->second) ? s.labels[block->second] : "?");
        s.lines.insert(line);
    }
    return s;
}

// Every handle an object's handle stream holds (owner, reactors, dictionary, its own).
std::vector<std::uint64_t> HandlesIn(const CDwgObjectFrame& frame)
{
    std::vector<std::uint64_t> handles;
    // A handle takes at least one byte, half of it a code and half a count of the bytes that
    // follow, so fewer than 8 bits left can only be padding. Even a null handle takes those 8 bits
    // and lands in the list as 0 or as whatever its code makes of it.
    CDwgBitCursor h = frame.Handles();
    while (h.BitsLeft() >= 8)
        handles.push_back(h.H().Absolute(frame.handle));
    return handles;
}

// Checks references in three directions: from the header to objects, from objects to one another,
// and from owners back to what they own. A handle written wrongly in any of these places can leave
// the frame itself intact, so framing alone would not show it.
TEST(DwgWriterTest, LayerZeroDrawingFramesWithEveryHandleInPlace)
{
    const Bytes bytes = WriteDwgR2000(LayerZeroDatabase());
    const DwgFramedFile framed = Frame(bytes); // every check sum and sentinel, every object once
    const CDwgFile& file = framed.file;
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "AC1015");
    EXPECT_EQ(file.codePage, 30);
    EXPECT_EQ(framed.objectCount, file.objectMap.size());
    // The header walk ends exactly at the section's end.
    EXPECT_EQ(framed.header.bitsLeft, 0u);

    // Every handle a header variable names exists with the kind expected of it.
    const std::map<std::string, std::string> expected = {
        {"CLAYER", "LAYER 0"},
        {"TEXTSTYLE", "STYLE"},
        {"CELTYPE", "LTYPE"},
        {"DIMSTYLE", "DIMSTYLE"},
        {"DIMTXSTY", "STYLE"},
        {"CMLSTYLE", "MLINESTYLE"},
        {"BLOCK_CONTROL", "BLOCK_CONTROL"},
        {"LAYER_CONTROL", "LAYER_CONTROL"},
        {"STYLE_CONTROL", "STYLE_CONTROL"},
        {"LTYPE_CONTROL", "LTYPE_CONTROL"},
        {"VIEW_CONTROL", "VIEW_CONTROL"},
        {"UCS_CONTROL", "UCS_CONTROL"},
        {"VPORT_CONTROL", "VPORT_CONTROL"},
        {"APPID_CONTROL", "APPID_CONTROL"},
        {"DIMSTYLE_CONTROL", "DIMSTYLE_CONTROL"},
        {"VPORT_HEADER_CONTROL", "VP_ENT_HDR_CONTROL"},
        {"DICTIONARY_GROUP", "DICTIONARY"},
        {"DICTIONARY_MLINESTYLE", "DICTIONARY"},
        {"DICTIONARY_NAMED_OBJECTS", "DICTIONARY"},
        {"DICTIONARY_LAYOUTS", "DICTIONARY"},
        {"DICTIONARY_PLOTSETTINGS", "DICTIONARY"},
        {"DICTIONARY_PLOTSTYLES", "ACDBDICTIONARYWDFLT"},
        {"PAPER_SPACE_BLOCK", "BLOCK_HEADER"},
        {"MODEL_SPACE_BLOCK", "BLOCK_HEADER"},
        {"LTYPE_BYLAYER", "LTYPE"},
        {"LTYPE_BYBLOCK", "LTYPE"},
        {"LTYPE_CONTINUOUS", "LTYPE"},
    };
    // A variable that is absent gives handle 0 and stops the test with its name. The kind is
    // compared for all of them, and the name as well for CLAYER, whose expected text is "LAYER 0".
    for (const auto& [name, kind] : expected) {
        const std::uint64_t handle = framed.header.Handle(name).value_or(0);
        ASSERT_NE(file.FindObject(handle), nullptr) << name;
        const CDwgObjectFrame frame = FrameOf(file, handle);
        std::string label = KindOf(file, frame.type);
        if (kind == "LAYER 0")
            label += " " + ReadDwgLayer(frame).entry.name;
        EXPECT_EQ(label, kind) << name;
    }
    // The handles used from here to the layer's owner are dereferenced without a check because the
    // loop above has already asserted that these variables exist.
    EXPECT_EQ(ReadDwgLineType(FrameOf(file, *framed.header.Handle("LTYPE_CONTINUOUS"))).entry.name,
              "Continuous");
    EXPECT_EQ(ReadDwgLineType(FrameOf(file, *framed.header.Handle("CELTYPE"))).entry.name, "ByLayer");
    const DwgLayerRecord layer = ReadDwgLayer(FrameOf(file, *framed.header.Handle("CLAYER")));
    EXPECT_EQ(layer.lineType, *framed.header.Handle("LTYPE_CONTINUOUS"));
    EXPECT_EQ(layer.entry.owner, *framed.header.Handle("LAYER_CONTROL"));

    // Every handle any object holds is null or mapped; HANDSEED lies above them all; every
    // owner's entry list or dictionary names the object back.
    const std::uint64_t seed = framed.header.Handle("HANDSEED").value_or(0);
    for (const DwgMapEntry& entry : file.objectMap) {
        // Strictly below, because the seed is the next handle a program will give out, and an
        // object already holding it would end up with a double. If HANDSEED were absent, seed
        // would be 0 and this would fail for each object.
        EXPECT_LT(entry.handle, seed);
        const CDwgObjectFrame frame = CDwgObjectFrame::Read(file, entry.offset);
        for (std::uint64_t handle : HandlesIn(frame))
            EXPECT_TRUE(handle == 0 || file.FindObject(handle) != nullptr)
                << std::hex << entry.handle << " names " << handle;
    }
    const Skeleton skeleton = ListSkeleton(framed);
    // There is one label for each handle reached, so equal sizes mean that the walk found the
    // whole map. If the writer gains an object that hangs from some other kind of parent,
    // ListSkeleton has to learn to follow it or this fails.
    EXPECT_EQ(skeleton.labels.size(), file.objectMap.size()) << "every object is reachable from the header";
    for (const auto& [handle, owner] : skeleton.owners) {
        if (owner == 0)
            continue;
        const CDwgObjectFrame frame = FrameOf(file, owner);
        // The owner's whole handle stream is searched, so a reference in any role counts. This
        // proves that the owner names the object, not in which of its lists.
        std::vector<std::uint64_t> named = HandlesIn(frame);
        EXPECT_NE(std::find(named.begin(), named.end(), handle), named.end())
            << skeleton.labels.at(handle) << " is not named by its owner " << skeleton.labels.at(owner);
    }
}

// The second header repeats the version, the section locators and the main handles near the end of
// the file. The test finds it by position, reads it field by field and compares each copied value
// with the first header, so a section that moves must be updated in both.
TEST(DwgWriterTest, SecondHeaderAgreesWithTheHeader)
{
    const Bytes bytes = WriteDwgR2000(LayerZeroDatabase());
    const DwgFramedFile framed = Frame(bytes);
    const DwgSectionLocator* map = nullptr;
    for (const auto& locator : framed.file.locators)
        if (locator.record == kDwgObjectMapRecord)
            map = &locator;
    ASSERT_NE(map, nullptr);
    // The object free space follows the map, then the second header.
    std::size_t at = 0;
    // The section of record 3 is the object free space, and the second header starts right where
    // it ends. If there is no such record, at stays 0, at - 53 wraps round to a huge number and
    // the next assertion fails.
    for (const auto& locator : framed.file.locators)
        if (locator.record == 3)
            at = locator.seeker + locator.size;
    // These are assertions that end the test, since the reads below use at as a raw offset into
    // the bytes and would run astray from a wrong one.
    ASSERT_EQ(at - 53, map->seeker + map->size) << "53 bytes of object free space after the map";
    ASSERT_EQ(std::memcmp(bytes.data() + at, kDwgSecondHeaderBegin.data(), 16), 0);
    // The size follows the 16-byte sentinel and counts its own four bytes, but neither sentinel.
    // The section's data therefore start at at + 20 and end at at + 16 + size.
    const std::uint32_t size = ReadLittle32(bytes.data() + at + 16);
    CDwgBitCursor c(bytes.data(), (at + 20) * 8, (at + 16 + size) * 8);
    // The first field is the second header's own place in the file, that is, where its opening
    // sentinel starts.
    EXPECT_EQ(static_cast<std::size_t>(c.BL()), at);
    EXPECT_EQ(c.Bytes(6), "AC1015");
    // These seven bytes, like the five further down, are stepped over without a check of their
    // values.
    c.Bytes(7);
    // Four single bits leave the cursor in the middle of a byte. The fields that follow no longer
    // lie on byte boundaries, so they have to be read through the cursor and cannot be compared in
    // place.
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(c.B());
    c.Bytes(5);
    // The locators must be repeated in the order of the first header, since they are compared one
    // after another and not looked up by record number.
    for (const DwgSectionLocator& locator : framed.file.locators) {
        EXPECT_EQ(c.RC(), locator.record);
        EXPECT_EQ(static_cast<std::uint32_t>(c.BL()), locator.seeker) << locator.record;
        EXPECT_EQ(static_cast<std::uint32_t>(c.BL()), locator.size) << locator.record;
    }
    // The order is part of the format: the place of a name in this list is the index stored with
    // its handle, which the loop below checks.
    const char* const names[] = {"HANDSEED",         "BLOCK_CONTROL",        "LAYER_CONTROL",
                                 "STYLE_CONTROL",    "LTYPE_CONTROL",        "VIEW_CONTROL",
                                 "UCS_CONTROL",      "VPORT_CONTROL",        "APPID_CONTROL",
                                 "DIMSTYLE_CONTROL", "VPORT_HEADER_CONTROL", "DICTIONARY_NAMED_OBJECTS",
                                 "CMLSTYLE",         "DICTIONARY_GROUP"};
    ASSERT_EQ(c.BS(), 14);
    for (int i = 0; i < 14; ++i) {
        // Each handle is stored as a count of bytes, its index, and then that many bytes with the
        // highest first. Two bytes 0x01 and 0x2C, for example, give (0x01 << 8) | 0x2C = 0x12C.
        const int count = c.RC();
        EXPECT_EQ(c.RC(), i);
        std::uint64_t handle = 0;
        for (int b = 0; b < count; ++b)
            handle = (handle << 8) | c.RC();
        EXPECT_EQ(handle, framed.header.Handle(names[i]).value_or(0)) << names[i];
    }
    // The handles end at any bit, while the check sum starts on a whole byte, so the padding has
    // to be passed before its place can be worked out.
    c.AlignToByte();
    const std::size_t crcAt = c.Position() / 8;
    // The sum runs from the size field up to the check sum, without the opening sentinel, and is
    // stored with its low byte first. A change to any field between the two also changes these two
    // bytes.
    EXPECT_EQ(DwgCrc16(kDwgCrcSeed, bytes.data() + at + 16, crcAt - at - 16),
              bytes[crcAt] | (bytes[crcAt + 1] << 8));
    EXPECT_EQ(crcAt + 2 + 8, at + 16 + size) << "eight unused bytes end the section";
    EXPECT_EQ(std::memcmp(bytes.data() + at + 16 + size, kDwgSecondHeaderEnd.data(), 16), 0);
    // The template with MEASUREMENT follows it.
    EXPECT_EQ(framed.file.locators.back().record, 4);
    // The offsets add up as opening sentinel (16), the section itself (size) and closing sentinel
    // (16), so no gap is allowed before the template.
    EXPECT_EQ(framed.file.locators.back().seeker, at + 16 + size + 16);
}

// By the DXF convention a negative color means that the layer is switched off, with the absolute
// value as its color: -3 is an off layer in color 3. Fields not set here keep the defaults of
// DxfLayer.
DxfLayer MakeLayer(const std::string& name, int color = 7)
{
    DxfLayer layer;
    layer.name = name;
    layer.color = color;
    return layer;
}

// Asks for two kinds of sameness. The writer must give equal bytes for an equal database, so a
// time stamp or a random id would fail here, and the reader must keep all that the writer uses, in
// the same order, or the second generation would differ from the first.
TEST(DwgWriterTest, SameDatabaseSameBytesAndItsReadBackWritesThemAgain)
{
    CDxfDatabase db = LayerZeroDatabase();
    DxfLayer off = MakeLayer("Off", -3);
    off.lineWeight = 50;
    DxfLayer frozen = MakeLayer("Frozen and locked", 5);
    frozen.frozen = frozen.locked = true;
    // Written in capitals on purpose: the name has to be matched without regard to case, and it
    // comes back below as "ByLayer", the spelling of the line type the layer refers to.
    frozen.lineType = "BYLAYER";
    db.layers.push_back(off);
    db.layers.push_back(frozen);
    db.currentLayer = "Off";

    const Bytes bytes = WriteDwgR2000(db);
    EXPECT_EQ(WriteDwgR2000(db), bytes);
    const std::unique_ptr<CDxfDatabase> read = ReadDwg(bytes);
    EXPECT_EQ(read->currentLayer, "Off"); // the import makes it the active layer
    // An assertion, because the checks below index the layers. Layer 0 comes first and the two
    // pushed layers keep their order.
    ASSERT_EQ(read->layers.size(), 3u);
    EXPECT_EQ(read->codePage, "ANSI_1252");
    EXPECT_EQ(read->layers[0].name, "0");
    EXPECT_EQ(read->layers[0].color, 7);
    EXPECT_EQ(read->layers[0].lineType, "Continuous");
    EXPECT_EQ(read->layers[1].name, "Off");
    EXPECT_EQ(read->layers[1].color, -3);
    EXPECT_EQ(read->layers[1].lineWeight, 50);
    EXPECT_EQ(read->layers[2].name, "Frozen and locked");
    EXPECT_TRUE(read->layers[2].frozen && read->layers[2].locked);
    EXPECT_EQ(read->layers[2].lineType, "ByLayer");
    // This layer was given no weight, so the default must survive as the default and not turn into
    // a number such as 0.
    EXPECT_EQ(read->layers[2].lineWeight, kDxfWeightDefault);
    std::vector<std::string> lineTypes;
    for (const DxfLineType& type : read->lineTypes)
        lineTypes.push_back(type.name);
    // None of these was put into the database by the test. The writer supplies them, and the
    // reader hands them over like line types of the drawing.
    EXPECT_EQ(lineTypes, (std::vector<std::string>{"ByBlock", "ByLayer", "Continuous"}));
    ASSERT_EQ(read->textStyles.size(), 1u);
    EXPECT_EQ(read->textStyles[0].name, "Standard");
    EXPECT_TRUE(read->modelSpace.empty());
    // What our reader made of our file writes the same bytes again.
    EXPECT_EQ(WriteDwgR2000(*read), bytes);
}

// The bytes as a file in dir.
std::filesystem::path WriteTemp(const testsupport::TempDir& dir, const Bytes& bytes)
{
    const std::filesystem::path path = dir / "drawing.dwg";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before an outside program opens it. The file lasts as long as dir does, so the caller must
    // keep dir alive while the program runs.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

// A table is written as the reference to its block it is, a dimension as a reference to the
// block that shows it.
// Multi-lines, images and wipeouts are written as their outlines, 3D polylines.
std::string WrittenName(const DxfEntity& e)
{
    if (e.kind == DxfKind::MLine || e.kind == DxfKind::Image || e.kind == DxfKind::Wipeout)
        return "POLYLINE";
    return e.typeName == "ACAD_TABLE" || e.kind == DxfKind::Dimension ? "INSERT" : e.typeName;
}

// Counts by the name an entity has after writing, so the result for a source drawing can be
// compared with the one for its read-back and with an outside reader's count. Attributes are
// counted apart from their insert: one INSERT with three attributes adds 1 to "INSERT" and 3 to
// "ATTRIB".
std::map<std::string, int> KindsWritten(const DxfEntityList& list)
{
    std::map<std::string, int> kinds;
    for (const auto& e : list) {
        if (!DwgWritesKind(e->kind))
            continue;
        ++kinds[WrittenName(*e)];
        if (const auto* insert = DxfCast<DxfInsert>(*e); insert != nullptr && !insert->attributes.empty())
            kinds["ATTRIB"] += int(insert->attributes.size());
    }
    return kinds;
}

// The blocks beyond the layouts' own.
std::vector<std::string> BlockNames(const CDxfDatabase& db)
{
    std::vector<std::string> names;
    for (const auto& block : db.blocks) {
        // The key folds case, so "*Model_Space" matches the capitals here. Testing the start of
        // the name also drops numbered ones such as "*Paper_Space0".
        const std::string key = DxfNameKey(block->name);
        if (!key.starts_with("*MODEL_SPACE") && !key.starts_with("*PAPER_SPACE"))
            names.push_back(block->name);
    }
    return names;
}

// The written entities of model space and of every block, in order, with the attributes.
std::vector<testsupport::DxfDumpRecord> RecordsWritten(const CDxfDatabase& db)
{
    // Both the source database and the one read back go through this. In the source, dimensions
    // and outlined kinds are replaced by what the writer makes of them. In the read-back they
    // already are inserts and polylines and take the ordinary path at the end.
    std::vector<testsupport::DxfDumpRecord> records;
    const auto add = [&](const DxfEntityList& list) {
        for (const auto& e : list) {
            if (!DwgWritesKind(e->kind))
                continue;
            if (const auto* dimension = DxfCast<DxfDimension>(*e)) {
                // The looks and the block's name are carried over. Position, scale and rotation
                // stay at the defaults of DxfInsert, so the reference read back must have just
                // those defaults to compare equal.
                DxfInsert reference;
                reference.typeName = "INSERT";
                reference.layer = e->layer;
                reference.lineType = e->lineType;
                reference.color = e->color;
                reference.trueColor = e->trueColor;
                reference.lineWeight = e->lineWeight;
                reference.invisible = e->invisible;
                reference.extrusion = e->extrusion;
                reference.blockName = dimension->blockName;
                records.push_back(testsupport::DumpEntity(reference));
                continue;
            }
            // DxfOtherEntity serves several kinds, among them rays, tolerances and images, so it
            // is recognised by its class rather than by a kind. A null outline means that the
            // entity is written as itself, and it falls through to the general case.
            if (const auto* other = dynamic_cast<const DxfOtherEntity*>(e.get())) {
                if (const std::unique_ptr<DxfPolyline> outline = DwgOutlineOf(*other)) {
                    records.push_back(testsupport::DumpEntity(*outline));
                    continue;
                }
            }
            records.push_back(testsupport::DumpEntity(*e));
            // Replaces the name alone, so that a table compares as the INSERT it is written as.
            // This has to come before the attributes are added, since back() would then be one of
            // them.
            records.back().what = WrittenName(*e);
            if (const auto* insert = DxfCast<DxfInsert>(*e))
                for (const auto& attribute : insert->attributes)
                    records.push_back(testsupport::DumpEntity(*attribute));
        }
    };
    add(db.modelSpace);
    for (const auto& block : db.blocks)
        add(block->entities);
    return records;
}

// Each kind with its looks, in a drawing with its own line type, text style and current layer:
// our reader gives back what was written, and what it read writes the same bytes again.
TEST(DwgWriterTest, EntitiesReadBackWithTheirLooksAndLinks)
{
    CDxfDatabase db = LayerZeroDatabase();
    db.layers.push_back(MakeLayer("Walls", 3));
    db.layers.back().lineType = "DASHED";
    // The layer is called "Walls". The different case checks that the writer finds it all the
    // same, which the comparison with CLAYER near the end of the test confirms.
    db.currentLayer = "walls";
    DxfLineType dashed;
    dashed.name = "DASHED";
    dashed.description = "__ __";
    // The sum of the dash lengths without their signs: 0.5 of line and 0.25 of gap, the gap being
    // negative, make 0.75.
    dashed.patternLength = 0.75;
    dashed.dashes = {0.5, -0.25};
    dashed.declaredDashes = 2;
    db.lineTypes.push_back(dashed);
    DxfTextStyle style;
    style.name = "Notes";
    style.fontFile = "romans";
    style.widthFactor = 0.8;
    style.oblique = 15;
    db.textStyles.push_back(style);

    // Sets what all entities share and takes ownership, so the pointer passed in is empty
    // afterwards and the geometry must be filled in before the call.
    auto add = [&](std::unique_ptr<DxfEntity> e, const char* typeName, const char* layer, int color,
                   const char* lineType, bool invisible = false) {
        e->typeName = typeName;
        e->layer = layer;
        e->color = color;
        e->lineType = lineType;
        e->invisible = invisible;
        db.modelSpace.push_back(std::move(e));
    };
    // Both ends lie at z 0 and share their x, which the format can store in a shortened form. The
    // next line has two different heights above zero, so that the full form is written as well.
    auto line = std::make_unique<DxfLine>();
    line->start = {1, 2, 0};
    line->end = {1, 7.5, 0};
    add(std::move(line), "LINE", "Walls", kDxfColorByLayer, "BYLAYER");
    auto raised = std::make_unique<DxfLine>();
    raised->start = {0, 0, 3};
    raised->end = {4, 0, 5};
    add(std::move(raised), "LINE", "0", kDxfColorByBlock, "ByBlock", true);
    auto circle = std::make_unique<DxfCircle>();
    circle->center = {5, 5, 0};
    circle->radius = 2.5;
    add(std::move(circle), "CIRCLE", "Walls", 1, "Continuous");
    auto arc = std::make_unique<DxfArc>();
    arc->center = {-3, 1, 0};
    arc->radius = 1;
    arc->startAngle = 30;
    arc->endAngle = 270;
    // The one entity here whose extrusion is not the default, so it is what shows whether the
    // writer stores that vector at all.
    arc->extrusion = {0, 0, -1};
    add(std::move(arc), "ARC", "Walls", 5, "DASHED");
    auto polyline = std::make_unique<DxfPolyline>(DxfKind::Polyline2d);
    polyline->flags = 1;
    polyline->defaultStartWidth = polyline->defaultEndWidth = 0.1;
    // Each row is x, y, start width, end width and bulge, and the rows cover zero, equal and
    // tapering widths. A bulge is the tangent of a quarter of the arc's angle, negative for
    // clockwise: -1 gives 4 x 45 = 180 degrees, a clockwise half circle on the closing segment.
    for (const auto& [x, y, start, end, bulge] : std::vector<std::array<double, 5>>{
             {0, 0, 0, 0, 0}, {4, 0, 0.2, 0.2, 0.5}, {4, 3, 0.1, 0.3, 0}, {0, 3, 0, 0, -1}}) {
        DxfVertex v;
        v.position = {x, y, 0};
        v.startWidth = start;
        v.endWidth = end;
        v.bulge = bulge;
        polyline->vertices.push_back(v);
    }
    add(std::move(polyline), "POLYLINE", "Walls", kDxfColorByLayer, "BYLAYER");
    // No vertices at all: the writer has no first or last vertex to refer to, and the entity must
    // still come back and be counted.
    auto empty = std::make_unique<DxfPolyline>(DxfKind::Polyline2d);
    add(std::move(empty), "POLYLINE", "0", 7, "BYLAYER");
    // The plain text leaves the optional values at their defaults and the other one sets them,
    // since the format leaves default values out and marks which are present. The accented letter
    // must also pass from UTF-8 to the drawing's code page and back.
    for (const bool plain : {true, false}) {
        auto text = std::make_unique<DxfText>();
        text->text = plain ? "Plain" : "Caf\xC3\xA9 rotated";
        text->position = {10, 20, plain ? 0.0 : 2.0};
        text->height = 0.25;
        text->style = "Standard";
        if (!plain) {
            text->hasAlignPoint = true;
            text->alignPoint = {14, 21, 2};
            text->rotation = 45;
            text->oblique = 10;
            text->widthFactor = 0.5;
            text->generation = 2;
            text->horizontal = 1;
            text->vertical = 2;
            text->style = "Notes";
        }
        add(std::move(text), "TEXT", plain ? "0" : "Walls", plain ? kDxfColorByLayer : 2, "BYLAYER");
    }
    // A polyface mesh of two triangles (one edge hidden) over four vertices, and a 2 x 3
    // polygon mesh closed in N.
    auto polyface = std::make_unique<DxfPolyline>(DxfKind::PolyFaceMesh);
    // For a polyface, 64 is the flag of the kind, meshM the number of positions (4) and meshN the
    // number of faces (2). These must agree with the vertices added below, positions first and
    // faces after them.
    polyface->flags = 64;
    polyface->meshM = 4;
    polyface->meshN = 2;
    for (const auto& [x, y, z] : std::vector<std::array<double, 3>>{{0, 0, 0}, {2, 0, 1}, {2, 2, 0}, {0, 2, 1}}) {
        DxfVertex& v = polyface->vertices.emplace_back();
        v.position = {x, y, z};
        v.flags = 192;
    }
    // Indices count from 1, a negative one hides the edge that starts there and 0 means no fourth
    // corner. {1, -3, 4, 0} is thus the triangle 1, 3, 4 with the edge from 3 to 4 hidden.
    for (const auto& indices : {std::array<int, 4>{1, 2, 3, 0}, std::array<int, 4>{1, -3, 4, 0}}) {
        DxfVertex& v = polyface->vertices.emplace_back();
        v.flags = 128;
        std::copy(indices.begin(), indices.end(), v.faceIndices);
    }
    add(std::move(polyface), "POLYLINE", "Walls", 4, "BYLAYER");
    auto mesh = std::make_unique<DxfPolyline>(DxfKind::PolygonMesh);
    mesh->flags = 16 | 32;
    mesh->meshM = 2;
    mesh->meshN = 3;
    // N runs fastest, so the vertex for i = 4 is row 4 / 3 = 1, column 4 % 3 = 1 and height 2. The
    // count must be meshM x meshN = 6.
    for (int i = 0; i < 6; ++i) {
        DxfVertex& v = mesh->vertices.emplace_back();
        v.position = {double(i / 3), double(i % 3), 0.5 * i};
        v.flags = 64;
    }
    add(std::move(mesh), "POLYLINE", "0", kDxfColorByLayer, "BYLAYER");
    // What the points mean depends on the kind. A ray or construction line has a base point and
    // then a direction, which is given here with length 1, as in 0.6 and 0.8 (0.36 + 0.64 = 1).
    auto other = [&](DxfKind kind, const char* typeName, std::vector<DxfPoint> points, std::string text = {},
                     bool closed = false) {
        auto e = std::make_unique<DxfOtherEntity>(kind);
        e->points = std::move(points);
        e->text = std::move(text);
        e->closed = closed;
        add(std::move(e), typeName, "Walls", 6, "BYLAYER");
    };
    other(DxfKind::Ray, "RAY", {{1, 1, 0}, {0.6, 0.8, 0}});
    other(DxfKind::XLine, "XLINE", {{-2, 3, 1}, {0, 0, 1}});
    other(DxfKind::Tolerance, "TOLERANCE", {{8, 8, 0}, {0, 1, 0}}, "{\\Fgdt;j}%%v0.05%%v{\\Fgdt;m}%%vA");
    // A closed multi-line (base point, then its vertices) and an image of 640 x 480 pixels: written
    // as their outlines.
    other(DxfKind::MLine, "MLINE", {{0, 0, 0}, {0, 0, 0}, {5, 0, 0}, {5, 4, 0}}, {}, true);
    // The second and third points are the steps of one pixel and the last one the size in pixels,
    // so the outline measures about 640 x 0.01 = 6.4 by 480 x 0.01 = 4.8 units.
    other(DxfKind::Image, "IMAGE", {{10, 0, 0}, {0.01, 0, 0}, {0, 0.01, 0}, {640, 480, 0}});
    auto leader = std::make_unique<DxfLeader>();
    leader->vertices = {{0, 0, 0}, {3, 3, 0}, {5, 3, 0}};
    leader->pathType = 1;
    leader->hookOnX = true;
    leader->textHeight = 0.2;
    leader->textWidth = 1.5;
    leader->horizontalDirection = {0, 1, 0};
    add(std::move(leader), "LEADER", "Walls", kDxfColorByLayer, "BYLAYER");

    const Bytes bytes = WriteDwgR2000(db);
    const std::unique_ptr<CDxfDatabase> read = ReadDwg(bytes);
    testsupport::ExpectSameRecords(RecordsWritten(db), RecordsWritten(*read), "entities");
    std::map<std::string, int> kinds;
    for (const auto& e : read->modelSpace)
        ++kinds[e->typeName];
    // The six polylines are the closed one, the empty one, the polyface, the polygon mesh and the
    // outlines of the multi-line and the image. With the others they make up the 16 entities added
    // above.
    EXPECT_EQ(kinds, (std::map<std::string, int>{{"ARC", 1},
                                                 {"CIRCLE", 1},
                                                 {"LEADER", 1},
                                                 {"LINE", 2},
                                                 {"POLYLINE", 6},
                                                 {"RAY", 1},
                                                 {"TEXT", 2},
                                                 {"TOLERANCE", 1},
                                                 {"XLINE", 1}}));
    testsupport::TempDir dir;
    const dxftest::DwgKindsReport outside = dxftest::CountKindsWithLibreDwg(WriteTemp(dir, bytes));
    // Without the outside reader just this comparison is left out, and the rest of the test still
    // runs.
    if (outside.installed) {
        ASSERT_EQ(outside.run.status, 0) << outside.run.out;
        EXPECT_EQ(outside.kinds, kinds) << outside.run.out;
    }
    ASSERT_NE(read->FindLineType("DASHED"), nullptr);
    EXPECT_EQ(read->FindLineType("DASHED")->dashes, dashed.dashes);
    EXPECT_EQ(read->FindLineType("DASHED")->patternLength, 0.75);
    EXPECT_EQ(read->layers[1].lineType, "DASHED");
    ASSERT_NE(read->FindTextStyle("Notes"), nullptr);
    // The file holds angles in radians, so 15 degrees come back only to within rounding. The
    // dashes and the pattern length are stored as they are and compare exactly.
    EXPECT_NEAR(read->FindTextStyle("Notes")->oblique, 15, 1e-12);
    EXPECT_EQ(read->FindTextStyle("Notes")->fontFile, "romans");
    // Our reader does not keep the header's current layer.
    read->currentLayer = db.currentLayer;
    EXPECT_EQ(WriteDwgR2000(*read), bytes);

    // The header names the current layer.
    const DwgFramedFile framed = Frame(bytes);
    const DwgControlRecord layers =
        ReadDwgControl(FrameOf(framed.file, *framed.header.Handle("LAYER_CONTROL")));
    // Layer 0 is the first entry and "Walls" the second, in the order of the database.
    EXPECT_EQ(*framed.header.Handle("CLAYER"), layers.entries[1]);
    // Model space lists its entities first to last; only the ends store their links.
    const DwgBlockHeaderRecord model =
        ReadDwgBlockHeader(FrameOf(framed.file, *framed.header.Handle("MODEL_SPACE_BLOCK")));
    std::vector<bool> storedLinks;
    // Steps through plain handle numbers, so it needs the model-space entities to be numbered
    // without gaps. If a vertex or another part were numbered between them, the list would grow
    // longer than modelSpace and the comparison below would fail.
    for (std::uint64_t handle = model.firstEntity; handle <= model.lastEntity; ++handle)
        storedLinks.push_back(!ReadDwgEntity(FrameOf(framed.file, handle), &framed.file).common.noLinks);
    // An entity whose neighbours hold the handles just before and after its own can leave its
    // links out. The first and the last have no neighbour on one side, so these two have to store
    // them.
    std::vector<bool> expectedLinks(db.modelSpace.size(), false);
    expectedLinks.front() = expectedLinks.back() = true;
    EXPECT_EQ(storedLinks, expectedLinks);
}

// Each name is looked at twice: as raw bytes in the frame, which shows the conversion to the code
// page, and through ReadDwg, which must give the UTF-8 text back. A wrong length or a lost byte
// would shift everything after it in the object.
TEST(DwgWriterTest, NamesAndCodePagesKeepTheFrame)
{
    struct Case {
        const char* what;
        std::string codePage;
        std::string name;  // UTF-8
        std::string bytes; // as the file stores it, before its NUL
        int codePageNumber;
    };
    // The 300 bytes need a length above what one byte holds. "\x1f" and "b" are separate literals
    // because the hex escape would otherwise take in the b. The second Shift-JIS byte, 0x7D, is
    // also the ASCII code of a closing brace, so the text cannot be handled as single-byte
    // characters. An unknown code page is written as 30, the number of ANSI_1252.
    const std::vector<Case> cases = {
        {"300 bytes", "ANSI_1252", std::string(300, 'L'), std::string(300, 'L'), 30},
        {"control characters", "ANSI_1252",
         "a\x01\t\x1f"
         "b",
         "a\x01\t\x1f"
         "b",
         30},
        {"empty", "ANSI_1252", "", "", 30},
        {"Windows-1252", "ansi_1252", "\xC3\x84rger", "\xC4rger", 30},
        {"Shift-JIS", "dos932", "\xE5\x9B\xB3", "\x90\x7D", 22},
        {"unknown code page", "EBCDIC", "plain", "plain", 30},
    };
    for (const Case& c : cases) {
        CDxfDatabase db = LayerZeroDatabase();
        db.codePage = c.codePage;
        db.layers.push_back(MakeLayer(c.name));
        const Bytes bytes = WriteDwgR2000(db);
        const DwgFramedFile framed = Frame(bytes);
        EXPECT_EQ(framed.file.codePage, c.codePageNumber) << c.what;
        const DwgControlRecord layers =
            ReadDwgControl(FrameOf(framed.file, *framed.header.Handle("LAYER_CONTROL")));
        // Two entries even for the empty name: the layer must not be dropped or merged with layer
        // 0, which is entry 0.
        ASSERT_EQ(layers.entries.size(), 2u) << c.what;
        EXPECT_EQ(ReadDwgLayer(FrameOf(framed.file, layers.entries[1])).entry.name, c.bytes) << c.what;
        const std::unique_ptr<CDxfDatabase> read = ReadDwg(bytes);
        ASSERT_EQ(read->layers.size(), 2u) << c.what;
        EXPECT_EQ(read->layers[1].name, c.name) << c.what;
    }
    // A name longer than the format's text holds fails the write rather than cutting the frame.
    CDxfDatabase db = LayerZeroDatabase();
    // 40000 lies above 32767, the largest signed 16-bit number, but below 65535, so a limit meant
    // for an unsigned length would let this name through.
    db.layers.push_back(MakeLayer(std::string(40000, 'x')));
    EXPECT_THROW(WriteDwgR2000(db), std::length_error);
}

// A save that fails halfway must not cost the user the drawing already on disk. The same path is
// used first for a save that throws and then for one that succeeds, so the second also shows that
// the failed one left nothing in its way.
TEST(DwgWriterTest, FailedSaveLeavesTheOldFile)
{
    testsupport::TempDir dir;
    const std::filesystem::path path = dir / "drawing.dwg";
    // The temporary stream closes here, so the old text is on disk before the save begins.
    std::ofstream(path) << "the old drawing";
    CDxfDatabase tooLong = LayerZeroDatabase();
    tooLong.layers.push_back(MakeLayer(std::string(40000, 'x')));
    EXPECT_THROW(SaveDwgR2000(path.string(), tooLong), std::length_error);
    std::vector<unsigned char> old = testsupport::ReadFileBytes(path);
    EXPECT_EQ(std::string(old.begin(), old.end()), "the old drawing");

    const CDxfDatabase db = LayerZeroDatabase();
    SaveDwgR2000(path.string(), db);
    const std::vector<unsigned char> saved = testsupport::ReadFileBytes(path);
    EXPECT_EQ(Bytes(saved.begin(), saved.end()), WriteDwgR2000(db));
    // A default-made directory_iterator is the end, so this counts the entries of the directory.
    // It comes after both saves and so covers what either of them might have left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), {}), 1)
        << "no temporary file left";
}

// Why the sample's own objects beyond the skeleton are not in ours: null when an object of
// the skeleton.
const char* LeftOut(const std::string& line)
{
    // prefix selects the rule for a line, and keeps then decides whether the line belongs to the
    // skeleton. reason is also the key under which the sample test counts the lines left out.
    struct Rule {
        const char* prefix;
        std::function<bool(const std::string&)> keeps;
        const char* reason;
    };
    // Makes a test for lines that start with one of the given texts. An empty list keeps nothing,
    // as any_of is false for it. The list is captured by value because the rules are static and
    // outlive this call.
    auto is = [](std::vector<std::string> kept) {
        return [kept](const std::string& line) {
            return std::any_of(kept.begin(), kept.end(),
                               [&](const std::string& k) { return line.rfind(k, 0) == 0; });
        };
    };
    // The space that ends each prefix matters: "LAYER " does not take "LAYER_CONTROL", and "BLOCK
    // " does not take "BLOCK_HEADER". In the same way the arrow in "LAYER 0 <-" keeps a layer
    // named "01" from passing as layer 0.
    static const std::vector<Rule> rules = {
        {"LAYER ", is({"LAYER 0 <-"}), "the drawing's own layers"},
        {"LTYPE ", is({"LTYPE ByBlock <-", "LTYPE ByLayer <-", "LTYPE Continuous <-"}),
         "the drawing's line types"},
        {"STYLE ", is({"STYLE Standard <-"}), "the drawing's text styles"},
        {"DIMSTYLE ", is({"DIMSTYLE Standard <-"}), "the drawing's dimension styles"},
        {"APPID ", is({"APPID ACAD <-"}), "applications that stored data in the sample"},
        {"VIEW ", is({}), "the sample's named view"},
        {"VP_ENT_HDR ", is({}), "headers of the sample's paper-space viewports"},
        {"BLOCK_HEADER ", is({"BLOCK_HEADER *Model_Space <-", "BLOCK_HEADER *Paper_Space <-"}),
         "the drawing's blocks"},
        {"BLOCK ", is({"BLOCK *Model_Space <-", "BLOCK *Paper_Space <-"}), "the drawing's blocks"},
        {"ENDBLK <- BLOCK_HEADER ",
         is({"ENDBLK <- BLOCK_HEADER *Model_Space", "ENDBLK <- BLOCK_HEADER *Paper_Space"}),
         "the drawing's blocks"},
        {"LAYOUT ", is({"LAYOUT Model <-", "LAYOUT Layout1 <-"}), "the sample's further layouts"},
    };
    // The first rule whose prefix fits has the last word, whether it keeps the line or not, so the
    // tests further down see just the lines that no rule covers.
    for (const Rule& rule : rules)
        if (line.rfind(rule.prefix, 0) == 0)
            return rule.keeps(line) ? nullptr : rule.reason;
    // Dictionaries: the five of every drawing and their standard entries.
    static const std::set<std::string> kKept = {
        "DICTIONARY",
        "DICTIONARY ACAD_GROUP <- DICTIONARY",
        "DICTIONARY ACAD_LAYOUT <- DICTIONARY",
        "DICTIONARY ACAD_MLINESTYLE <- DICTIONARY",
        "DICTIONARY ACAD_PLOTSETTINGS <- DICTIONARY",
        "ACDBDICTIONARYWDFLT ACAD_PLOTSTYLENAME <- DICTIONARY",
        "ACDBPLACEHOLDER Normal <- ACDBDICTIONARYWDFLT ACAD_PLOTSTYLENAME",
        "MLINESTYLE Standard <- DICTIONARY ACAD_MLINESTYLE",
    };
    // This must come after the rules: "LAYER Walls <- LAYER_CONTROL" ends with "_CONTROL" too and
    // would be taken here for a part of the skeleton.
    if (kKept.count(line) || line.ends_with("_CONTROL") || line.find("_CONTROL <-") != std::string::npos ||
        line.rfind("VPORT *Active <-", 0) == 0)
        return nullptr;
    if (line.find("<- DICTIONARY ACAD_GROUP") != std::string::npos)
        return "the drawing's groups";
    return "dictionaries of later releases and of other applications, and what they hold";
}

// Compares both ways: a line that ours has beyond the sample fails as much as one that it lacks.
// An object added to the skeleton therefore has to exist in the sample with the same name and
// owner.
TEST(DwgWriterTest, SkeletonHoldsWhatTheSampleHolds)
{
    const Skeleton sample = ListSkeleton(Frame(Fixture("sample_AC1015.dwg")));
    const Skeleton ours = ListSkeleton(Frame(WriteDwgR2000(LayerZeroDatabase())));
    std::set<std::string> kept;
    std::map<std::string, int> leftOut;
    for (const std::string& line : sample.lines) {
        if (const char* reason = LeftOut(line))
            ++leftOut[reason];
        else
            kept.insert(line);
    }
    EXPECT_EQ(ours.lines, kept);
    // What the sample holds beyond the skeleton, by reason.
    const std::map<std::string, int> expectedLeftOut = {
        {"applications that stored data in the sample", 41},
        {"dictionaries of later releases and of other applications, and what they hold", 126},
        {"headers of the sample's paper-space viewports", 2},
        {"the drawing's blocks", 27},
        {"the drawing's dimension styles", 5},
        {"the drawing's groups", 2},
        {"the drawing's line types", 5},
        {"the drawing's own layers", 20},
        {"the drawing's text styles", 4},
        {"the sample's further layouts", 2},
        {"the sample's named view", 1},
    };
    EXPECT_EQ(leftOut, expectedLeftOut);
}

// Outside readers. Each is installed by scripts/deps; a test whose reader is missing is skipped
// and says so.
std::string Quoted(const std::filesystem::path& path)
{
    return dxftest::ShellQuoted(path.string());
}

TEST(DwgWriterTest, GdalOpensOursAsItOpensTheSample)
{
    // Looks for the CAD driver and not just for the program, since ogrinfo can be built without
    // it.
    if (RunShell("ogrinfo --formats").out.find("CAD -") == std::string::npos)
        GTEST_SKIP() << "GDAL's ogrinfo with its CAD driver is not installed";
    // The sample is opened first as a yardstick: if GDAL fails here, the trouble lies with the
    // installation and not with the file we write.
    const ShellRun sample = RunShell("ogrinfo -ro " + Quoted(testsupport::DataPath("dwg/sample_AC1015.dwg")));
    EXPECT_EQ(sample.status, 0) << sample.out;
    EXPECT_NE(sample.out.find("using driver `CAD' successful"), std::string::npos) << sample.out;
    EXPECT_NE(sample.out.find("1: 0 ("), std::string::npos) << sample.out;

    // Framed as well, because the handles GDAL should print are taken from our own header rather
    // than written down here, where a change in numbering would break them.
    testsupport::TempDir dir;
    const Bytes bytes = WriteDwgR2000(LayerZeroDatabase());
    const DwgFramedFile framed = Frame(bytes);
    const ShellRun ours = RunShell("ogrinfo -ro " + Quoted(WriteTemp(dir, bytes)));
    EXPECT_EQ(ours.status, 0) << ours.out;
    EXPECT_NE(ours.out.find("using driver `CAD' successful"), std::string::npos) << ours.out;
    EXPECT_EQ(ours.out.find("ERROR"), std::string::npos) << ours.out;
    // It lists only layers that hold entities (the sample's 21 show as 2): what it read of the
    // header says that it found ours.
    for (const std::string& fact :
         {std::string("$ACADVER=AC1015"), std::string("$DWGCODEPAGE=30"),
          "$HANDSEED=" + std::to_string(*framed.header.Handle("HANDSEED")),
          "$CLAYER=" + std::to_string(*framed.header.Handle("CLAYER")), std::string("$LIMMAX=[12,9,0]")})
        EXPECT_NE(ours.out.find(fact + "\n"), std::string::npos) << fact << "\n" << ours.out;
}

// The model spaces of the sample drawings written as R2000 and read again: every entity of a
// kind the writer writes comes back as it was, and the outside reader counts the same kinds.
TEST(DwgWriterTest, SampleDrawingsWrittenBackKeepTheirEntities)
{
    // Goes from other releases to R2000 and back, so it also covers databases filled by the
    // reader, with values that the hand-made drawings of the other tests do not have.
    for (const char* name : {"sample_AC1014.dwg", "sample_AC1015.dwg", "sample_AC1018.dwg", "sample_AC1021.dwg",
                             "sample_AC1024.dwg", "sample_AC1027.dwg", "sample_AC1032.dwg"}) {
        SCOPED_TRACE(name);
        const std::unique_ptr<CDxfDatabase> sample = ReadDwg(Fixture(name));
        const Bytes written = WriteDwgR2000(*sample);
        const std::unique_ptr<CDxfDatabase> back = ReadDwg(written);
        const std::map<std::string, int> kinds = KindsWritten(sample->modelSpace);
        // Guards against a hollow success: if the reader gave an almost empty model space, the
        // comparisons below would still agree.
        EXPECT_GE(kinds.size(), 6u);
        // The sample's 163 entities are all read; those not written are of the kinds whose data
        // the database does not keep: hatches (boundaries, patterns), regions and 3D solids (their
        // solid-model data), and the kinds read by their name only.
        EXPECT_EQ(sample->modelSpace.size(), 163u);
        std::map<std::string, int> leftOut;
        for (const auto& e : sample->modelSpace)
            if (!DwgWritesKind(e->kind))
                ++leftOut[e->typeName];
        // These add up to 30, so 163 - 30 = 133 model-space entities are written. When the writer
        // learns one of these kinds, its line here has to go.
        EXPECT_EQ(leftOut, (std::map<std::string, int>{{"3DSOLID", 2},
                                                       {"HATCH", 8},
                                                       {"MESH", 2},
                                                       {"MULTILEADER", 15},
                                                       {"PDFUNDERLAY", 1},
                                                       {"REGION", 1},
                                                       {"SHAPE", 1}}));
        EXPECT_EQ(KindsWritten(back->modelSpace), kinds);
        // An R2000 file holds its texts in its code page (1252 here): characters beyond it come
        // back as \U+XXXX escapes. The R14 sample names the standard line types in capitals,
        // the file the writer makes spells them "ByBlock", "ByLayer" and "Continuous" (names
        // compare without regard to case).
        std::vector<testsupport::DxfDumpRecord> expected = RecordsWritten(*sample), got = RecordsWritten(*back);
        // Both sides get the same treatment, so that the two accepted differences vanish and any
        // other still shows. The second text of a record is the one folded, for the line type's
        // spelling.
        for (auto* records : {&expected, &got})
            for (testsupport::DxfDumpRecord& r : *records) {
                for (std::string& text : r.texts)
                    text = DecodeDxfNameEscapes(text);
                if (r.texts.size() > 1)
                    r.texts[1] = DxfNameKey(r.texts[1]);
            }
        testsupport::ExpectSameRecords(expected, got, "entities");
        EXPECT_EQ(BlockNames(*back), BlockNames(*sample));
        testsupport::TempDir dir;
        const dxftest::DwgKindsReport outside = dxftest::CountKindsWithLibreDwg(WriteTemp(dir, written));
        // The comparison with the outside reader is the last step of the loop, which is why
        // continue skips nothing else. A check added below it would not run without that reader.
        if (!outside.installed)
            continue;
        ASSERT_EQ(outside.run.status, 0) << outside.run.out;
        EXPECT_EQ(outside.kinds, kinds) << outside.run.out;
    }
}

TEST(DwgWriterTest, EzdxfLoadsOurFrameWithItsCheckSums)
{
    // Imports the DWG add-on itself, so an ezdxf that comes without it also leads to a skip and
    // not to a failure.
    if (RunShell("/usr/bin/python3 -c 'import ezdxf.addons.dwg'").status != 0)
        GTEST_SKIP() << "ezdxf with its DWG loader is not installed";
    testsupport::TempDir dir;
    const std::filesystem::path path = WriteTemp(dir, WriteDwgR2000(LayerZeroDatabase()));
    // The script is passed to the shell between double quotes, so it must contain neither double
    // quotes nor characters the shell expands there. crc_check=True makes ezdxf compare the check
    // sums, which is the point of this test.
    const std::string script = "import sys; from ezdxf.addons import dwg; "
                               "d = dwg.readfile(sys.argv[1], crc_check=True); print(d.dxfversion)";
    const ShellRun run = RunShell("/usr/bin/python3 -c \"" + script + "\" " + Quoted(path));
    EXPECT_EQ(run.status, 0) << run.out;
    // print ends its line, so this equality relies on RunShell giving the output without the final
    // newline. Any other output from the script would fail it too.
    EXPECT_EQ(run.out, "AC1015");
}

TEST(DwgWriterTest, LibreDwgWebReadsOursWithoutCriticalError)
{
    const std::filesystem::path modules = ZANDREL_OUTSIDE_NODE_MODULES;
    // Node and the module are looked for separately, as either can be there without the other.
    if (RunShell("node --version").status != 0 ||
        !std::filesystem::exists(modules / "@mlightcad/libredwg-web"))
        GTEST_SKIP() << "node or libredwg-web (scripts/deps installs it into " << modules << ") is missing";
    testsupport::TempDir dir;
    const ShellRun run =
        RunShell("node " + Quoted(testsupport::DataPath("dwg/libredwg_read.mjs")) + " " + Quoted(modules) +
                 " " + Quoted(WriteTemp(dir, WriteDwgR2000(LayerZeroDatabase()))));
    ASSERT_EQ(run.status, 0) << run.out;
    std::vector<std::string> facts;
    // Stays -1 if the script prints no error line, and the check for at least 0 then fails, so a
    // silent script does not pass for a good result.
    int error = -1;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        // The prefix "error " is six characters long, so "error 64" gives substr(6) = "64" and
        // error = 64.
        if (line.rfind("error ", 0) == 0)
            error = std::stoi(line.substr(6));
        else if (line.rfind("version ", 0) == 0 || line.rfind("table ", 0) == 0 ||
                 line.rfind("entities ", 0) == 0 || line.rfind("layout ", 0) == 0)
            facts.push_back(line);
    }
    // Codes below 128 are its warnings; the sample itself reads with 64 (a value out of bounds).
    EXPECT_GE(error, 0) << run.out;
    EXPECT_LT(error, 128) << run.out;
    // Compared as a list, so the order in which the script prints the tables counts as well.
    // "entities 0" is right for this drawing, whose model space is empty.
    const std::vector<std::string> expected = {
        "version r2000",
        "table APPID ACAD",
        "table BLOCK_RECORD *Model_Space",
        "table BLOCK_RECORD *Paper_Space",
        "table DIMSTYLE Standard",
        "table LAYER 0",
        "table LTYPE ByBlock",
        "table LTYPE ByLayer",
        "table LTYPE Continuous",
        "table STYLE Standard",
        "table VPORT *Active",
        "entities 0",
        "layout Model",
        "layout Layout1",
    };
    EXPECT_EQ(facts, expected) << run.out;
}

} // namespace

} // namespace dwgWriterTest
