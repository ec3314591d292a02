/*
 * Tests how DWG bytes are taken apart: the file header with its section locators, the header
 * variables, the classes, the object map and the objects it points to. Good fixtures and
 * hand-written listings are framed and compared with known handles, types and counts; then good
 * data is cut, patched or rebuilt and must be refused with a read error. The helpers edit raw
 * bytes and depend on order: change a section or a locator first and write the file header's check
 * sum last, or a wrong header sum may be what fails instead of the check under test.
 */
#include "support/DwgBitWriter.h"
#include "DwgTestSupport.h"
#include "support/TestSupport.h"

#include "exchange/DxfTokenizer.h"
#include "exchange/dwg/DwgCrc.h"
#include "exchange/dwg/DwgHeaderVariables.h"
#include "exchange/dwg/DwgObjectFrame.h"
#include "exchange/dwg/DwgReader.h"
#include "platform/ByteOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace dwgFrameTest {

namespace {

using dwgtest::Bytes;
using dwgtest::Fixture;
using testsupport::CDwgBitWriter;

// Gives the position of the locator with this record number. A locator is nine bytes: the record
// number, four bytes for the section's start and four for its size, so callers add 1 or 5 to reach
// these. A result of 0 means no such record, as the first locator lies at 0x19.
std::size_t LocatorAt(const Bytes& b, int record)
{
    // The count of locators stands at 0x15 and they follow from 0x19, nine bytes apart: the third
    // starts at 0x19 + 18 = 0x2B.
    for (std::size_t i = 0; i < ReadLittle32(b.data() + 0x15); ++i)
        if (b[0x19 + 9 * i] == record)
            return 0x19 + 9 * i;
    return 0;
}

// Writes the file header's check sum again after an edit of the locators.
void RefreshHeaderCrc(Bytes& b)
{
    // The sum follows the last locator and covers the bytes before it: with six locators it lies
    // at 0x19 + 54 = 0x4F. The count comes from the edited bytes, so it must still be true here; a
    // huge one would put the sum far outside the buffer.
    const std::size_t at = 0x19 + 9 * ReadLittle32(b.data() + 0x15);
    const std::uint16_t crc = DwgCrc16(kDwgCrcSeed, b.data(), at);
    // Low byte first, unlike the sums of the object map's sections in WithMap.
    b[at] = static_cast<std::uint8_t>(crc);
    b[at + 1] = static_cast<std::uint8_t>(crc >> 8);
}

// Appends an object map of one section holding payload (and the closing empty section) and
// points the map locator at it.
Bytes WithMap(Bytes b, const Bytes& payload)
{
    // The new map goes behind the old end of the file, so offsets of existing objects stay valid
    // and the old map's bytes are simply no longer pointed to.
    const std::size_t at = b.size();
    auto section = [&b](const Bytes& data) {
        const std::size_t start = b.size();
        // A section's size counts its own two bytes but not its check sum: three bytes of payload
        // give 5, and the empty closing section gives 2.
        const std::size_t size = data.size() + 2;
        b.push_back(static_cast<std::uint8_t>(size >> 8));
        b.push_back(static_cast<std::uint8_t>(size));
        b.insert(b.end(), data.begin(), data.end());
        // The sum takes in the size bytes as well as the data. The section is reached through its
        // index, since a pointer taken earlier would not survive the growth of the vector.
        const std::uint16_t crc = DwgCrc16(kDwgCrcSeed, b.data() + start, size);
        b.push_back(static_cast<std::uint8_t>(crc >> 8));
        b.push_back(static_cast<std::uint8_t>(crc));
    };
    if (!payload.empty())
        section(payload);
    section({});
    const std::size_t locator = LocatorAt(b, kDwgObjectMapRecord);
    // The locator's start and size are set only now that both sections are in place; the size
    // spans them with their check sums.
    WriteLittle32(b.data() + locator + 1, static_cast<std::uint32_t>(at));
    WriteLittle32(b.data() + locator + 5, static_cast<std::uint32_t>(b.size() - at));
    // Has to come after the locator is changed, because the header's sum covers the locators.
    RefreshHeaderCrc(b);
    return b;
}

// Unsigned and signed modular chars.
void PutMc(Bytes& out, std::uint64_t value, bool negative = false)
{
    // The limit is 0x40 for unsigned numbers too, so a value of 0x40 takes two bytes, C0 00.
    // Ending at 0x7F would leave 0x40 set in the last byte, which a signed read takes for a minus.
    while (value >= (negative ? 0x40u : 0x40u)) {
        out.push_back(static_cast<std::uint8_t>(0x80 | (value & 0x7F)));
        value >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(value | (negative ? 0x40 : 0)));
}

// The message of framing an R2000 file's bytes; empty when they frame.
std::string FrameError(Bytes bytes, DwgReadOptions options = {})
{
    try {
        FrameDwg(std::move(bytes), DwgVersion::R2000, options);
    } catch (const CDxfReadError& e) {
        return e.GetErrorMessage();
    }
    return {};
}

// Runs the whole read, with the version found from the bytes themselves, where FrameError is told
// the version. Success gives the word "read", so it cannot be mistaken for an error with an empty
// message.
std::string ReadError(Bytes bytes)
{
    try {
        ReadDwg(std::move(bytes));
    } catch (const CDxfReadError& e) {
        return e.GetErrorMessage();
    }
    return "read";
}

bool IsDamage(const std::string& message)
{
    // rfind with position 0 tests for a prefix without searching further. The byte number after it
    // differs from case to case and is not compared.
    return message.rfind("The DWG file is damaged near byte ", 0) == 0 ||
           message == "The file ends before its end.";
}

TEST(DwgFrameTest, EmptyR14HeaderFromTheDescriptionFrames)
{
    const Bytes b = Fixture("empty14.dwg");
    ASSERT_EQ(b.size(), 0x245u);
    EXPECT_EQ(ReadLittle32(b.data() + 0x15), 5u);
    // Five locators put the check sum at 0x19 + 45 = 0x46.
    const std::size_t crcAt = 0x19 + 5 * 9;
    EXPECT_EQ(DwgCrc16(kDwgCrcSeed, b.data(), crcAt), b[crcAt] | (b[crcAt + 1] << 8));

    const std::uint32_t seeker = ReadLittle32(b.data() + LocatorAt(b, kDwgHeaderRecord) + 1);
    // A sentinel of 16 bytes opens the section, then come four bytes of size and the data. The
    // size counts the data alone, hence the 20 added for its end.
    const std::uint32_t size = ReadLittle32(b.data() + seeker + 16);
    const std::size_t dataEnd = seeker + 20 + size;
    // The sum starts at the size field, so it covers four bytes more than the data and leaves out
    // the sentinel.
    EXPECT_EQ(DwgCrc16(kDwgCrcSeed, b.data() + seeker + 16, dataEnd - seeker - 16),
              b[dataEnd] | (b[dataEnd + 1] << 8));

    // The cursor works in bits, so both byte positions are multiplied by 8. It ends before the
    // check sum, which must not be read as variables.
    const DwgHeader header =
        ReadDwgHeader(CDwgBitCursor(b.data(), (seeker + 20) * 8, dataEnd * 8, DwgVersion::R14));
    EXPECT_LT(header.bitsLeft, 8u); // the walk ends at the check sum, but for the padding
    EXPECT_EQ(header.Handle("HANDSEED"), 0x4Du);
    EXPECT_EQ(header.Handle("LAYER_CONTROL"), 2u);
    EXPECT_EQ(header.Handle("MODEL_SPACE_BLOCK"), 0x19u);
    EXPECT_EQ(header.Handle("PAPER_SPACE_BLOCK"), 0x16u);
    EXPECT_EQ(header.Handle("DICTIONARY_NAMED_OBJECTS"), 0xCu);
    EXPECT_EQ(header.Handle("PSVPSCALE"), std::nullopt); // an R2000 variable
    ASSERT_NE(header.Find("LUNITS"), nullptr);
    EXPECT_EQ(header.Find("LUNITS")->number, 2);
}

TEST(DwgFrameTest, DescriptionObjectListingsFrame)
{
    struct Listing {
        const char* what;
        Bytes bytes;
        int type;
        std::uint32_t size;
        std::uint64_t handle;
        std::string name; // a table entry's name, read where the frame leaves the data
    } listings[] = {
        {"TEXT",
         {0x49, 0x00, 0x40, 0x40, 0x53, 0x20, 0x58, 0x10, 0x00, 0x05, 0x5B, 0x40, 0x00, 0x00, 0x00, 0x00,
          0x00, 0x01, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00,
          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x14, 0xD4, 0x4D, 0x4C, 0xCC,
          0xCC, 0xCC, 0xCC, 0xE4, 0x9F, 0xA8, 0x63, 0xA3, 0x43, 0x4B, 0x99, 0x03, 0x4B, 0x99, 0x03, 0xA3,
          0x2B, 0xC3, 0xA5, 0x46, 0x0A, 0x21, 0xE8, 0x08, 0x0A, 0x22, 0x00, 0xC9, 0x72},
         DwgType::kText,
         0x49,
         0x4C,
         ""},
        {"LAYER",
         {0x1B, 0x00, 0x4C, 0xC0, 0x66, 0x6A, 0x20, 0x00, 0x00, 0x09, 0x09, 0x44, 0x45, 0x46, 0x50, 0x4F,
          0x49, 0x4E, 0x54, 0x53, 0xC0, 0x41, 0xD0, 0x40, 0x8C, 0x14, 0x14, 0x45, 0x48, 0x34, 0x8F},
         DwgType::kLayer,
         0x1B,
         0x99,
         "DEFPOINTS"},
        {"STYLE",
         {0x25, 0x00, 0x4D, 0x40, 0x44, 0x20, 0x20, 0x10, 0x00, 0x09, 0x08, 0x53, 0x54, 0x41,
          0x4E, 0x44, 0x41, 0x52, 0x44, 0xC2, 0x60, 0x02, 0x6A, 0x66, 0x66, 0x66, 0x66, 0x67,
          0x24, 0xFD, 0x03, 0x74, 0x78, 0x74, 0x90, 0x40, 0xCC, 0x14, 0x28, 0xEC, 0x6E},
         DwgType::kStyle,
         0x25,
         0x10,
         "STANDARD"},
    };
    for (const Listing& l : listings) {
        // The size in a listing leaves out its own two bytes and the two of the check sum: the
        // TEXT has 0x49 = 73, and its array holds 77 bytes.
        const CDwgObjectFrame frame =
            CDwgObjectFrame::Read(l.bytes.data(), l.bytes.size(), 0, DwgVersion::R14, nullptr, true);
        EXPECT_EQ(frame.type, l.type) << l.what;
        EXPECT_EQ(frame.size, l.size) << l.what;
        EXPECT_EQ(frame.handle, l.handle) << l.what;
        EXPECT_TRUE(frame.extendedData.empty()) << l.what;
        if (!l.name.empty()) {
            // Data() stands just behind the part common to objects. The count of reactors comes
            // before the name and has to be read first, or the name would be read from the wrong
            // bit.
            CDwgBitCursor data = frame.Data();
            EXPECT_EQ(data.BL(), 0) << l.what; // reactors
            EXPECT_EQ(data.T(), l.name) << l.what;
        }
        // One flipped bit anywhere is caught by the check sum.
        Bytes flipped = l.bytes;
        // The middle byte lies well behind the size field (byte 38 of the TEXT's 77), so the
        // object keeps its length and only its contents differ.
        flipped[flipped.size() / 2] ^= 0x10;
        EXPECT_THROW(CDwgObjectFrame::Read(flipped.data(), flipped.size(), 0, DwgVersion::R14, nullptr, true),
                     CDxfReadError)
            << l.what;
    }
}

struct Sample {
    const char* file;
    DwgVersion version;
    std::size_t locators;
};

const Sample kSamples[] = {{"sample_AC1014.dwg", DwgVersion::R14, 5},
                           {"sample_AC1015.dwg", DwgVersion::R2000, 6}};

TEST(DwgFrameTest, SamplesFrameWithEveryCheckRight)
{
    for (const Sample& s : kSamples) {
        SCOPED_TRACE(s.file);
        const DwgFramedFile framed = FrameDwg(Fixture(s.file), s.version);
        const CDwgFile& file = framed.file;
        EXPECT_EQ(file.locators.size(), s.locators);
        EXPECT_EQ(file.codePage, 30);
        EXPECT_EQ(DwgCodePageName(file.codePage), "ANSI_1252"); // as the DXF copy's $DWGCODEPAGE
        EXPECT_LT(framed.header.bitsLeft, 8u);
        ASSERT_GT(file.objectMap.size(), 1000u);
        // Framing must have reached as many objects as the map lists, so none was skipped without
        // notice.
        EXPECT_EQ(framed.objectCount, file.objectMap.size());
        // The map runs in rising order of handles, so its last entry has the greatest one; the
        // seed, the next handle to be given out, must lie above it.
        EXPECT_GT(*framed.header.Handle("HANDSEED"), file.objectMap.back().handle);

        EXPECT_FALSE(file.classes.empty());
        for (const DwgClass& c : file.classes)
            EXPECT_GE(c.number, 500);

        // The table controls have the handles of the DXF copy's TABLE records and frame as
        // their types.
        const struct {
            const char* variable;
            std::uint64_t handle;
            int type;
        } controls[] = {
            {"BLOCK_CONTROL", 1, DwgType::kBlockControl},
            {"LAYER_CONTROL", 2, DwgType::kLayerControl},
            {"STYLE_CONTROL", 3, DwgType::kStyleControl},
            {"LTYPE_CONTROL", 5, DwgType::kLtypeControl},
            {"VIEW_CONTROL", 6, DwgType::kViewControl},
            {"UCS_CONTROL", 7, DwgType::kUcsControl},
            {"VPORT_CONTROL", 8, DwgType::kVportControl},
            {"APPID_CONTROL", 9, DwgType::kAppidControl},
            {"DIMSTYLE_CONTROL", 0xA, DwgType::kDimstyleControl},
        };
        for (const auto& c : controls) {
            EXPECT_EQ(framed.header.Handle(c.variable), c.handle) << c.variable;
            const DwgMapEntry* entry = file.FindObject(c.handle);
            // ASSERT rather than EXPECT, because the entry is dereferenced on the next line.
            ASSERT_NE(entry, nullptr) << c.variable;
            EXPECT_EQ(CDwgObjectFrame::Read(file, entry->offset).type, c.type) << c.variable;
        }
        for (const char* block : {"MODEL_SPACE_BLOCK", "PAPER_SPACE_BLOCK"}) {
            const DwgMapEntry* entry = file.FindObject(*framed.header.Handle(block));
            ASSERT_NE(entry, nullptr) << block;
            EXPECT_EQ(CDwgObjectFrame::Read(file, entry->offset).type, DwgType::kBlockHeader) << block;
        }
        const DwgMapEntry* dictionary = file.FindObject(*framed.header.Handle("DICTIONARY_NAMED_OBJECTS"));
        ASSERT_NE(dictionary, nullptr);
        EXPECT_EQ(CDwgObjectFrame::Read(file, dictionary->offset).type, 0x2A);
    }
}

// R2007 in its container, R2010, R2013 and R2018 in theirs: classes with their texts in a string
// stream, and every object of the map framed (from R2010 the handle stream size after the
// object's size and the type as OT; texts in a stream at the end of the data) with the handle
// the map gives.
TEST(DwgFrameTest, R2007ToR2018ObjectsFrameWithTheirStringStreams)
{
    struct Sample {
        const char* file;
        std::size_t objects, classes, withTexts;
    } samples[] = {
        {"sample_AC1021.dwg", 925, 50, 471},
        {"sample_AC1024.dwg", 923, 50, 467},
        {"sample_AC1027.dwg", 865, 50, 437},
        {"sample_AC1032.dwg", 842, 50, 429},
        {"empty_AC1032.dwg", 145, 17, 116},
    };
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.file);
        const Bytes bytes = Fixture(s.file);
        // The version comes from the file's own first six bytes, so a new sample needs no version
        // in the table. OpenDwgFile is given the bytes and the objects are framed one by one
        // below.
        const CDwgFile file = OpenDwgFile(
            bytes, *DwgVersionFromMark(std::string_view(reinterpret_cast<const char*>(bytes.data()), 6)));
        EXPECT_EQ(file.classes.size(), s.classes);
        ASSERT_FALSE(file.classes.empty());
        EXPECT_EQ(file.classes.front().dxfName, "ACDBDICTIONARYWDFLT");
        EXPECT_EQ(file.classes.front().cppClassName, "AcDbDictionaryWithDefault");
        ASSERT_EQ(file.objectMap.size(), s.objects);
        std::size_t withTexts = 0;
        std::set<std::string> firstTexts;
        for (const DwgMapEntry& entry : file.objectMap) {
            const CDwgObjectFrame frame = CDwgObjectFrame::Read(file, entry.offset);
            // The handle stored in the object must agree with the one the map gives, which shows
            // that the offset led to the right object and that the fields before the handle were
            // read with the right widths.
            ASSERT_EQ(frame.handle, entry.handle);
            CDwgBitCursor strings = frame.Strings();
            // An object without texts has an empty string stream and is not counted: in the first
            // sample 471 of 925 objects have one.
            if (strings.BitsLeft() == 0)
                continue;
            ++withTexts;
            if (frame.type == DwgType::kText)
                firstTexts.insert(strings.TU());
        }
        EXPECT_EQ(withTexts, s.withTexts);
        // Tells the full samples from the empty drawing, whose 145 objects include no such text.
        if (s.objects > 500) {
            EXPECT_TRUE(firstTexts.count("Hello this is a single line text"));
        }
    }
}

// From R2010 the header's values, texts and handles lie in three streams found from the data's
// size in bits; the values end exactly where the texts begin. A size past the section, one
// shorter than its own field, and a text stream reaching before the data all fail as damage.
TEST(DwgFrameTest, R2010ToR2018HeaderVariablesReadFromTheirThreeStreams)
{
    // Reads header data from a bare buffer starting at bit 0, so patched copies need no file
    // around them. Both returns must be std::string, as the lambda's type is deduced from them.
    auto headerError = [](const Bytes& bytes, DwgVersion version) {
        try {
            ReadDwgHeader(CDwgBitCursor(bytes.data(), 0, bytes.size() * 8, version));
        } catch (const CDxfReadError& e) {
            return e.GetErrorMessage();
        }
        return std::string("read");
    };
    for (const auto& [name, version] : {std::pair{"sample_AC1024.dwg", DwgVersion::R2010},
                                        std::pair{"sample_AC1027.dwg", DwgVersion::R2013},
                                        std::pair{"sample_AC1032.dwg", DwgVersion::R2018}}) {
        SCOPED_TRACE(name);
        const CDwgFile file = OpenDwgFile(Fixture(name), version);
        const DwgHeader header = ReadDwgHeader(file.HeaderCursor());
        // Exactly zero here, where the older versions leave up to seven bits of padding.
        EXPECT_EQ(header.bitsLeft, 0u);
        EXPECT_EQ(header.Handle("BLOCK_CONTROL"), 1u);
        EXPECT_EQ(header.Handle("LTYPE_CONTROL"), 5u);
        EXPECT_EQ(header.Handle("MODEL_SPACE_BLOCK"), 0x1Fu);
        EXPECT_EQ(header.Handle("LTYPE_CONTINUOUS"), 0x16u);
        ASSERT_NE(header.Find("FINGERPRINTGUID"), nullptr);
        // 32 digits, four hyphens and two braces make 38 characters.
        EXPECT_EQ(header.Find("FINGERPRINTGUID")->text.size(), 38u); // {8-4-4-4-12}
        EXPECT_EQ(header.Find("MENUNAME")->text, ".");
        EXPECT_EQ(header.Find("REQUIREDVERSIONS") != nullptr, version >= DwgVersion::R2013);
        EXPECT_DOUBLE_EQ(header.Find("LATITUDE")->number, 37.795);

        const CDwgBitCursor whole = file.HeaderCursor();
        // Copies the header's data out of the file so that it can be patched alone. The division
        // by 8 relies on the section starting and ending on whole bytes.
        const Bytes data(whole.File() + whole.Position() / 8, whole.File() + whole.End() / 8);
        // Works on a copy, so each wrong size is tried on otherwise good data. The size in bits is
        // the first four bytes.
        auto withSize = [&](std::uint32_t bits) {
            Bytes patched = data;
            WriteLittle32(patched.data(), bits);
            return patched;
        };
        const std::uint32_t size = ReadLittle32(data.data());
        // One bit more than the data has, one bit less than the 32 of the size field itself, and
        // the largest value, where adding to it in 32 bits would wrap round to a small number.
        for (const std::uint32_t bits : {static_cast<std::uint32_t>(data.size() * 8 + 1), 31u, 0xFFFFFFFFu}) {
            EXPECT_TRUE(IsDamage(headerError(withSize(bits), version))) << bits;
        }
        // The text stream's size (the 16 bits before its flag, at the data's end) made larger
        // than all the data before it.
        Bytes before = data;
        // The flag for a text stream is the last bit that the size counts, at index size - 1 from
        // the start of the data.
        const std::uint64_t flag = size - 1;
        for (int i = 1; i <= 16; ++i) {
            const std::uint64_t bit = flag - i;
            // Bits are counted from the high end of each byte: bit 10 is in byte 1 under the mask
            // 0x80 >> 2 = 0x20.
            before[bit / 8] |= static_cast<std::uint8_t>(0x80 >> (bit % 8));
        }
        before[(flag - 16) / 8] &=
            static_cast<std::uint8_t>(~(0x80 >> ((flag - 16) % 8))); // keep 0x8000 clear
        EXPECT_TRUE(IsDamage(headerError(before, version)));
        // The same bytes unpatched must read, which shows that the failures above come from the
        // patches and not from taking the data out of its file.
        EXPECT_EQ(headerError(data, version), "read");
    }
}

// An R2010 object made by hand: size, handle stream size, type, handle, no extended data, no
// graphic, data, a string stream flag, handles.
Bytes R2010Object(std::uint32_t handleBitsClaim)
{
    CDwgBitWriter body;
    body.BB(0);    // OT: one byte
    body.RC(0x13); // LINE
    body.H(0, 0x2A);
    body.BS(0);    // no extended data
    body.B(false); // no graphic
    body.B(false); // no string stream
    CDwgBitWriter handles;
    handles.H(5, 0x10);
    const std::size_t handleBits = handles.BitCount();
    body.Append(handles);
    const Bytes data = body.Bytes();
    Bytes out{static_cast<std::uint8_t>(data.size()), 0};
    // The padding of the last byte is counted with the handles, since their stream is found by
    // going back from the end of the data. If 46 bits are written, six bytes hold 48, and the two
    // left over are added to the size.
    out.push_back(static_cast<std::uint8_t>(
        handleBitsClaim != 0 ? handleBitsClaim : handleBits + (data.size() * 8 - body.BitCount())));
    out.insert(out.end(), data.begin(), data.end());
    // Covers the two size fields as well as the data, and is stored low byte first.
    const std::uint16_t crc = DwgCrc16(kDwgCrcSeed, out.data(), out.size());
    out.push_back(static_cast<std::uint8_t>(crc));
    out.push_back(static_cast<std::uint8_t>(crc >> 8));
    return out;
}

TEST(DwgFrameTest, R2010HandleStreamsFitTheirObject)
{
    const Bytes good = R2010Object(0);
    const CDwgObjectFrame frame =
        CDwgObjectFrame::Read(good.data(), good.size(), 0, DwgVersion::R2010, nullptr, true);
    EXPECT_EQ(frame.type, 0x13);
    EXPECT_EQ(frame.handle, 0x2Au);
    // The flag was written as false, so there must be no string stream, not one of leftover bits.
    EXPECT_EQ(frame.Strings().BitsLeft(), 0u);
    // Right only if the start of the handle stream was worked out with the padding; two bits off
    // would give another handle.
    EXPECT_EQ(frame.Handles().H().value, 0x10u);
    // A handle stream larger than the whole object, or reaching into its common part.
    for (std::uint32_t claim : {std::uint32_t{0x7F}, static_cast<std::uint32_t>(good.size() * 8 - 30)}) {
        const Bytes bad = R2010Object(claim);
        EXPECT_THROW(CDwgObjectFrame::Read(bad.data(), bad.size(), 0, DwgVersion::R2010, nullptr, true),
                     CDxfReadError)
            << claim;
    }
}

TEST(DwgFrameTest, EveryLayerOfTheDxfCopyFramesAsALayer)
{
    const DwgFramedFile framed = FrameDwg(Fixture("sample_AC1015.dwg"), DwgVersion::R2000);
    // The LAYER handles of sample_AC1015_ascii.dxf. The last two are above the DWG's HANDSEED:
    // the program that wrote the DXF copy added them, and the DWG has no such objects.
    const std::uint64_t inDwg[] = {0x10,  0x275, 0x278, 0x279, 0x27A, 0x27B, 0x27C, 0x27D, 0x281, 0x282,
                                   0x283, 0x284, 0x285, 0x286, 0x4D2, 0x4D3, 0x761, 0x8F5, 0x9F4};
    // A handle missing from the map gives null and no exception; the loop at the end depends on
    // that for the two handles it expects to be absent.
    for (std::uint64_t handle : inDwg) {
        const DwgMapEntry* entry = framed.file.FindObject(handle);
        ASSERT_NE(entry, nullptr) << std::hex << handle;
        EXPECT_EQ(CDwgObjectFrame::Read(framed.file, entry->offset).type, DwgType::kLayer)
            << std::hex << handle;
    }
    for (std::uint64_t handle : {0x1487u, 0x148Du})
        EXPECT_EQ(framed.file.FindObject(handle), nullptr) << std::hex << handle;
}

TEST(DwgFrameTest, VersionsAreToldApartByTheirFirstSixBytes)
{
    // Fills up to 64 bytes with zeros, so that the version mark is what decides and not a lack of
    // bytes. A mark of five characters thus gets a zero as its sixth, which the message shows as
    // "?".
    auto file = [](std::string head) {
        head.resize(std::max<std::size_t>(head.size(), 64), '\0');
        return Bytes(head.begin(), head.end());
    };
    EXPECT_EQ(ReadError(file("AC1009")), "This DWG version (AC1009) cannot be opened.");
    // AC1016 lies between versions that can be read, so this holds only while marks are compared
    // exactly and not as a range.
    EXPECT_EQ(ReadError(file("AC1016")), "This DWG version (AC1016) cannot be opened.");
    EXPECT_EQ(ReadError(file("MC0.0")), "This DWG version (MC0.0?) cannot be opened.");
    EXPECT_EQ(ReadError(file("AC10\x01\xFE")), "This DWG version (AC10?"
                                               "?) cannot be opened.");
    // R2004 and later are read: 64 bytes are too few for their file header.
    for (const char* paged : {"AC1018", "AC1021", "AC1024", "AC1027", "AC1032"})
        EXPECT_EQ(ReadError(file(paged)), "The file ends before its end.") << paged;
    EXPECT_EQ(ReadError(file("AC101")), "This DWG version (AC101?) cannot be opened.");
    // Five bytes with no filling: too short to hold a mark, so the file counts as cut and not as
    // an unknown version.
    EXPECT_EQ(ReadError(Bytes{'A', 'C', '1', '0', '1'}), "The file ends before its end.");
    // R14 and R2000 read whole.
    EXPECT_EQ(ReadError(Fixture("sample_AC1015.dwg")), "read");
    EXPECT_EQ(ReadError(Fixture("sample_AC1014.dwg")), "read");
    for (const char* name : {"sample_AC1018.dwg", "sample_AC1021.dwg", "sample_AC1024.dwg",
                             "sample_AC1027.dwg", "sample_AC1032.dwg"})
        EXPECT_EQ(ReadError(Fixture(name)), "read") << name;
}

TEST(DwgFrameTest, CutFilesFailCleanly)
{
    const Bytes whole = Fixture("sample_AC1015.dwg");
    std::vector<std::size_t> cuts;
    // Cuts at the start, middle and end of each section. Positions at or past the end of the file
    // are left out, as they would cut nothing off and the file would frame.
    for (const DwgSectionLocator& l : FrameDwg(whole, DwgVersion::R2000).file.locators)
        for (std::size_t at :
             {std::size_t{l.seeker}, std::size_t{l.seeker} + l.size / 2, std::size_t{l.seeker} + l.size})
            if (at < whole.size())
                cuts.push_back(at);
    // An empty file; the mark alone; three of the four bytes of the locator count; the middle of
    // the fifth locator; and one byte of the check sum, which starts at 0x4F with six locators.
    for (std::size_t at : {0x0u, 0x6u, 0x18u, 0x40u, 0x50u})
        cuts.push_back(at);
    // Dividing by 201 spreads 200 cuts evenly and keeps the last one short of the end.
    for (std::size_t i = 1; i <= 200; ++i)
        cuts.push_back(whole.size() * i / 201);
    for (std::size_t at : cuts) {
        const std::string message = FrameError(Bytes(whole.begin(), whole.begin() + at));
        EXPECT_TRUE(IsDamage(message)) << at << ": " << message;
    }
}

TEST(DwgFrameTest, HostileFramesAreDamage)
{
    const Bytes sample = Fixture("sample_AC1015.dwg");
    const DwgFramedFile framed = FrameDwg(sample, DwgVersion::R2000);
    const std::uint64_t lastObject = framed.file.objectMap.back().offset;
    const std::size_t mapAt = ReadLittle32(sample.data() + LocatorAt(sample, kDwgObjectMapRecord) + 1);

    // Each case is a function that builds its file when called, so the files do not all exist at
    // once and a case can be built again for the second pass.
    struct Hostile {
        const char* what;
        std::function<Bytes()> make;
    };
    // With refresh, the header's sum is right again and the damage has to be found by another
    // check. It is off where a wrong sum is the point, and for the edits of the locator count,
    // from which RefreshHeaderCrc works out where to write. The inner lambda copies edit and
    // refresh, since it runs after this call has returned.
    auto edited = [&](std::function<void(Bytes&)> edit, bool refresh = true) {
        return [&sample, edit, refresh] {
            Bytes b = sample;
            edit(b);
            if (refresh)
                RefreshHeaderCrc(b);
            return b;
        };
    };
    // A payload is a row of pairs, a handle and an offset, each written as the difference from the
    // entry before it.
    auto mapOf = [&](std::function<void(Bytes&)> payload) {
        return [&sample, payload] {
            Bytes entries;
            payload(entries);
            return WithMap(sample, entries);
        };
    };
    // The order matters: the first ten cases break the structure and are run again below without
    // the integrity checks. Those after them flip single bits and count on the checks. A new
    // structural case belongs among the first ten, with the loop's limit raised.
    const Hostile hostile[] = {
        {"no locators", edited([](Bytes& b) { WriteLittle32(b.data() + 0x15, 0); }, false)},
        {"0xFFFFFFFF locators", edited([](Bytes& b) { WriteLittle32(b.data() + 0x15, 0xFFFFFFFF); }, false)},
        {"a seeker past the end", edited([](Bytes& b) {
             // One past the size of the file, the nearest start that is out of range even for an
             // empty section.
             WriteLittle32(b.data() + LocatorAt(b, kDwgObjectMapRecord) + 1,
                           static_cast<std::uint32_t>(b.size() + 1));
         })},
        {"a size past the end",
         edited([](Bytes& b) { WriteLittle32(b.data() + LocatorAt(b, kDwgClassesRecord) + 5, 0x7FFFFFF0); })},
        {"a map section of 0xFFFF bytes", edited([mapAt](Bytes& b) { b[mapAt] = b[mapAt + 1] = 0xFF; })},
        {"map handles that decrease", mapOf([lastObject](Bytes& m) {
             PutMc(m, 0x20);
             PutMc(m, lastObject);
             PutMc(m, 0); // the same handle again
             PutMc(m, 0);
         })},
        {"an offset past the end", mapOf([&sample](Bytes& m) {
             PutMc(m, 1);
             PutMc(m, sample.size() + 10);
         })},
        {"an offset before the start", mapOf([](Bytes& m) {
             PutMc(m, 1);
             // A difference of -5 from a start of 0, so the offset would be negative.
             PutMc(m, 5, true);
         })},
        {"a modular char of twenty continuation bytes", mapOf([](Bytes& m) {
             // Twenty bytes of seven bits are 140 bits, far more than a 64-bit value holds, so the
             // reader has to stop by itself.
             m.assign(20, 0x80);
             m.push_back(0x01);
         })},
        {"an object claiming 1 GB",
         [&sample] {
             Bytes b = sample;
             const std::size_t at = b.size();
             // The size is in 16-bit words, low byte first, with the top bit for "more follows"
             // and 15 bits of value. FFFF and 7FFF give 0x7FFF + (0x7FFF << 15) = 2^30 - 1 bytes,
             // while only two bytes follow.
             b.insert(b.end(), {0xFF, 0xFF, 0xFF, 0x7F, 0x40, 0x40});
             Bytes m;
             PutMc(m, 0x4000);
             // The position was taken before the object was appended, and the map is added behind
             // the object, so the entry points exactly at the false size.
             PutMc(m, at);
             return WithMap(b, m);
         }},
        {"a bit flipped in the file header", edited([](Bytes& b) { b[0x1A] ^= 0x04; }, false)},
        {"a bit flipped in the header variables",
         edited(
             [](Bytes& b) { b[ReadLittle32(b.data() + LocatorAt(b, kDwgHeaderRecord) + 1) + 100] ^= 0x01; },
             false)},
        {"a bit flipped in the classes",
         edited(
             [](Bytes& b) { b[ReadLittle32(b.data() + LocatorAt(b, kDwgClassesRecord) + 1) + 100] ^= 0x80; },
             false)},
        {"a bit flipped in a sentinel",
         edited([](Bytes& b) { b[ReadLittle32(b.data() + LocatorAt(b, kDwgClassesRecord) + 1) + 3] ^= 0x20; },
                false)},
        {"a bit flipped in the object map", edited([mapAt](Bytes& b) { b[mapAt + 40] ^= 0x02; }, false)},
        {"a bit flipped in an object", edited([lastObject](Bytes& b) { b[lastObject + 5] ^= 0x08; }, false)},
    };
    for (const Hostile& h : hostile) {
        // Built outside the measured call, so the copy of the sample is not counted as the
        // reader's memory.
        Bytes bytes = h.make();
        std::string message;
        // Nothing is reserved by the numbers the file claims (a gigabyte object, a huge section).
        EXPECT_LT(testsupport::PeakMemoryGrowth([&] { message = FrameError(std::move(bytes)); }), 64u << 20)
            << h.what;
        EXPECT_TRUE(IsDamage(message)) << h.what << ": " << message;
    }

    // Without the checks, the structural ones still hold.
    DwgReadOptions unchecked;
    unchecked.checkIntegrity = false;
    for (std::size_t i = 0; i < 10; ++i) {
        // Calls make again, because the bytes of the first pass were moved into the reader.
        const std::string message = FrameError(hostile[i].make(), unchecked);
        EXPECT_TRUE(IsDamage(message)) << hostile[i].what << ": " << message;
    }
}

} // namespace

} // namespace dwgFrameTest
