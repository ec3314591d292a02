// Decoding a 4096 x 4096 TIFF: an 8-bit LZW image and a one-bit Modified Huffman one, each read
// by our reader and by libtiff from the same file. The "ratio" counter is our time over
// libtiff's, measured in one loop, alternating, so that both see the same machine load.

#include "document/TiffReader.h"
#include "platform/images/Dib.h"

#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kSize = 4096;

// A scan-like grey image: smooth shading, edges and a little noise, so LZW has strings to find
// and a full table to clear.
std::vector<std::uint8_t> GreyRows()
{
    std::vector<std::uint8_t> rows(std::size_t(kSize) * kSize);
    std::uint32_t seed = 7;
    for (std::uint32_t y = 0; y < kSize; ++y)
        for (std::uint32_t x = 0; x < kSize; ++x) {
            seed = seed * 1103515245u + 12345u;
            const std::uint32_t shade = (x / 16 + y / 24) % 200;
            const std::uint32_t edge = ((x / 512 + y / 512) & 1) ? 40 : 0;
            rows[std::size_t(y) * kSize + x] = std::uint8_t(shade + edge + ((seed >> 16) % 4));
        }
    return rows;
}

// A drawing-like page: white with black strokes of varied lengths.
std::vector<std::uint8_t> BilevelRows()
{
    const std::size_t stride = kSize / 8;
    std::vector<std::uint8_t> rows(stride * kSize, 0);
    std::uint32_t seed = 11;
    for (std::uint32_t y = 0; y < kSize; ++y) {
        std::uint32_t x = 0;
        bool black = false;
        while (x < kSize) {
            seed = seed * 1103515245u + 12345u;
            std::uint32_t run = black ? 1 + (seed >> 16) % 12 : 1 + (seed >> 16) % 400;
            run = std::min(run, kSize - x);
            if (black)
                for (std::uint32_t i = x; i < x + run; ++i)
                    rows[y * stride + i / 8] |= std::uint8_t(0x80 >> (i % 8));
            x += run;
            black = !black;
        }
    }
    return rows;
}

std::string Write(const std::string& name, int bits, int compression, const std::vector<std::uint8_t>& rows)
{
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("zandrel-bench-" + std::to_string(::getpid()) + "-" + name))
                                 .string();
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif)
        std::abort();
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kSize);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, kSize);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, bits == 1 ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
    const std::size_t stride = std::size_t(kSize) * bits / 8;
    for (std::uint32_t y = 0; y < kSize; ++y)
        if (TIFFWriteScanline(tif, const_cast<std::uint8_t*>(rows.data() + y * stride), y, 0) < 0)
            std::abort();
    TIFFClose(tif);
    return path;
}

// Every strip decoded by libtiff, as an application reading the pixels would.
std::size_t LibtiffDecode(const std::string& path, std::vector<std::uint8_t>& buffer)
{
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif)
        std::abort();
    buffer.resize(TIFFStripSize(tif));
    std::size_t total = 0;
    for (tstrip_t s = 0; s < TIFFNumberOfStrips(tif); ++s) {
        const tmsize_t n = TIFFReadEncodedStrip(tif, s, buffer.data(), tmsize_t(buffer.size()));
        if (n < 0)
            std::abort();
        total += std::size_t(n);
    }
    TIFFClose(tif);
    return total;
}

void CompareWithLibtiff(benchmark::State& state, const std::string& path)
{
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{}, theirs{};
    std::vector<std::uint8_t> buffer;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        std::unique_ptr<CDib> dib;
        LONG width = 0, height = 0;
        if (!ReadTiffFile(path, dib, width, height))
            std::abort();
        benchmark::DoNotOptimize(dib->Bits());
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(LibtiffDecode(path, buffer));
        const auto t2 = Clock::now();
        ours += t1 - t0;
        theirs += t2 - t1;
    }
    state.counters["ratio"] = double(ours.count()) / double(theirs.count());
    std::filesystem::remove(path);
}

void BM_TiffLzw8Bit(benchmark::State& state)
{
    CompareWithLibtiff(state, Write("lzw.tif", 8, COMPRESSION_LZW, GreyRows()));
}
BENCHMARK(BM_TiffLzw8Bit)->Unit(benchmark::kMillisecond);

void BM_TiffModifiedHuffman(benchmark::State& state)
{
    CompareWithLibtiff(state, Write("mh.tif", 1, COMPRESSION_CCITTRLE, BilevelRows()));
}
BENCHMARK(BM_TiffModifiedHuffman)->Unit(benchmark::kMillisecond);

} // namespace
