#include "platform/images/PngCodec.h"
#include "platform/ByteOrder.h"
#include "platform/images/Dib.h"
#include "platform/images/ImageConversion.h"
#include "support/ChildProcess.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// Source images of every depth the program holds, with what a 32-bit decode must give.
struct Sample {
    const char* name;
    std::unique_ptr<CDib> image;
};

std::vector<Sample> Samples()
{
    std::vector<Sample> samples;
    auto one = std::make_unique<CDib>(9, 3, WORD(1));
    const RGBQUAD bw[2] = {{255, 255, 255, 0}, {0, 0, 0, 0}};
    one->SetColorTable(0, 2, bw);
    for (LONG x = 0; x < 9; ++x)
        one->SetPixel(x, x % 3, 1);
    samples.push_back({"1-bit", std::move(one)});

    auto eight = std::make_unique<CDib>(5, 4, WORD(8));
    const RGBQUAD table[3] = {{10, 20, 30, 0}, {200, 100, 50, 0}, {1, 2, 3, 0}};
    eight->SetColorTable(0, 3, table);
    for (LONG y = 0; y < 4; ++y)
        for (LONG x = 0; x < 5; ++x)
            eight->SetPixel(x, y, DWORD((x + y) % 3));
    samples.push_back({"8-bit", std::move(eight)});

    auto rgb = std::make_unique<CDib>(7, 2, WORD(24));
    for (LONG y = 0; y < 2; ++y)
        for (LONG x = 0; x < 7; ++x)
            rgb->SetPixel(x, y, DWORD(x * 30) << 16 | DWORD(y * 90) << 8 | DWORD(x + y));
    samples.push_back({"24-bit", std::move(rgb)});

    // Straight alpha, translucent values included: nothing may be premultiplied.
    auto rgba = std::make_unique<CDib>(4, -3, WORD(32));
    const DWORD alphas[4] = {0, 1, 128, 255};
    for (LONG y = 0; y < 3; ++y)
        for (LONG x = 0; x < 4; ++x)
            rgba->SetPixel(x, y, alphas[x] << 24 | DWORD(250 - 40 * y) << 16 | DWORD(17 * x) << 8 | 99);
    samples.push_back({"32-bit alpha 0, 1, 128, 255", std::move(rgba)});
    return samples;
}

// Each pixel as blue, green, red, alpha: 32-bit images keep their alpha, the rest are opaque.
std::vector<BYTE> Expected(const CDib& image)
{
    std::vector<BYTE> out(std::size_t(image.Width()) * std::size_t(image.Height()) * 4);
    for (LONG y = 0; y < image.Height(); ++y) {
        BYTE* row = out.data() + std::size_t(y) * std::size_t(image.Width()) * 4;
        if (image.BitCount() == 32)
            std::memcpy(row, image.Row(y), std::size_t(image.Width()) * 4);
        else
            image.RowToBgra(y, row);
    }
    return out;
}

std::vector<BYTE> Pixels(const CDib& image)
{
    EXPECT_EQ(image.BitCount(), 32);
    return Expected(image);
}

std::vector<BYTE> Encode(const CDib& image)
{
    std::vector<BYTE> png;
    std::string error;
    EXPECT_TRUE(SavePngToBuffer(image, png, &error)) << error;
    return png;
}

std::uint32_t Crc32(const std::vector<BYTE>& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (BYTE b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

void PutChunk(std::vector<BYTE>& png, std::vector<BYTE> chunk)
{
    AppendBig32(png, std::uint32_t(chunk.size() - 4));
    png.insert(png.end(), chunk.begin(), chunk.end());
    AppendBig32(png, Crc32(chunk));
}

// A PNG of the given size whose data chunk holds a few bytes only: what the header claims is
// all there is to go by.
std::vector<BYTE> HeaderOnly(std::uint32_t width, std::uint32_t height)
{
    std::vector<BYTE> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<BYTE> header = {'I', 'H', 'D', 'R'};
    AppendBig32(header, width);
    AppendBig32(header, height);
    for (BYTE b : {8, 6, 0, 0, 0})
        header.push_back(b);
    PutChunk(png, header);
    PutChunk(png, {'I', 'D', 'A', 'T', 0x78, 0x9C, 0x63, 0x00, 0x00});
    PutChunk(png, {'I', 'E', 'N', 'D'});
    return png;
}

// A bitmap file of the given size whose rows are missing: its header is all there is.
std::vector<BYTE> BitmapHeaderOnly(std::int32_t width, std::int32_t height)
{
    CDib small(1, 1, WORD(24));
    std::vector<BYTE> file = BitmapFileBytes(small);
    WriteLittle32(file.data() + 18, std::uint32_t(width));
    WriteLittle32(file.data() + 22, std::uint32_t(height));
    return file;
}

} // namespace

TEST(PngCodecTest, EveryDepthComesBackAsTheSame32BitPixels)
{
    for (const Sample& s : Samples()) {
        // PNG through libpng, a bitmap file as an imported image is read.
        for (const bool bitmapFile : {false, true}) {
            SCOPED_TRACE(std::string(s.name) + (bitmapFile ? " as a bitmap file" : " as PNG"));
            const std::vector<BYTE> bytes = bitmapFile ? BitmapFileBytes(*s.image) : Encode(*s.image);
            std::string error;
            const std::unique_ptr<CDib> back = CreateBitmapFromMemory(bytes, &error);
            ASSERT_TRUE(back) << error;
            EXPECT_EQ(back->Width(), s.image->Width());
            EXPECT_EQ(back->Height(), s.image->Height());
            EXPECT_EQ(Pixels(*back), Expected(*s.image));
        }
    }
}

TEST(PngCodecTest, RefusesWhatIsNoImageOrTooLarge)
{
    std::vector<BYTE> png = Encode(*Samples().back().image);
    std::vector<BYTE> cut(png.begin(), png.begin() + std::ptrdiff_t(png.size() / 2));
    std::vector<BYTE> flipped = png;
    flipped[png.size() / 2] ^= 0x55;
    const struct Case {
        const char* name;
        std::vector<BYTE> bytes;
        const char* reason; // part of the reason, or "" for any
    } cases[] = {
        {"empty", {}, "no image"},
        {"unknown signature", {'h', 'e', 'l', 'l', 'o'}, "not an image"},
        {"cut in half", cut, ""},
        {"a damaged data chunk", flipped, ""},
        // Refused from the header, before a 40 GB buffer is asked for.
        {"100,000 x 100,000", HeaderOnly(100000, 100000), "too large"},
        // 64 MB of rows from a few bytes of data: more than they can inflate to.
        {"4,000 x 4,000 in 80 bytes", HeaderOnly(4000, 4000), "too large"},
        {"zero width", HeaderOnly(0, 5), ""},
        // The other formats too: the header is read and refused before the 30 GB of rows.
        {"a bitmap file of 100,000 x 100,000", BitmapHeaderOnly(100000, 100000), "too large"},
        {"a top-down bitmap file of 100,000 x 100,000", BitmapHeaderOnly(100000, -100000), "too large"},
        {"a GIF without an image", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ';'}, "cannot be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(CreateBitmapFromMemory(c.bytes, &error), nullptr);
        EXPECT_FALSE(error.empty());
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// A drawing may carry a GIF picture: read through the same checks as an imported one.
TEST(PngCodecTest, ReadsGifPictures)
{
    const auto gif = testsupport::ReadFileBytes(testsupport::DataPath("platform/rgb3x2.gif"));
    std::string error;
    const std::unique_ptr<CDib> image = CreateBitmapFromMemory(gif, &error);
    ASSERT_NE(image, nullptr) << error;
    ASSERT_EQ(image->Width(), 3);
    ASSERT_EQ(image->Height(), 2);
    EXPECT_EQ(image->GetPixel(2, 0) & 0xFFFFFF, 0xC8C832u); // red 200, green 200, blue 50
    // The size limit holds as for the other formats.
    EXPECT_EQ(CreateBitmapFromMemory(gif, &error, 5), nullptr);
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
}

// Outside readers: pngcheck validates every chunk, Pillow decodes the same pixels.
TEST(PngCodecTest, OutsideReadersAcceptTheBytes)
{
    if (std::system("command -v pngcheck >/dev/null 2>&1 && /usr/bin/python3 -c 'import PIL' 2>/dev/null") !=
        0)
        GTEST_SKIP() << "pngcheck or Pillow is not installed (scripts/deps installs them)";
    const auto dir = std::filesystem::temp_directory_path() / ("png-codec-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    for (const Sample& s : Samples()) {
        SCOPED_TRACE(s.name);
        const auto path = dir / "image.png";
        const std::vector<BYTE> png = Encode(*s.image);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        EXPECT_EQ(std::system(("pngcheck -q '" + path.string() + "' >/dev/null").c_str()), 0);
        // Debian's Pillow (the system interpreter's) gives red, green, blue, alpha from the top row on, as
        // hex.
        const std::string hex = testsupport::RunCommand(
            "/usr/bin/python3 -c \"import sys; from PIL import Image; "
            "sys.stdout.write(Image.open(sys.argv[1]).convert('RGBA').tobytes().hex())\" '" +
            path.string() + "'");
        std::string expected;
        const std::vector<BYTE> bgra = Expected(*s.image);
        char byte[3];
        for (std::size_t i = 0; i < bgra.size(); i += 4)
            for (const std::size_t k : {2, 1, 0, 3}) {
                std::snprintf(byte, sizeof byte, "%02x", bgra[i + k]);
                expected += byte;
            }
        EXPECT_EQ(hex, expected);
    }
    std::filesystem::remove_all(dir);
}
