#pragma once

// Printed PDF files read back with poppler: what pdfinfo says of them, a page rendered in grey
// by pdftoppm at 300 dots per inch or in colour at 100; and a drafter's drawing in the default
// black pen to print.

#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

class CShapeView;
class CZandrelDoc;

namespace pdfreadback {

using testsupport::RunCommand;

constexpr int kRenderDpi = 300;

// What pdfinfo says of a PDF: its page count and the first page's size in points.
struct PdfInfo {
    int pages = 0;
    double width = 0;
    double height = 0;
};

inline PdfInfo ReadPdfInfo(const std::filesystem::path& pdf)
{
    PdfInfo info;
    const std::string text = RunCommand("pdfinfo '" + pdf.string() + "' 2>&1");
    std::smatch match;
    if (std::regex_search(text, match, std::regex(R"(Pages:\s+(\d+))")))
        info.pages = std::stoi(match[1]);
    if (std::regex_search(text, match, std::regex(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)"))) {
        info.width = std::stod(match[1]);
        info.height = std::stod(match[2]);
    }
    return info;
}

// One page rendered in grey by pdftoppm at 300 dots per inch.
struct GreyPage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;
    int At(int x, int y) const { return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]; }
    // Whether the square of side n with its top-left at (x, y) holds a dark pixel.
    bool HasInk(int x, int y, int n) const
    {
        for (int j = std::max(y, 0); j < std::min(y + n, height); ++j)
            for (int i = std::max(x, 0); i < std::min(x + n, width); ++i)
                if (At(i, j) < 128)
                    return true;
        return false;
    }
};

inline GreyPage RenderPage(const std::filesystem::path& pdf, int page)
{
    GreyPage grey;
    const std::filesystem::path out = pdf.parent_path() / ("page" + std::to_string(page));
    RunCommand("pdftoppm -r " + std::to_string(kRenderDpi) + " -gray -f " + std::to_string(page) + " -l " +
               std::to_string(page) + " -singlefile '" + pdf.string() + "' '" + out.string() + "'");
    std::ifstream in(out.string() + ".pgm", std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> grey.width >> grey.height >> maxValue;
    in.get();
    if (magic != "P5" || grey.width <= 0 || grey.height <= 0)
        return {};
    grey.pixels.resize(std::size_t(grey.width) * std::size_t(grey.height));
    in.read(reinterpret_cast<char*>(grey.pixels.data()), std::streamsize(grey.pixels.size()));
    return grey;
}

inline int ToPixels(double points)
{
    return int(points * kRenderDpi / 72.0);
}

// The drawing's page of a filled 40-point square at (x, y) of the sheet shows it there.
inline void ExpectSquareAt(const GreyPage& page, double x, double y)
{
    EXPECT_LT(page.At(ToPixels(x + 20), ToPixels(y + 20)), 64) << x << "," << y;
    EXPECT_GT(page.At(ToPixels(x + 60), ToPixels(y + 20)), 192) << x << "," << y;
}

// One page rendered in colour by pdftoppm at 100 dots per inch.
struct ColourPage {
    static constexpr int kDpi = 100;
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    // Pixels of the rectangle (in points of the sheet) with ink (a channel below 160), and of
    // those the ones in colour rather than black or grey (channels apart by more than 60).
    struct Ink {
        int any = 0;
        int coloured = 0;
    };
    Ink InkIn(double left, double top, double right, double bottom) const
    {
        Ink ink;
        const auto px = [](double points) { return int(points * kDpi / 72.0); };
        for (int y = std::max(px(top), 0); y < std::min(px(bottom), height); ++y)
            for (int x = std::max(px(left), 0); x < std::min(px(right), width); ++x) {
                const unsigned char* p = &rgb[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 3];
                if (std::min({p[0], p[1], p[2]}) >= 160)
                    continue;
                ++ink.any;
                if (std::max({p[0], p[1], p[2]}) - std::min({p[0], p[1], p[2]}) > 60)
                    ++ink.coloured;
            }
        return ink;
    }
};

inline ColourPage RenderColourPage(const std::filesystem::path& pdf, int page)
{
    ColourPage colour;
    const std::filesystem::path out = pdf.parent_path() / ("colour" + std::to_string(page));
    RunCommand("pdftoppm -r " + std::to_string(ColourPage::kDpi) + " -f " + std::to_string(page) + " -l " +
               std::to_string(page) + " -singlefile '" + pdf.string() + "' '" + out.string() + "'");
    std::ifstream in(out.string() + ".ppm", std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> colour.width >> colour.height >> maxValue;
    in.get();
    if (magic != "P6" || colour.width <= 0 || colour.height <= 0)
        return {};
    colour.rgb.resize(std::size_t(colour.width) * std::size_t(colour.height) * 3);
    in.read(reinterpret_cast<char*>(colour.rgb.data()), std::streamsize(colour.rgb.size()));
    return colour;
}

// A drafter's first drawing, every shape in the drawing's default pen (the palette's black): a
// line, a rectangle, a circle, an arc and a horizontal dimension of the line with its text,
// measured in the view. The regions of the sheet (points) where each one prints.
struct DraftingRegion {
    const char* what;
    double left, top, right, bottom;
};
inline const std::vector<DraftingRegion>& DraftingRegions()
{
    static const std::vector<DraftingRegion> regions = {
        {"line", 100, 56, 220, 64},        {"rectangle", 56, 96, 264, 184}, {"circle", 316, 96, 404, 184},
        {"arc", 476, 96, 534, 184},       {"dimension text", 120, 10, 200, 44},
    };
    return regions;
}
void AddDraftingShapes(CZandrelDoc& doc, CShapeView& view);

// Every region of the drafting drawing has ink on the page, and none of the page's ink is in
// colour.
inline void ExpectDraftingShapesBlack(const ColourPage& page)
{
    ASSERT_GT(page.width, 0) << "no page";
    for (const DraftingRegion& r : DraftingRegions())
        EXPECT_GT(page.InkIn(r.left, r.top, r.right, r.bottom).any, 0) << r.what << " did not print";
    const ColourPage::Ink all = page.InkIn(0, 0, 1e4, 1e4);
    EXPECT_EQ(all.coloured, 0) << "of " << all.any << " pixels of ink";
    for (const DraftingRegion& r : DraftingRegions())
        EXPECT_EQ(page.InkIn(r.left, r.top, r.right, r.bottom).coloured, 0) << r.what;
}

} // namespace pdfreadback
