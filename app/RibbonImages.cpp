/*
 * Finds a picture for a ribbon image id, trying the stored resource first, then the fixed line
 * pictures, then a tile made from the item's label. The drawn pictures all go through Draw, which
 * sets up the cairo context and hands it to a paint function. Coordinates in the line pictures are
 * whole pixels, which Box and Line shift by half a pixel. The ids carry meaning: they choose the
 * picture, the tile colour and the string that supplies the label.
 */
#include "app/RibbonImages.h"

#include "platform/FontEngine.h"
#include "platform/ImageResource.h"
#include "platform/StringTable.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

namespace {

// A picture drawn with cairo on a transparent square.
std::unique_ptr<CGpBitmap> Draw(int size, const std::function<void(cairo_t*)>& paint)
{
    // The paint function runs before Draw returns, so callers may capture their locals by
    // reference.
    auto bitmap = std::make_unique<CGpBitmap>(size, size);
    cairo_t* cr = cairo_create(bitmap->Surface());
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgb(cr, 0.15, 0.15, 0.15);
    paint(cr);
    cairo_destroy(cr);
    // Cairo may hold back drawing, so the surface is flushed before its pixels are used by other
    // means.
    cairo_surface_flush(bitmap->Surface());
    return bitmap;
}

void Box(cairo_t* cr, double x, double y, double w, double h, bool fill)
{
    // A stroke one unit wide is centred on its path, so the half-pixel shift makes it fill whole
    // pixels. An outlined 5 by 5 box at 0, 0 follows 0.5 to 4.5 and covers pixels 0 to 4.
    cairo_rectangle(cr, x + 0.5, y + 0.5, w - 1, h - 1);
    if (fill)
        cairo_fill(cr);
    else
        cairo_stroke(cr);
}

void Line(cairo_t* cr, double x0, double y0, double x1, double y1)
{
    cairo_move_to(cr, x0 + 0.5, y0 + 0.5);
    cairo_line_to(cr, x1 + 0.5, y1 + 0.5);
    cairo_stroke(cr);
}

// Two bars against a guide line, or three marks spread along a line: the alignment items.
std::unique_ptr<CGpBitmap> AlignPicture(UINT id)
{
    // The four distributing items, 3981 to 4011, are 19 pixels square and the aligning ones 18.
    const int size = id >= 3981 ? 19 : 18;
    return Draw(size, [id, size](cairo_t* cr) {
        // Position of the far guide line, 15 in an 18-pixel picture. The bars are placed back from
        // it: one 12 long starts at 3 and ends at 14, touching the guide.
        const int last = size - 3;
        switch (id) {
        case 3951: // left sides
            Line(cr, 2, 1, 2, last + 1);
            Box(cr, 3, 4, 12, 4, true);
            Box(cr, 3, 10, 7, 4, true);
            break;
        case 3961: // right sides
            Line(cr, last, 1, last, last + 1);
            Box(cr, last - 12, 4, 12, 4, true);
            Box(cr, last - 7, 10, 7, 4, true);
            break;
        case 3931: // tops
            Line(cr, 1, 2, last + 1, 2);
            Box(cr, 4, 3, 4, 12, true);
            Box(cr, 10, 3, 4, 7, true);
            break;
        case 3921: // bottoms
            Line(cr, 1, last, last + 1, last);
            Box(cr, 4, last - 12, 4, 12, true);
            Box(cr, 10, last - 7, 4, 7, true);
            break;
        case 3971: // centred across
            Line(cr, size / 2, 1, size / 2, last + 1);
            Box(cr, size / 2 - 6, 4, 12, 4, true);
            Box(cr, size / 2 - 4, 10, 8, 4, true);
            break;
        case 3941: // centred down
            Line(cr, 1, size / 2, last + 1, size / 2);
            Box(cr, 4, size / 2 - 6, 4, 12, true);
            Box(cr, 10, size / 2 - 4, 4, 8, true);
            break;
        default: {
            // Distributing: three marks evenly along a line, boxes for objects, dots for datums.
            const bool across = id == 3981 || id == 3991;
            // 3981 shows boxes across, 3991 dots across, 4001 boxes down and 4011 dots down.
            const bool datums = id == 3991 || id == 4011;
            for (int k = 0; k < 3; ++k) {
                // The marks start at 1, 8 and 15. A dot is 3 wide and set in by 1, so it has the
                // same centre as a 5-wide box.
                const int along = 1 + 7 * k;
                const int x = across ? along : 6;
                const int y = across ? 6 : along;
                if (datums)
                    Box(cr, x + 1, y + 1, 3, 3, true);
                else
                    Box(cr, x, y, 5, 5, false);
            }
            if (across)
                Line(cr, 1, 15, 17, 15);
            else
                Line(cr, 15, 1, 15, 17);
            break;
        }
        }
    });
}

// The Edit tab's image-only items.
std::unique_ptr<CGpBitmap> ClipboardPicture(UINT id)
{
    return Draw(15, [id](cairo_t* cr) {
        if (id == 3221) { // scissors
            cairo_arc(cr, 4, 11, 2.5, 0, 2 * M_PI);
            // Stroking also clears the path; without it the second arc would be joined to the
            // first ring by a line.
            cairo_stroke(cr);
            cairo_arc(cr, 11, 11, 2.5, 0, 2 * M_PI);
            cairo_stroke(cr);
            Line(cr, 5, 8, 10, 1);
            Line(cr, 9, 8, 4, 1);
        } else if (id == 3231) { // two sheets
            Box(cr, 1, 1, 8, 10, false);
            // The front sheet is first filled white to hide the lines of the sheet behind it, then
            // outlined in the dark colour again.
            cairo_set_source_rgb(cr, 1, 1, 1);
            Box(cr, 5, 4, 9, 10, true);
            cairo_set_source_rgb(cr, 0.15, 0.15, 0.15);
            Box(cr, 5, 4, 9, 10, false);
        } else { // a clipboard
            Box(cr, 2, 2, 11, 12, false);
            Box(cr, 5, 1, 5, 3, true);
            Line(cr, 4, 7, 10, 7);
            Line(cr, 4, 10, 10, 10);
        }
    });
}

// Up to three letters that stand for a label: the first letters of its words, or the start
// of a single word.
std::string Initials(const std::string& label)
{
    std::string initials;
    std::string word;
    int words = 0;
    // Runs one step past the end with a made-up space, so that the last word is finished like the
    // others.
    for (std::size_t i = 0; i <= label.size(); ++i) {
        const char c = i < label.size() ? label[i] : ' ';
        if (c == ' ' || c == '/') {
            // Words that start with a sign are passed over: "Zoom & Pan" gives "ZP". The cast is
            // needed because isalnum and toupper are undefined for negative char values.
            if (!word.empty() && std::isalnum(static_cast<unsigned char>(word[0]))) {
                initials += static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
                ++words;
            }
            word.clear();
        } else {
            word += c;
        }
    }
    // One initial would say little, so a single word gives its first two letters as written:
    // "Open" gives "Op".
    if (words == 1) {
        const std::string only = label.substr(0, label.find(' '));
        initials = only.substr(0, std::min<std::size_t>(2, only.size()));
    }
    // "Cut/Copy/Paste All" collects "CCPA" and is cut to "CCP".
    return initials.substr(0, 3);
}

// A tile in the colour of the tab the label belongs to, with its initials.
std::unique_ptr<CGpBitmap> TilePicture(UINT id, const std::string& label)
{
    // One colour per tab: the tabs' string ids run in blocks of 200 from 3000.
    static const double colours[][3] = {{0.16, 0.47, 0.90}, {0.18, 0.60, 0.36}, {0.55, 0.35, 0.75},
                                        {0.85, 0.50, 0.15}, {0.75, 0.25, 0.30}, {0.20, 0.55, 0.60},
                                        {0.45, 0.45, 0.50}, {0.10, 0.40, 0.55}, {0.55, 0.45, 0.20}};
    // Id 3421 gives 421 / 200 = 2, the third colour; ids past the last block share the last
    // colour. The id must be at least 3000, since the unsigned subtraction would wrap, and
    // LoadRibbonImage checks that.
    const std::size_t tab = std::min<std::size_t>((id - 3000) / 200, std::size(colours) - 1);
    const std::string text = Initials(label);
    return Draw(32, [&](cairo_t* cr) {
        const double r = 5;
        // The four corner arcs are enough for the outline, as cairo joins each arc to the one
        // before with a straight line.
        cairo_new_sub_path(cr);
        cairo_arc(cr, 32 - 2 - r, 2 + r, r, -M_PI / 2, 0);
        cairo_arc(cr, 32 - 2 - r, 32 - 2 - r, r, 0, M_PI / 2);
        cairo_arc(cr, 2 + r, 32 - 2 - r, r, M_PI / 2, M_PI);
        cairo_arc(cr, 2 + r, 2 + r, r, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, colours[tab][0], colours[tab][1], colours[tab][2]);
        cairo_fill(cr);
        LOGFONTA font{};
        // A negative height asks for the character height rather than the cell height.
        font.lfHeight = -13;
        font.lfWeight = FW_BOLD;
        std::strncpy(font.lfFaceName, "Segoe UI", sizeof(font.lfFaceName) - 1);
        CFontEngine& engine = CFontEngine::Shared();
        const SIZE extent = engine.GetTextExtentUtf8(font, text);
        // Centred by the measured size: text 20 wide starts at x = 6.
        engine.DrawStringUtf8(cr, font, (32 - extent.cx) / 2.0, (32 - extent.cy) / 2.0, text, 0xFFFFFFFF);
    });
}

} // namespace

std::unique_ptr<CGpBitmap> LoadRibbonImage(UINT imageId)
{
    if (auto stored = LoadImageResource(imageId, "IMAGE"))
        return stored;
    // These ten ids are exactly the ones AlignPicture draws; others in the range, such as 3925, go
    // on to the tile.
    if (imageId >= 3921 && imageId <= 4011 && imageId % 10 == 1)
        return AlignPicture(imageId);
    if (imageId == 3221 || imageId == 3231 || imageId == 3241)
        return ClipboardPicture(imageId);
    // Every other picture is numbered one past its label, except New Document's.
    std::string label;
    // Id 3101 takes its label from string 3100. A missing or empty label means no picture.
    if (imageId < 3000 || !LoadString(imageId == 3011 ? 3005 : imageId - 1, label) || label.empty())
        return nullptr;
    return TilePicture(imageId, label);
}
