// The TIFF reader: the fixtures under data/tiff (written by libtiff's tools) against libtiff's
// own decoding, and hand-built files for the layouts, statuses and hostile values.

#include "document/TiffReader.h"
#include "platform/ByteOrder.h"
#include "platform/files/MemFile.h"
#include "platform/images/Dib.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <filesystem>
#include <map>

using namespace tiffread;

namespace {

// --- A small TIFF writer for hand-built files ---------------------------------------------------

struct Entry {
    // TIFF field type: 1 is BYTE, 3 SHORT, 4 LONG and 5 RATIONAL. Encode takes the width of the
    // values from it.
    std::uint16_t type;
    std::vector<std::uint32_t> values; // RATIONAL: numerator, denominator pairs
};
using Entries = std::map<std::uint16_t, Entry>;

// Builds a TIFF in memory by appending, so an offset, once returned, stays valid. Add the pixel
// data first, then the directory that names its offset, then link the directory with
// SetFirstDirectory; until then the header points at offset 0. Entries is a sorted map, which
// gives the ascending tag order that TIFF asks for.
class TiffBuilder {
public:
    explicit TiffBuilder(bool bigEndian = false) : m_big(bigEndian)
    {
        // The header is eight bytes: the byte order mark II or MM, the number 42, and the offset
        // of the first directory, which is patched later.
        m_bytes = {BYTE(bigEndian ? 'M' : 'I'), BYTE(bigEndian ? 'M' : 'I'), 0, 0, 0, 0, 0, 0};
        Put16(2, 42);
    }

    std::uint32_t AddData(const std::vector<BYTE>& data)
    {
        const auto offset = std::uint32_t(m_bytes.size());
        m_bytes.insert(m_bytes.end(), data.begin(), data.end());
        // TIFF wants offsets on even addresses, so a block of odd length gets a zero byte after
        // it. The byte count written to a directory must still be the unpadded length.
        if (m_bytes.size() & 1)
            m_bytes.push_back(0);
        return offset;
    }

    // Appends a directory (values that do not fit an entry go first) and returns its offset.
    std::uint32_t AddDirectory(const Entries& entries, std::uint32_t next = 0)
    {
        // Values stored outside the directory are appended before it, because its entries need
        // their offsets. They are kept by tag for the second loop.
        std::map<std::uint16_t, std::uint32_t> valueOffsets;
        for (const auto& [tag, entry] : entries) {
            const std::vector<BYTE> data = Encode(entry);
            // An entry has four bytes for its value: two SHORTs fit, three do not.
            if (data.size() > 4)
                valueOffsets[tag] = AddData(data);
        }
        const auto offset = std::uint32_t(m_bytes.size());
        // Two bytes for the entry count, 12 for each entry and four for the link to the next
        // directory. The new bytes are zero, so an inline value shorter than four bytes is already
        // padded.
        m_bytes.resize(m_bytes.size() + 2 + entries.size() * 12 + 4);
        Put16(offset, std::uint16_t(entries.size()));
        std::size_t at = offset + 2;
        for (const auto& [tag, entry] : entries) {
            const std::vector<BYTE> data = Encode(entry);
            Put16(at, tag);
            Put16(at + 2, entry.type);
            // The count is in values, not bytes or words. A RATIONAL takes two numbers, so {17, 2}
            // counts as one.
            Put32(at + 4, std::uint32_t(entry.type == 5 ? entry.values.size() / 2 : entry.values.size()));
            // A long value is replaced by its offset; a short one sits at the start of the field
            // in either byte order, as TIFF requires.
            if (data.size() > 4)
                Put32(at + 8, valueOffsets[tag]);
            else
                std::copy(data.begin(), data.end(), m_bytes.begin() + std::ptrdiff_t(at + 8));
            at += 12;
        }
        // After the loop `at` is just past the last entry, where the link belongs. A link of 0
        // ends the chain.
        Put32(at, next);
        return offset;
    }

    void SetFirstDirectory(std::uint32_t offset) { Put32(4, offset); }
    // Changes the link of a directory already written. A loop needs this, since AddDirectory can
    // link only to an offset that is known beforehand.
    void SetNextDirectory(std::uint32_t directory, std::uint32_t next)
    {
        // The link follows the two-byte count and the 12-byte entries, so the count is read back
        // to find it.
        Put32(directory + 2 + std::size_t(Get16(directory)) * 12, next);
    }
    // Gives the buffer itself, not a copy, so a test can cut the file short.
    std::vector<BYTE>& Bytes() { return m_bytes; }

private:
    // Writes the low `size` bytes of each value in the file's byte order: 0x1234 as a SHORT
    // becomes 12 34 in a big-endian file and 34 12 in a little-endian one. Types other than 1 and
    // 3 use four bytes, which makes a RATIONAL two 32-bit numbers.
    std::vector<BYTE> Encode(const Entry& entry) const
    {
        std::vector<BYTE> out;
        const std::size_t size = entry.type == 1 ? 1 : entry.type == 3 ? 2 : 4;
        for (std::uint32_t v : entry.values)
            for (std::size_t i = 0; i < size; ++i)
                out.push_back(BYTE(v >> (8 * (m_big ? size - 1 - i : i))));
        return out;
    }
    std::uint16_t Get16(std::size_t at) const
    {
        return m_big ? ReadBig16(m_bytes.data() + at) : ReadLittle16(m_bytes.data() + at);
    }
    // Overwrites bytes in place and does not grow the buffer, so the caller must have made room
    // first.
    void Put16(std::size_t at, std::uint16_t v)
    {
        m_big ? WriteBig16(m_bytes.data() + at, v) : WriteLittle16(m_bytes.data() + at, v);
    }
    void Put32(std::size_t at, std::uint32_t v)
    {
        m_big ? WriteBig32(m_bytes.data() + at, v) : WriteLittle32(m_bytes.data() + at, v);
    }

    bool m_big;
    std::vector<BYTE> m_bytes;
};

Entry Short(std::vector<std::uint32_t> v)
{
    return {3, std::move(v)};
}
Entry Long(std::vector<std::uint32_t> v)
{
    return {4, std::move(v)};
}

// The tags of one uncompressed strip of `width` x `height` pixels at `offset`.
Entries ImageEntries(std::uint32_t width, std::uint32_t height, std::uint32_t bits, std::uint32_t photometric,
                     std::uint32_t offset, std::uint32_t byteCount)
{
    // In tag order: width, length, bits per sample, compression (1 is none), photometric, strip
    // offsets, rows per strip and strip byte counts. Samples per pixel is left out, so its default
    // of 1 applies.
    return {{256, Short({width})},  {257, Short({height})},      {258, Short({bits})},
            {259, Short({1})},      {262, Short({photometric})}, {273, Long({offset})},
            {278, Short({height})}, {279, Long({byteCount})}};
}

// A file with one image of those tags whose first strip is `data`.
std::vector<BYTE> OneImage(const std::vector<BYTE>& data, Entries entries)
{
    TiffBuilder b;
    // The data goes in first because tag 273 needs its offset. Whatever the caller put in tags 273
    // and 279 is replaced, so callers can pass 0 for both.
    const std::uint32_t offset = b.AddData(data);
    entries[273] = Long({offset});
    entries[279] = Long({std::uint32_t(data.size())});
    b.SetFirstDirectory(b.AddDirectory(entries));
    return b.Bytes();
}

Status ReadBytes(std::vector<BYTE> bytes, std::unique_ptr<CDib>* out = nullptr)
{
    CMemFile file(bytes.data(), bytes.size());
    CTiffReader reader(file);
    std::unique_ptr<CDib> dib;
    const Status status = reader.Read(dib);
    // Holds for all tests that come through here: there is a bitmap exactly when the status is
    // kOk. On failure `out`, if given, is set to null, so an earlier bitmap does not survive in
    // it.
    EXPECT_EQ(status == kOk, dib != nullptr);
    if (out)
        *out = std::move(dib);
    return status;
}

std::unique_ptr<CDib> ReadFixture(const std::string& name)
{
    std::unique_ptr<CDib> dib;
    // Starting from -1, which no bitmap has, shows that a successful read sets both sizes.
    LONG width = -1, height = -1;
    EXPECT_TRUE(ReadTiffFile(testsupport::DataPath("tiff/" + name).string(), dib, width, height)) << name;
    if (dib) {
        EXPECT_EQ(width, dib->Width());
        EXPECT_EQ(height, dib->Height());
    }
    return dib;
}

// Packs bits given as a string of '0' and '1' (spaces ignored) into bytes, padding with zeros.
std::vector<BYTE> Bits(const std::string& text)
{
    std::vector<BYTE> out;
    int n = 0;
    for (char c : text) {
        if (c != '0' && c != '1')
            continue;
        if (n % 8 == 0)
            out.push_back(0);
        // The first bit of the text is the highest bit of its byte, so "101" becomes 0xA0.
        if (c == '1')
            out.back() |= BYTE(0x80 >> (n % 8));
        ++n;
    }
    return out;
}

// The colours of every pixel, top row first, as 0xRRGGBB.
std::vector<std::uint32_t> Colours(const CDib& dib)
{
    std::vector<std::uint32_t> out;
    for (LONG y = 0; y < dib.Height(); ++y)
        for (LONG x = 0; x < dib.Width(); ++x) {
            // Going through the pixel's colour and not its stored value lets bitmaps with
            // different colour tables or depths be compared with each other and with libtiff.
            const RGBQUAD c = dib.GetPixelColor(x, y);
            out.push_back(std::uint32_t(c.rgbRed) << 16 | std::uint32_t(c.rgbGreen) << 8 | c.rgbBlue);
        }
    return out;
}

// libtiff's colours of the first image, as Colours gives them; empty when libtiff cannot read it.
std::vector<std::uint32_t> LibtiffColours(const std::string& path, std::uint32_t& width,
                                          std::uint32_t& height)
{
    // These handlers are global to libtiff. Without them its messages about odd files would land
    // in the test output.
    TIFFSetErrorHandler(nullptr);
    TIFFSetWarningHandler(nullptr);
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif)
        return {};
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    // Widening one factor first keeps the product from wrapping at 32 bits.
    std::vector<std::uint32_t> raster(std::size_t(width) * height);
    std::vector<std::uint32_t> out;
    // The top-left orientation puts the top row first, to match Colours. The final 0 tells libtiff
    // not to stop at the first decoding error.
    if (TIFFReadRGBAImageOriented(tif, width, height, raster.data(), ORIENTATION_TOPLEFT, 0)) {
        // libtiff packs red into the lowest byte, so the channels are taken apart and put together
        // again as 0xRRGGBB.
        for (std::uint32_t p : raster)
            out.push_back(TIFFGetR(p) << 16 | TIFFGetG(p) << 8 | TIFFGetB(p));
    }
    TIFFClose(tif);
    return out;
}

std::vector<std::uint32_t> LibtiffColours(const std::vector<BYTE>& bytes)
{
    // The image goes through a real file because TIFFOpen takes a path. The directory object has
    // to live until libtiff has read it.
    testsupport::TempDir dir;
    const std::string path = (dir / "image.tif").string();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    // Closing flushes the buffered bytes, which must be on disk before libtiff opens the file.
    std::fclose(f);
    std::uint32_t width = 0, height = 0;
    return LibtiffColours(path, width, height);
}

// --- The fixtures ------------------------------------------------------------------------------

TEST(TiffReader, EveryFixtureGivesLibtiffsPixelsOrIsRefused)
{
    int read = 0;
    for (const auto& file : std::filesystem::directory_iterator(testsupport::DataPath("tiff"))) {
        const std::string name = file.path().filename().string();
        if (file.path().extension() != ".tif")
            continue;
        std::unique_ptr<CDib> dib;
        LONG width = 0, height = 0;
        const bool ok = ReadTiffFile(file.path().string(), dib, width, height);
        // The name decides what is expected: a fixture whose name starts with "refused-" must
        // fail, and any other .tif must read and match libtiff.
        if (name.starts_with("refused-")) {
            EXPECT_FALSE(ok) << name;
            continue;
        }
        ASSERT_TRUE(ok) << name;
        std::uint32_t w = 0, h = 0;
        const std::vector<std::uint32_t> expected = LibtiffColours(file.path().string(), w, h);
        ASSERT_FALSE(expected.empty()) << name;
        EXPECT_EQ(std::uint32_t(width), w) << name;
        EXPECT_EQ(std::uint32_t(height), h) << name;
        // Wrapped in EXPECT_TRUE so that a mismatch prints the file name and not two long lists of
        // pixels.
        EXPECT_TRUE(Colours(*dib) == expected) << name;
        ++read;
    }
    // Without a lower bound the test would pass on a folder with no readable fixtures.
    EXPECT_GE(read, 10);
}

TEST(TiffReader, GreyImageIsBottomUpWithARampAndPaddedRows)
{
    auto dib = ReadFixture("grey8-3x2.tif");
    ASSERT_TRUE(dib);
    EXPECT_EQ(dib->BitCount(), 8);
    EXPECT_FALSE(dib->IsTopDown());
    ASSERT_EQ(dib->ColorTable().size(), 256u);
    for (unsigned k = 0; k < 256; ++k)
        ASSERT_EQ(dib->ColorTable()[k], (RGBQUAD{BYTE(k), BYTE(k), BYTE(k), 0}));
    // Three one-byte pixels are padded to the next multiple of four bytes.
    EXPECT_EQ(dib->Stride(), 4u);
    const std::vector<BYTE> bits(dib->Bits(), dib->Bits() + dib->ImageSize());
    EXPECT_EQ(bits, (std::vector<BYTE>{255, 128, 0, 0, 0, 128, 255, 0})); // bottom row first

    auto white = ReadFixture("white8-3x2.tif");
    ASSERT_TRUE(white);
    // In a white-is-zero image the ramp runs the other way, from white at 0 to black at 255.
    EXPECT_EQ(white->ColorTable()[0], (RGBQUAD{255, 255, 255, 0}));
    EXPECT_EQ(white->ColorTable()[255], (RGBQUAD{0, 0, 0, 0}));
}

TEST(TiffReader, TwinsDecodeToTheSameBitmap)
{
    const std::pair<const char*, const char*> twins[] = {
        {"grey8-3x2.tif", "grey8-3x2-mm.tif"},
        {"rgb24-61x47.tif", "rgb24-61x47-lzw2.tif"},
        {"rgb24-61x47.tif", "rgb24-61x47-lzw2-mm.tif"},
        {"grey8-13x10.tif", "grey8-13x10-packbits-r4.tif"},
        {"grey8-200x120.tif", "grey8-200x120-lzw.tif"},
        {"grey8-200x120.tif", "grey8-200x120-lzw-r7.tif"},
        {"grey8-200x120.tif", "grey8-200x120-packbits-r7.tif"},
    };
    for (const auto& [plain, twin] : twins) {
        auto a = ReadFixture(plain);
        auto b = ReadFixture(twin);
        ASSERT_TRUE(a && b) << twin;
        // Compares the bitmaps themselves, which is stricter than the comparison by colour used
        // for the fax pair below.
        EXPECT_TRUE(*a == *b) << twin;
    }
    // The fax code writes 1 for white where the uncompressed twin (min-is-white) writes 0: the
    // same colours through opposite tables.
    auto fax = ReadFixture("fax-2700x40.tif");
    auto raw = ReadFixture("bilevel-2700x40.tif");
    ASSERT_TRUE(fax && raw);
    EXPECT_EQ(fax->ColorTable()[1], (RGBQUAD{255, 255, 255, 0}));
    EXPECT_EQ(raw->ColorTable()[0], (RGBQUAD{255, 255, 255, 0}));
    EXPECT_TRUE(Colours(*fax) == Colours(*raw));
}

TEST(TiffReader, RgbIsStoredBlueFirstAndTheFirstOfTwoImagesIsRead)
{
    auto rgb = ReadFixture("rgb24-5x3.tif");
    ASSERT_TRUE(rgb);
    EXPECT_EQ(rgb->BitCount(), 24);
    EXPECT_TRUE(rgb->ColorTable().empty());
    // The file's first pixel is red 3, green 20, blue 37.
    EXPECT_EQ(rgb->Row(0)[0], 37);
    // TIFF stores red, green, blue; the bitmap row holds them reversed.
    EXPECT_EQ(rgb->Row(0)[1], 20);
    EXPECT_EQ(rgb->Row(0)[2], 3);

    auto two = ReadFixture("two-images.tif");
    auto first = ReadFixture("grey8-3x2.tif");
    ASSERT_TRUE(two && first);
    EXPECT_TRUE(*two == *first);
}

TEST(TiffReader, RefusedFixturesSayWhy)
{
    for (const auto& [name, status] :
         {std::pair{"refused-grey16.tif", kBadBitsPerSample}, std::pair{"refused-g3.tif", kBadCompression}}) {
        // Goes through ReadBytes because ReadTiffFile returns just a bool and hides the status.
        EXPECT_EQ(ReadBytes(testsupport::ReadFileBytes(testsupport::DataPath(std::string("tiff/") + name))),
                  status)
            << name;
    }
    std::unique_ptr<CDib> dib;
    // Marker values: after both failures the width must still be 7, so a failed read leaves it
    // alone.
    LONG w = 7, h = 7;
    EXPECT_FALSE(ReadTiffFile(testsupport::DataPath("tiff/no-such-file.tif").string(), dib, w, h));
    EXPECT_FALSE(ReadTiffFile(testsupport::DataPath("tiff/make-fax.c").string(), dib, w, h));
    EXPECT_EQ(w, 7);
    EXPECT_FALSE(dib);
}

// --- Hand-built layouts ------------------------------------------------------------------------

const std::vector<BYTE> kPixels4x3 = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};

TEST(TiffReader, DirectoryChecksGiveTheirStatus)
{
    // A case starts from a valid 4 x 3 image of 8-bit grey, changes its tags and names the status
    // that must come back.
    struct Case {
        const char* name;
        std::function<void(Entries&)> change;
        Status status;
    };
    const Case cases[] = {
        {"ok", [](Entries&) {}, kOk},
        {"no width", [](Entries& e) { e.erase(256); }, kNoWidth},
        {"no length", [](Entries& e) { e.erase(257); }, kNoLength},
        {"width 0", [](Entries& e) { e[256] = Short({0}); }, kZeroWidth},
        {"length 0", [](Entries& e) { e[257] = Short({0}); }, kZeroLength},
        {"width above 65535", [](Entries& e) { e[256] = Long({65536}); }, kTooLarge},
        {"no strip offsets", [](Entries& e) { e.erase(273); }, kNoStripOffsets},
        {"16 bits", [](Entries& e) { e[258] = Short({16}); }, kBadBitsPerSample},
        {"2 samples", [](Entries& e) { e[277] = Short({2}); }, kBadSamplesPerPixel},
        {"planar",
         [](Entries& e) {
             // Three samples and RGB make a valid colour layout, so that the separate planes (284
             // = 2) are what gets refused.
             e[277] = Short({3});
             e[262] = Short({2});
             e[284] = Short({2});
         },
         kBadPlanar},
        {"photometric 4", [](Entries& e) { e[262] = Short({4}); }, kBadPhotometric},
        {"predictor 3", [](Entries& e) { e[317] = Short({3}); }, kBadPredictor},
        {"predictor 2 at 4 bits",
         [](Entries& e) {
             // Four bits are accepted without a predictor, as the palette test shows, so it is the
             // pair that is refused.
             e[258] = Short({4});
             e[317] = Short({2});
         },
         kPredictorBits},
        {"rows per strip 0", [](Entries& e) { e[278] = Short({0}); }, kZeroRowsPerStrip},
        {"two offsets for one strip", [](Entries& e) { e[273].values.push_back(8); }, kStripCountMismatch},
        {"two byte counts", [](Entries& e) { e[279].values.push_back(8); }, kByteCountMismatch},
        {"packbits without byte counts",
         [](Entries& e) {
             // The missing byte counts matter because of the compression: uncompressed data reads
             // without them, as the block test below shows.
             e[259] = Short({32773});
             e.erase(279);
         },
         kNoByteCounts},
        {"compression 7", [](Entries& e) { e[259] = Short({7}); }, kBadCompression},
        {"6 bits make no bitmap", [](Entries& e) { e[258] = Short({6}); }, kUnsupportedLayout},
        {"RGB of one sample", [](Entries& e) { e[262] = Short({2}); }, kUnsupportedLayout},
        {"fax code at 8 bits", [](Entries& e) { e[259] = Short({2}); }, kUnsupportedLayout},
        {"65535 x 65535 beyond the bitmap limit",
         [](Entries& e) {
             // Both sides are at the limit that one side may reach, so the refusal comes from
             // their product. Rows per strip is erased because 3 would call for 21845 strips where
             // the directory has one offset.
             e[256] = Short({65535});
             e[257] = Short({65535});
             e.erase(278);
         },
         kTooLarge},
        {"strip beyond the file", [](Entries& e) { e[273] = Long({1u << 30}); }, kReadFailed},
    };
    for (const Case& c : cases) {
        Entries entries = ImageEntries(4, 3, 8, 1, 0, 12);
        c.change(entries);
        TiffBuilder b;
        const std::uint32_t data = b.AddData(kPixels4x3);
        // Offset 0 stands for "the real data" and is filled in after the change; a case that set
        // its own offset keeps it. The count test comes first because operator[] would put an
        // erased tag 273 back.
        if (entries.count(273) && entries[273].values[0] == 0)
            entries[273].values[0] = data;
        b.SetFirstDirectory(b.AddDirectory(entries));
        const std::vector<BYTE> bytes = b.Bytes();
        // The sizes come from the file, so a refusal must happen before memory is taken for them.
        // 65535 x 65535 pixels of 8 bits would need about 4 GB; the growth allowed is 64 MB.
        const std::size_t growth =
            testsupport::PeakMemoryGrowth([&] { EXPECT_EQ(ReadBytes(bytes), c.status) << c.name; });
        EXPECT_LT(growth, 64u << 20) << c.name;
    }
}

TEST(TiffReader, ValuesConvertAndEitherByteOrderReads)
{
    for (bool big : {false, true}) {
        TiffBuilder b(big);
        const std::uint32_t offset = b.AddData(kPixels4x3);
        b.SetFirstDirectory(b.AddDirectory({{256, {1, {4}}},     // BYTE
                                            {257, Long({3})},    // LONG
                                            {258, {5, {17, 2}}}, // RATIONAL
                                            {262, Short({1})},
                                            {273, Short({offset})},
                                            {279, Short({12})},
                                            {282, {5, {72, 1}}}}));
        // 17/2 rounds half away from zero to 9 bits, which is refused; 15/2 gives 8.
        EXPECT_EQ(ReadBytes(b.Bytes()), kBadBitsPerSample) << big;
    }
    for (bool big : {false, true}) {
        TiffBuilder b(big);
        const std::uint32_t offset = b.AddData(kPixels4x3);
        // Width as a BYTE, length as a LONG and bits as 15/2 must all convert. Compression and
        // rows per strip are absent, so their defaults apply: no compression and one strip.
        b.SetFirstDirectory(b.AddDirectory({{256, {1, {4}}},
                                            {257, Long({3})},
                                            {258, {5, {15, 2}}},
                                            {262, Short({1})},
                                            {273, Short({offset})},
                                            {279, Short({12})}}));
        std::unique_ptr<CDib> dib;
        ASSERT_EQ(ReadBytes(b.Bytes(), &dib), kOk) << big;
        // The last row proves that the sizes were understood: with a width of 4 it starts at byte
        // 8 of the data.
        EXPECT_EQ(std::vector<BYTE>(dib->Row(2), dib->Row(2) + 4), (std::vector<BYTE>{90, 100, 110, 120}));
    }
}

TEST(TiffReader, UncompressedStripsAreReadAtTheirOwnOffsets)
{
    // Three one-row strips stored last row first: each row comes from its own offset.
    TiffBuilder b;
    const std::uint32_t row2 = b.AddData({90, 100, 110, 120});
    const std::uint32_t row1 = b.AddData({50, 60, 70, 80});
    const std::uint32_t row0 = b.AddData({10, 20, 30, 40});
    Entries e = ImageEntries(4, 3, 8, 1, 0, 0);
    // The offsets are listed by row, top first, although the file holds the rows in the opposite
    // order.
    e[273] = Long({row0, row1, row2});
    e[278] = Short({1});
    e[279] = Long({4, 4, 4});
    b.SetFirstDirectory(b.AddDirectory(e));
    std::unique_ptr<CDib> dib;
    ASSERT_EQ(ReadBytes(b.Bytes(), &dib), kOk);
    EXPECT_TRUE(Colours(*dib) == LibtiffColours(b.Bytes()));
    // Row counts from the top, while the bytes in Bits() start with the bottom row, as the grey
    // test shows.
    EXPECT_EQ(dib->Row(0)[0], 10);
    EXPECT_EQ(dib->Row(2)[0], 90);

    // Without RowsPerStrip the rows are one block from the first offset, whatever else the
    // offsets say.
    TiffBuilder block;
    const std::uint32_t offset = block.AddData(kPixels4x3);
    e = ImageEntries(4, 3, 8, 1, 0, 0);
    e.erase(278);
    e.erase(279);
    // The second offset lies near 4 GB, far past the end, so using it would make the read fail.
    // With no byte counts either, the size has to come from the dimensions: 4 x 3 = 12 bytes.
    e[273] = Long({offset, 0xFFFFFF00u});
    block.SetFirstDirectory(block.AddDirectory(e));
    ASSERT_EQ(ReadBytes(block.Bytes(), &dib), kOk);
    EXPECT_EQ(dib->Row(1)[0], 50);
    EXPECT_EQ(dib->Row(2)[3], 120);
}

TEST(TiffReader, ColourTables)
{
    // A 4-bit palette of 16 entries, 16-bit values.
    std::vector<std::uint32_t> map(48);
    // The map holds all reds, then all greens, then all blues. Multiplying by 257 repeats a byte
    // in both halves of the 16-bit value (0xF0 becomes 0xF0F0), so its high byte gives the 8-bit
    // colour back.
    for (std::uint32_t k = 0; k < 16; ++k) {
        map[k] = (k * 16) * 257;           // red
        map[16 + k] = (255 - k * 3) * 257; // green
        map[32 + k] = (k * 7) * 257;       // blue
    }
    Entries e = ImageEntries(4, 2, 4, 3, 0, 4);
    e[320] = Short(map);
    // Two pixels to a byte, high half first: the rows are 0 1 2 3 and 4 5 14 15.
    const std::vector<BYTE> pixels = {0x01, 0x23, 0x45, 0xEF};
    std::vector<BYTE> bytes = OneImage(pixels, e);
    std::unique_ptr<CDib> dib;
    ASSERT_EQ(ReadBytes(bytes, &dib), kOk);
    ASSERT_EQ(dib->ColorTable().size(), 16u);
    // RGBQUAD lists blue first: 15 * 7 = 105, 255 - 15 * 3 = 210, 15 * 16 = 240.
    EXPECT_EQ(dib->ColorTable()[15], (RGBQUAD{105, 210, 240, 0}));
    EXPECT_TRUE(Colours(*dib) == LibtiffColours(bytes));

    // A map that is not three tables, or longer than 256 entries, is not taken: the grey ramp.
    for (std::size_t count : {std::size_t(47), std::size_t(3 * 257)}) {
        e[320] = Short(std::vector<std::uint32_t>(count, 0x8000));
        ASSERT_EQ(ReadBytes(OneImage(pixels, e), &dib), kOk) << count;
        EXPECT_EQ(dib->ColorTable()[15], (RGBQUAD{255, 255, 255, 0})) << count;
        // Sixteen greys from 0 to 255 lie 255 / 15 = 17 apart.
        EXPECT_EQ(dib->ColorTable()[1], (RGBQUAD{17, 17, 17, 0})) << count;
    }

    // One bit: WhiteIsZero {white, black}; BlackIsZero and palette {black, white}.
    for (std::uint32_t photometric : {0u, 1u, 3u}) {
        // 0xA0 starts with the bits 1 0 1, so both table entries appear in the three pixels.
        bytes = OneImage({0xA0}, ImageEntries(3, 1, 1, photometric, 0, 1));
        ASSERT_EQ(ReadBytes(bytes, &dib), kOk) << photometric;
        const BYTE zero = photometric == 0 ? 255 : 0;
        EXPECT_EQ(dib->ColorTable()[0], (RGBQUAD{zero, zero, zero, 0})) << photometric;
        EXPECT_EQ(dib->ColorTable()[1].rgbRed, 255 - zero) << photometric;
        // The palette image here has no colour map, so it is left out of the comparison with
        // libtiff.
        if (photometric != 3) {
            EXPECT_TRUE(Colours(*dib) == LibtiffColours(bytes)) << photometric;
        }
    }
}

TEST(TiffReader, ChainsSkipFailingDirectoriesAndEndWhenTheyLoop)
{
    // A 16-bit directory first, a good one second: the second is read.
    TiffBuilder b;
    const std::uint32_t data = b.AddData(kPixels4x3);
    Entries good = ImageEntries(4, 3, 8, 1, data, 12);
    Entries bad = good;
    bad[258] = Short({16});
    // The good directory is written first so that its offset is known when the bad one links to
    // it.
    const std::uint32_t second = b.AddDirectory(good);
    b.SetFirstDirectory(b.AddDirectory(bad, second));
    std::unique_ptr<CDib> dib;
    EXPECT_EQ(ReadBytes(b.Bytes(), &dib), kOk);

    // Failing directories that point at each other, or at themselves: the walk ends.
    TiffBuilder loop;
    const std::uint32_t a = loop.AddDirectory(bad);
    const std::uint32_t c = loop.AddDirectory(bad, a);
    // `c` already links to `a`; this closes the circle, which cannot be done while `a` is being
    // written.
    loop.SetNextDirectory(a, c);
    loop.SetFirstDirectory(a);
    // A loop has no status of its own: the caller gets the one from the failing directories. No
    // pixel data exists in this file, so the bit depth must be refused before any is read.
    EXPECT_EQ(ReadBytes(loop.Bytes()), kBadBitsPerSample);
    loop.SetNextDirectory(a, a);
    EXPECT_EQ(ReadBytes(loop.Bytes()), kBadBitsPerSample);

    // A directory whose entries run past the end of the file, and a file too short for a header.
    TiffBuilder cut;
    cut.SetFirstDirectory(cut.AddDirectory(good));
    // The directory is the last thing in the buffer, so this removes its four-byte link and the
    // value of its last entry.
    cut.Bytes().resize(cut.Bytes().size() - 8);
    EXPECT_EQ(ReadBytes(cut.Bytes()), kReadFailed);
    // Four bytes, where a header takes eight; the next file has the full length but a mixed byte
    // order mark.
    EXPECT_EQ(ReadBytes({'I', 'I', 42, 0}), kReadFailed);
    EXPECT_EQ(ReadBytes({'I', 'M', 42, 0, 8, 0, 0, 0}), kBadFormat);
}

// --- Decoders ----------------------------------------------------------------------------------

// Codes of 9 bits, most significant first.
std::vector<BYTE> LzwCodes(const std::vector<unsigned>& codes)
{
    // The fixed width of 9 bits is right for short streams only, since LZW codes get wider as the
    // table fills; LzwTableLimit builds its own stream for that. Code 256 clears the table, 257
    // ends the data and 258 is the first string.
    std::string bits;
    for (unsigned c : codes)
        for (int i = 8; i >= 0; --i)
            bits += char('0' + ((c >> i) & 1));
    return Bits(bits);
}

TEST(TiffReader, LzwStrips)
{
    Entries e = ImageEntries(4, 1, 8, 1, 0, 0);
    e[259] = Short({5});
    std::unique_ptr<CDib> dib;
    // 7 7 7 7: 7, then the KwKwK code 258 (7 7), then 7.
    ASSERT_EQ(ReadBytes(OneImage(LzwCodes({256, 7, 258, 7, 257}), e), &dib), kOk);
    // Code 7 gives one byte, 258 two and the last 7 one: exactly the four pixels of the row.
    EXPECT_EQ(std::vector<BYTE>(dib->Row(0), dib->Row(0) + 4), (std::vector<BYTE>{7, 7, 7, 7}));

    // Each stream breaks one rule of the good one: it must open with a clear, use codes already
    // defined, fill the strip exactly and finish with the end code.
    const std::pair<std::vector<unsigned>, Status> cases[] = {
        {{7, 7, 7, 7, 257}, kLzwNoClear},         {{256, 7, 7, 7}, kLzwBadCode}, // no end code
        {{256, 7, 300, 7, 257}, kLzwBadCode},                                    // beyond the table
        {{256, 7, 7, 257}, kLzwBadCode},                                         // one byte short
        {{256, 7, 7, 7, 7, 7, 257}, kLzwBadCode},                                // one byte too many
        {{256, 258, 7, 7, 257}, kLzwBadCode}, // a string code with no previous string
    };
    for (const auto& [codes, status] : cases)
        EXPECT_EQ(ReadBytes(OneImage(LzwCodes(codes), e)), status) << codes.size();
}

TEST(TiffReader, LzwTableLimit)
{
    // Codes that each add an entry, up to the one that would need entry 4095, with widths
    // growing at 511, 1023 and 2047 entries.
    auto stream = [](unsigned count) {
        std::string bits;
        auto put = [&](unsigned code, unsigned width) {
            for (int i = int(width) - 1; i >= 0; --i)
                bits += char('0' + ((code >> i) & 1));
        };
        // `next` is the table entry that the coming code will fill. The first code after a clear
        // adds none, so it is written before the loop.
        unsigned width = 9, next = 258;
        put(256, 9);
        put(1, 9);
        for (unsigned i = 0; i < count; ++i) {
            put(1, width);
            ++next;
            // The width grows one entry before the table needs it, as TIFF's LZW does: after 253
            // codes `next` is 511, and the code after that is already 10 bits wide.
            if (next == 511 || next == 1023 || next == 2047)
                ++width;
        }
        // The end code is written at the width reached by then, not at 9 bits.
        put(257, width);
        return Bits(bits);
    };
    Entries e = ImageEntries(4, 1, 8, 1, 0, 0);
    e[259] = Short({5});
    e[257] = Short({1});
    // Entries 258 to 4094 fit: 3837 codes after the first, 3838 bytes of output.
    e[256] = Short({3838});
    EXPECT_EQ(ReadBytes(OneImage(stream(3837), e)), kOk);
    // One more code and one more pixel: the output would still fill the strip exactly, so the full
    // table is what causes the refusal.
    e[256] = Short({3839});
    EXPECT_EQ(ReadBytes(OneImage(stream(3838), e)), kLzwBadCode);
}

TEST(TiffReader, PackBitsRowsAreExactlyOneRow)
{
    Entries e = ImageEntries(4, 2, 8, 1, 0, 0);
    e[259] = Short({32773});
    std::unique_ptr<CDib> dib;
    // Row 0: a literal of 2, a repeat of 2 (with a no-op 128 between); row 1: a repeat of 4.
    ASSERT_EQ(ReadBytes(OneImage({1, 5, 6, 128, 0xFF, 9, 0xFD, 3}, e), &dib), kOk);
    EXPECT_EQ(std::vector<BYTE>(dib->Row(0), dib->Row(0) + 4), (std::vector<BYTE>{5, 6, 9, 9}));
    EXPECT_EQ(std::vector<BYTE>(dib->Row(1), dib->Row(1) + 4), (std::vector<BYTE>{3, 3, 3, 3}));
    // 0xF9 repeats 257 - 249 = 8 times, which would fill both rows of four; a run may not cross
    // from one row into the next.
    EXPECT_EQ(ReadBytes(OneImage({0xF9, 3}, e)), kPackBitsRow);          // 8 bytes across two rows
    EXPECT_EQ(ReadBytes(OneImage({0xFD, 3, 0xFD}, e)), kPackBitsRow);    // data ends in a run
    EXPECT_EQ(ReadBytes(OneImage({0xFD, 3, 3, 1, 2}, e)), kPackBitsRow); // literal past the data
}

TEST(TiffReader, ModifiedHuffmanRows)
{
    Entries e = ImageEntries(100, 2, 1, 0, 0, 0);
    e[259] = Short({2});
    std::unique_ptr<CDib> dib;
    // Row 0: white 64 (make-up) + 0, black 30, white 6. Row 1: white 0, black 64 + 36.
    const std::vector<BYTE> good =
        Bits("11011 00110101 000001101000 1110 000 | 00110101 0000001111 000011010100 0000000000");
    // Rows start on a byte boundary: the codes of row 0 take 29 bits, and three zeros fill them up
    // to 32.
    ASSERT_EQ(ReadBytes(OneImage(good, e), &dib), kOk);
    // The runs of row 0 cover 0 to 63 in white, 64 to 93 in black and 94 to 99 in white, so the
    // pixels on both sides of each change are checked. White is 1 here although the photometric
    // tag is 0, as the reader's colour table for fax data has it.
    EXPECT_EQ(dib->GetPixel(63, 0), 1u);
    EXPECT_EQ(dib->GetPixel(64, 0), 0u);
    EXPECT_EQ(dib->GetPixel(93, 0), 0u);
    EXPECT_EQ(dib->GetPixel(94, 0), 1u);
    // A row begins with a white run, so one that starts in black needs a white run of length 0
    // first.
    for (LONG x = 0; x < 100; ++x)
        ASSERT_EQ(dib->GetPixel(x, 1), 0u) << x;
    EXPECT_TRUE(Colours(*dib) == LibtiffColours(OneImage(good, e)));

    // With one row, the streams below have to carry codes for that row alone.
    e[257] = Short({1});
    // An end-of-line code is no run code; a white run of 101 passes the row.
    EXPECT_EQ(ReadBytes(OneImage(Bits("000000000001"), e)), kFaxBadCode);
    // 64 from the make-up code plus 37 from the terminating code makes 101, one more than the
    // width.
    EXPECT_EQ(ReadBytes(OneImage(Bits("11011 00010110 0000"), e)), kFaxRunPastRow);
    EXPECT_EQ(ReadBytes(OneImage(Bits("11011"), e)), kFaxBadCode); // the data ends mid-run
}

} // namespace
