// Imported drawings compared picture against picture with another program's: each drawing goes
// through the import and the image export; LibreCAD draws the DXF copy (without the kinds the
// import leaves out, with a frame of a colour of its own around the import's extents) into a
// PDF, which pdftoppm turns into pixels at the same scale. The frame places LibreCAD's picture
// on ours. Inked pixels are compared both ways: the share of ours within 2 pixels of theirs, and
// of theirs within 2 pixels of ours.

#include "DxfImportSupport.h"
#include "DxfOutsideReaders.h"

#include "document/DrawingImage.h"
#include "document/ImageExport.h"
#include "document/ZandrelDoc.h"
#include "exchange/Matrix2D.h"
#include "exchange/OpenDWGio.h"
#include "platform/images/Dib.h"
#include "platform/images/PngCodec.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace dxftest;

namespace {

// The frame's colour in LibreCAD's copy (picture_oracle.py's FRAME_RGB).
constexpr int kFrameR = 0, kFrameG = 200, kFrameB = 100;

bool IsInk(int r, int g, int b)
{
    return std::min({r, g, b}) < 200;
}

// A picture as inked pixels.
struct InkMask {
    int width = 0, height = 0;
    std::vector<unsigned char> ink;
    bool At(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height && ink[std::size_t(y) * width + x]; }
    void Set(int x, int y)
    {
        if (x >= 0 && y >= 0 && x < width && y < height)
            ink[std::size_t(y) * width + x] = 1;
    }
    std::size_t Count() const { return std::size_t(std::count(ink.begin(), ink.end(), 1)); }
};

// Every pixel within `by` pixels (in both directions) of an inked one.
InkMask Grown(const InkMask& m, int by)
{
    InkMask rows{m.width, m.height, std::vector<unsigned char>(m.ink.size(), 0)};
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            if (m.At(x, y))
                for (int d = -by; d <= by; ++d)
                    rows.Set(x + d, y);
    InkMask out{m.width, m.height, std::vector<unsigned char>(m.ink.size(), 0)};
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
            if (rows.At(x, y))
                for (int d = -by; d <= by; ++d)
                    out.Set(x, y + d);
    return out;
}

// The share of a's inked pixels that lie within `by` pixels of b's; 1 when a has none.
double ShareNear(const InkMask& a, const InkMask& b, int by)
{
    const InkMask near = Grown(b, by);
    std::size_t inked = 0, hit = 0;
    for (std::size_t i = 0; i < a.ink.size(); ++i)
        if (a.ink[i]) {
            ++inked;
            hit += near.ink[i];
        }
    return inked == 0 ? 1.0 : double(hit) / double(inked);
}

// A binary PPM (P6) as pdftoppm writes it.
struct Pixmap {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    const unsigned char* At(int x, int y) const { return &rgb[(std::size_t(y) * width + x) * 3]; }
};

bool ReadPpm(const std::filesystem::path& path, Pixmap& out)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> out.width >> out.height >> maxValue;
    in.get();
    if (!in || magic != "P6" || maxValue != 255 || out.width <= 0 || out.height <= 0)
        return false;
    out.rgb.resize(std::size_t(out.width) * out.height * 3);
    in.read(reinterpret_cast<char*>(out.rgb.data()), std::streamsize(out.rgb.size()));
    return bool(in);
}

struct Box {
    int left = 0, top = 0, right = -1, bottom = -1; // inclusive
    bool Empty() const { return right < left; }
};

Box FrameBox(const Pixmap& p)
{
    Box box{p.width, p.height, -1, -1};
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const unsigned char* c = p.At(x, y);
            if (c[0] == kFrameR && c[1] == kFrameG && c[2] == kFrameB) {
                box.left = std::min(box.left, x), box.right = std::max(box.right, x);
                box.top = std::min(box.top, y), box.bottom = std::max(box.bottom, y);
            }
        }
    return box;
}

// pdftoppm's picture of the first page at dpi, cropped when crop is not empty, without
// anti-aliasing, so that the frame keeps its colour exactly.
bool Rasterise(const std::filesystem::path& pdf, double dpi, const Box& crop, const std::filesystem::path& root,
               Pixmap& out, std::string& failure)
{
    std::ostringstream command;
    command.imbue(std::locale::classic());
    command << "pdftoppm -singlefile -aa no -aaVector no -r " << dpi;
    if (!crop.Empty())
        command << " -x " << crop.left << " -y " << crop.top << " -W " << crop.right - crop.left + 1 << " -H "
                << crop.bottom - crop.top + 1;
    command << " " << ShellQuoted(pdf.string()) << " " << ShellQuoted(root.string());
    const ShellRun run = RunShell(command.str());
    if (run.status != 0) {
        failure = "pdftoppm: " + run.out;
        return false;
    }
    if (!ReadPpm(root.string() + ".ppm", out)) {
        failure = "pdftoppm wrote no picture";
        return false;
    }
    return true;
}

// Both pictures in one for a look: ours red, theirs blue, where both ink black.
void WriteOverlay(const InkMask& ours, const InkMask& theirs, const std::filesystem::path& path)
{
    CDib both(ours.width, ours.height, 32);
    for (int y = 0; y < ours.height; ++y) {
        BYTE* row = both.Row(y);
        for (int x = 0; x < ours.width; ++x) {
            const bool a = ours.At(x, y), b = theirs.At(x, y);
            row[x * 4 + 0] = a ? 0 : 255;          // blue stays where only theirs ink
            row[x * 4 + 1] = a || b ? 0 : 255;
            row[x * 4 + 2] = b ? 0 : 255;          // red stays where only ours ink
            row[x * 4 + 3] = 255;
        }
    }
    std::vector<BYTE> png;
    if (SavePngToBuffer(both, png))
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}

struct Comparison {
    std::string failure;
    double oursNearTheirs = 0; // share of our inked pixels within 2 pixels of theirs
    double theirsNearOurs = 0;
    std::size_t ourInk = 0, theirInk = 0;
};

// The frame around a drawing, in file units.
struct FileRect {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// A file through the import (English units at 1 : 1, the file units per foot chosen for the
// scale) and the image export: the picture, and where a file point lands on it.
struct OurPicture {
    std::string failure;
    std::unique_ptr<CDib> image;
    Matrix2D transform;
    double shiftX = 0, shiftY = 0;
    FileRect extents; // what the import drew, in file units

    void Pixel(double x, double y, double& px, double& py) const
    {
        DoublePoint p{x, y};
        MatrixTransformPoint(transform, p);
        px = p.x + shiftX;
        py = p.y + shiftY;
    }
};

OurPicture DrawOurs(const std::filesystem::path& file, double pointsPerUnit, const std::filesystem::path& folder)
{
    OurPicture ours;
    CImportUser user;
    auto doc = NewImportDocument(user);
    COpenDWGio translator;
    translator.SetUnits(864.0 / pointsPerUnit, false);
    if (!translator.Import(doc.get(), file.string())) {
        ours.failure = "the import failed";
        return ours;
    }
    ours.transform = translator.GetTransform();
    LongRect before;
    doc->GetExtents(before, true);
    PlaceImportedDrawing(*doc);
    LongRect after;
    doc->GetExtents(after, true);
    RECT rect{};
    if (GetDrawingImageRect(*doc, DrawingImageScale::OnePixelPerPoint, rect) != DrawingImageFailure::None) {
        ours.failure = "nothing to draw";
        return ours;
    }
    const std::filesystem::path png = folder / (file.filename().string() + ".ours.png");
    if (ExportDrawingImage(*doc, png.string()) != ImageExportResult::Written) {
        ours.failure = "the image export failed";
        return ours;
    }
    const std::vector<unsigned char> bytes = testsupport::ReadFileBytes(png);
    ours.image = CreateBitmapFromMemory(std::span<const BYTE>(bytes.data(), bytes.size()));
    if (!ours.image) {
        ours.failure = "the exported PNG does not read back";
        return ours;
    }
    ours.shiftX = double(after.left - before.left) / 65536.0 - rect.left;
    ours.shiftY = double(after.top - before.top) / 65536.0 - rect.top;
    // The transform only scales and moves.
    const Matrix2D& t = ours.transform;
    auto fileX = [&](Fixed v) { return (double(v) / 65536.0 - t.tx) / t.a; };
    auto fileY = [&](Fixed v) { return (double(v) / 65536.0 - t.ty) / t.d; };
    ours.extents = {fileX(before.left), fileY(before.bottom), fileX(before.right), fileY(before.top)};
    return ours;
}

// The drawing's extents widened on every side for the frame.
FileRect FrameAround(const FileRect& e)
{
    const double margin = std::max(e.x1 - e.x0, e.y1 - e.y0) * 0.05 + 1;
    return {e.x0 - margin, e.y0 - margin, e.x1 + margin, e.y1 + margin};
}

// LibreCAD's picture of the DXF file, framed, at pointsPerUnit pixels per file unit.
struct TheirPicture {
    std::string failure;
    Pixmap pixels;
    Box frame; // the frame's pixels
};

// The numbers as a script's arguments, in full precision whatever the locale.
void AppendNumbers(std::vector<std::string>& args, std::initializer_list<double> values)
{
    for (const double v : values) {
        std::ostringstream number;
        number.imbue(std::locale::classic());
        number.precision(17);
        number << v;
        args.push_back(number.str());
    }
}

TheirPicture DrawTheirs(const std::filesystem::path& dxf, const FileRect& frame, double pointsPerUnit,
                        const std::filesystem::path& folder)
{
    TheirPicture theirs;
    const std::filesystem::path prepared = folder / (dxf.stem().string() + ".librecad.dxf");
    std::vector<std::string> args = {"prepare", dxf.string(), prepared.string()};
    AppendNumbers(args, {frame.x0, frame.y0, frame.x1, frame.y1});
    const ShellRun prepare = RunDataScript("dxf/picture_oracle.py", args);
    if (prepare.status != 0) {
        theirs.failure = "picture_oracle.py prepare: " + prepare.out;
        return theirs;
    }
    const std::filesystem::path pdf = PdfWithLibreCad(prepared, folder, &theirs.failure);
    if (pdf.empty())
        return theirs;
    // Once at a low resolution to find the frame, then the frame alone at our scale.
    Pixmap overview;
    if (!Rasterise(pdf, 36, Box{}, folder / "overview", overview, theirs.failure))
        return theirs;
    const Box rough = FrameBox(overview);
    if (rough.Empty() || rough.right - rough.left < 20) {
        theirs.failure = "LibreCAD's picture shows no frame";
        return theirs;
    }
    const double k = (frame.x1 - frame.x0) * pointsPerUnit / double(rough.right - rough.left);
    const Box crop{int(std::floor((rough.left - 2) * k)), int(std::floor((rough.top - 2) * k)),
                   int(std::ceil((rough.right + 2) * k)), int(std::ceil((rough.bottom + 2) * k))};
    if (!Rasterise(pdf, 36 * k, crop, folder / (dxf.stem().string() + ".theirs"), theirs.pixels, theirs.failure))
        return theirs;
    theirs.frame = FrameBox(theirs.pixels);
    if (theirs.frame.Empty())
        theirs.failure = "the frame left LibreCAD's picture";
    return theirs;
}

// ezdxf's drawing add-on's picture of the file, framed, at pointsPerUnit pixels per file unit.
TheirPicture DrawWithEzdxf(const std::filesystem::path& dxf, const FileRect& frame, double pointsPerUnit,
                           const std::filesystem::path& folder)
{
    TheirPicture theirs;
    const std::filesystem::path ppm = folder / (dxf.stem().string() + ".ezdxf.ppm");
    std::vector<std::string> args = {"draw", dxf.string(), ppm.string()};
    AppendNumbers(args, {frame.x0, frame.y0, frame.x1, frame.y1, pointsPerUnit});
    const ShellRun draw = RunDataScript("dxf/layout_fixtures.py", args);
    if (draw.status != 0) {
        theirs.failure = "layout_fixtures.py draw: " + draw.out;
        return theirs;
    }
    if (!ReadPpm(ppm, theirs.pixels)) {
        theirs.failure = "ezdxf wrote no picture";
        return theirs;
    }
    theirs.frame = FrameBox(theirs.pixels);
    if (theirs.frame.Empty())
        theirs.failure = "ezdxf's picture shows no frame";
    return theirs;
}

// Both pictures inside the frame, on our pixels, 4 pixels clear of the frame line. The
// picture of both is left in folder under name.
Comparison Compare(const OurPicture& ours, const TheirPicture& theirs, const FileRect& frame,
                   const std::filesystem::path& folder, const std::string& name, int near = 2)
{
    Comparison result;
    if (!ours.failure.empty() || !theirs.failure.empty()) {
        result.failure = ours.failure + theirs.failure;
        return result;
    }
    double gx0 = 0, gy0 = 0, gx1 = 0, gy1 = 0;
    ours.Pixel(frame.x0, frame.y1, gx0, gy0);
    ours.Pixel(frame.x1, frame.y0, gx1, gy1);
    const int left = int(std::ceil(gx0)) + 4, top = int(std::ceil(gy0)) + 4;
    const int width = int(std::floor(gx1)) - 4 - left, height = int(std::floor(gy1)) - 4 - top;
    if (width <= 0 || height <= 0) {
        result.failure = "the frame is empty";
        return result;
    }
    InkMask ourMask{width, height, std::vector<unsigned char>(std::size_t(width) * height, 0)};
    for (int y = 0; y < ours.image->Height(); ++y) {
        const BYTE* row = ours.image->Row(y);
        for (int x = 0; x < ours.image->Width(); ++x)
            if (IsInk(row[x * 4 + 2], row[x * 4 + 1], row[x * 4]))
                ourMask.Set(x - left, y - top);
    }
    InkMask theirMask{width, height, std::vector<unsigned char>(std::size_t(width) * height, 0)};
    const Box& f = theirs.frame;
    for (int y = 0; y < theirs.pixels.height; ++y)
        for (int x = 0; x < theirs.pixels.width; ++x) {
            const unsigned char* c = theirs.pixels.At(x, y);
            if (!IsInk(c[0], c[1], c[2]) || (c[0] == kFrameR && c[1] == kFrameG && c[2] == kFrameB))
                continue;
            const double fileX = frame.x0 + (x - f.left) / double(f.right - f.left) * (frame.x1 - frame.x0);
            const double fileY = frame.y1 - (y - f.top) / double(f.bottom - f.top) * (frame.y1 - frame.y0);
            double px = 0, py = 0;
            ours.Pixel(fileX, fileY, px, py);
            theirMask.Set(int(std::floor(px)) - left, int(std::floor(py)) - top);
        }
    WriteOverlay(ourMask, theirMask, folder / (name + ".both.png"));
    result.ourInk = ourMask.Count();
    result.theirInk = theirMask.Count();
    result.oursNearTheirs = ShareNear(ourMask, theirMask, near);
    result.theirsNearOurs = ShareNear(theirMask, ourMask, near);
    std::printf("%-28s ours %8zu near %.3f   theirs %8zu near %.3f\n", name.c_str(), result.ourInk,
                result.oursNearTheirs, result.theirInk, result.theirsNearOurs);
    std::fflush(stdout);
    return result;
}

// Where the pictures go: a folder kept for a look when ZANDREL_PICTURE_DIR names one.
std::filesystem::path PictureFolder(testsupport::TempDir& temp, const std::string& name)
{
    const char* keep = std::getenv("ZANDREL_PICTURE_DIR");
    const std::filesystem::path folder =
        keep != nullptr && *keep != 0 ? std::filesystem::path(keep) / name : temp / name;
    std::filesystem::create_directories(folder);
    return folder;
}

bool LooksLike(const Comparison& c, double mark)
{
    return c.failure.empty() && c.ourInk > 0 && c.oursNearTheirs >= mark && c.theirsNearOurs >= mark;
}

// Pass marks, from the drawings as they look right. Lines and fills must meet; texts less so:
// LibreCAD strokes its own shape font, we fill DejaVu glyphs with their own line spacing.
constexpr double kGeometryMark = 0.9;
constexpr double kTextMark = 0.75;
// A text wrapped at its width breaks where its own glyphs run out of room: DejaVu's narrower
// spaces fit "long Mtext bla bla" on a line of twelve units where LibreCAD's font takes only
// "long Mtext bla", so every later line of that text holds other words.
constexpr double kWrappedTextMark = 0.72;
// Dimensions show their measure in the drawing's units and text size; LibreCAD writes the
// file's number in the dimension style's small text.
constexpr double kDimensionMark = 0.7;
constexpr double kSampleMark = 0.75;
// Pixels per file unit: texts of one unit a few pixels high in the samples.
constexpr double kSmallDrawingScale = 10;
constexpr double kSampleScale = 2;

TEST(DxfImportPictureTest, SmallDrawingsOfEachKindLookAsLibreCadDrawsThem)
{
    testsupport::TempDir temp;
    const std::filesystem::path folder = PictureFolder(temp, "fixtures");
    const ShellRun made = RunDataScript("dxf/picture_oracle.py", {"fixtures", folder.string()});
    ASSERT_EQ(made.status, 0) << made.out;
    std::istringstream names(made.out);
    std::string name;
    int compared = 0;
    while (std::getline(names, name)) {
        SCOPED_TRACE(name);
        const std::filesystem::path dxf = folder / (name + ".dxf");
        const OurPicture ours = DrawOurs(dxf, kSmallDrawingScale, folder);
        const FileRect frame = FrameAround(ours.extents);
        const TheirPicture theirs = DrawTheirs(dxf, frame, kSmallDrawingScale, folder);
        const Comparison c = Compare(ours, theirs, frame, folder, name);
        const bool texts = name == "texts" || name == "texts_from_below" || name == "attributes";
        const double mark = name == "dimensions"    ? kDimensionMark
                            : name == "mtext_width" ? kWrappedTextMark
                            : texts                 ? kTextMark
                                                    : kGeometryMark;
        EXPECT_TRUE(LooksLike(c, mark)) << c.failure;

        if (name == "solid_corners") {
            // Solids drawn with their corners in file order (bow ties) do not pass.
            const std::filesystem::path swapped = folder / "solid_corners_swapped.dxf";
            const Comparison bowTies =
                Compare(DrawOurs(swapped, kSmallDrawingScale, folder), theirs, frame, folder, "solid_corners_swapped");
            EXPECT_EQ(bowTies.failure, "");
            EXPECT_FALSE(LooksLike(bowTies, kGeometryMark));
        }
        ++compared;
    }
    EXPECT_EQ(compared, 12);
}

// Each sample drawing's DWG and DXF copies against LibreCAD's picture of the DXF copy (the R14
// drawing against the R2000 copy: DXF copies begin with R2000).
TEST(DxfImportPictureTest, SampleDrawingsLookAsLibreCadDrawsThem)
{
    testsupport::TempDir temp;
    const std::filesystem::path folder = PictureFolder(temp, "samples");
    const std::pair<const char*, std::vector<const char*>> samples[] = {
        {"sample_AC1015_ascii.dxf", {"sample_AC1015.dwg", "sample_AC1014.dwg"}},
        {"sample_AC1018_ascii.dxf", {"sample_AC1018.dwg"}},
        {"sample_AC1021_ascii.dxf", {"sample_AC1021.dwg"}},
        {"sample_AC1024_ascii.dxf", {"sample_AC1024.dwg"}},
        {"sample_AC1027_ascii.dxf", {"sample_AC1027.dwg"}},
        {"sample_AC1032_ascii.dxf", {"sample_AC1032.dwg"}},
    };
    for (const auto& [dxfName, dwgNames] : samples) {
        SCOPED_TRACE(dxfName);
        const std::filesystem::path dxf = testsupport::DataPath(std::string("dwg/") + dxfName);
        const OurPicture ours = DrawOurs(dxf, kSampleScale, folder);
        const FileRect frame = FrameAround(ours.extents);
        const TheirPicture theirs = DrawTheirs(dxf, frame, kSampleScale, folder);
        const Comparison c = Compare(ours, theirs, frame, folder, dxfName);
        EXPECT_TRUE(LooksLike(c, kSampleMark)) << c.failure;
        for (const char* dwgName : dwgNames) {
            SCOPED_TRACE(dwgName);
            const OurPicture fromDwg =
                DrawOurs(testsupport::DataPath(std::string("dwg/") + dwgName), kSampleScale, folder);
            const Comparison d = Compare(fromDwg, theirs, frame, folder, dwgName);
            EXPECT_TRUE(LooksLike(d, kSampleMark)) << d.failure;
        }
    }
}

} // namespace

// Texts in columns, stretched, mirrored and fitted, multi-line texts with paragraph and colour
// codes, seen from below and in linked and flowing columns, texts aligned at their tops and
// bottoms, dimensions in turned blocks and the cells of a grid insert, against ezdxf's drawing
// add-on (LibreCAD draws columns and multi-line texts poorly). Pixels
// count as meeting within 4 pixels: texts sit a few pixels apart, since our text frames keep a
// margin of 3 points and ezdxf puts the capitals' tops at the insertion point. Each fixture's
// mark lies well above what the import drew before it laid these out (in brackets).
constexpr int kLayoutNear = 4;

TEST(DxfImportPictureTest, LaidOutTextsDimensionsAndGridsLookAsEzdxfDrawsThem)
{
    const std::map<std::string, double> marks = {
        {"mtext_columns", 0.65},        // (0.19: the columns ran together in the first one)
        {"text_width", 0.9},            // (0.83: every text at its natural width)
        {"text_mirror", 0.85},          // (0.45: mirrored texts ran the other way)
        {"text_fit", 0.75},             // (0.41: fitted texts at their own size)
        {"dimensions_in_blocks", 0.85}, // (0.61: horizontal in a turned block)
        {"grid_attributes", 0.9},       // (0.67: every cell's attributes in the first cell)
        {"active_layer", 0.9},
        {"mtext_paragraphs", 0.65},  // (0.11: paragraph codes shown as text)
        {"mtext_colours", 0.7},      // (0.32: the words after a colour code lost)
        {"mtext_below", 0.7},        // (0.29: texts seen from below turned over above their line)
        {"mtext_linked", 0.65},      // (0.53: further columns wrapped at the whole width)
        {"mtext_dynamic", 0.75},     // (0.09: every word in the first column)
        {"mtext_three_lines", 0.75}, // (static columns: every line in the first one)
        {"text_vertical", 0.98},     // (0.94: top-aligned texts hung half a height low)
        {"text_on_point", 0.9},      // texts on their points at every alignment
        // Columns as the file counts their lines; our fonts' lines stand farther apart.
        {"mtext_exact_lines", 0.6},
    };
    testsupport::TempDir temp;
    const std::filesystem::path folder = PictureFolder(temp, "layout");
    const ShellRun made = RunDataScript("dxf/layout_fixtures.py", {"fixtures", folder.string()});
    ASSERT_EQ(made.status, 0) << made.out;
    std::set<std::string> names;
    std::istringstream lines(made.out);
    for (std::string line; std::getline(lines, line);)
        names.insert(line.substr(0, line.find('\t')));
    ASSERT_EQ(names.size(), marks.size());
    for (const auto& [name, mark] : marks) {
        SCOPED_TRACE(name);
        ASSERT_EQ(names.count(name), 1u);
        const std::filesystem::path dxf = folder / (name + ".dxf");
        const OurPicture ours = DrawOurs(dxf, kSmallDrawingScale, folder);
        const FileRect frame = FrameAround(ours.extents);
        // ezdxf draws a drawing as it wrote it where the fixture changed the file afterwards.
        const std::filesystem::path reference = folder / (name + ".reference.dxf");
        const TheirPicture theirs = DrawWithEzdxf(std::filesystem::exists(reference) ? reference : dxf, frame,
                                                  kSmallDrawingScale, folder);
        const Comparison c = Compare(ours, theirs, frame, folder, name, kLayoutNear);
        EXPECT_TRUE(LooksLike(c, mark)) << c.failure;
    }
}
