#pragma once

// Printed PDF files read back with poppler: what pdfinfo says of them, and a page rendered in
// grey by pdftoppm at 300 dots per inch.

#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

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

} // namespace pdfreadback
