/*
 * Lays a print job out on sheets and draws them. The page count and the page plan use the same
 * arithmetic, so each page number within the count maps to one slide and one page of the drawing.
 * Drawing a page asks the device for its size, makes the plan, then draws the planned layers
 * through a mapper built from the plan's factor and origin. Running a job checks the count,
 * switches the application to the drawing's printer, calls back to print and switches back.
 */
#include "document/DrawingPrint.h"

#include "document/DocUserInteraction.h"
#include "document/Layer.h"
#include "document/ZandrelDoc.h"
#include "geometry/Mapper.h"
#include "geometry/drawing/DrawContext.h"
#include "platform/drawing/DC.h"
#include "platform/text/StringTable.h"

#include <algorithm>
#include <cmath>

namespace {

// Differs from -1, which marks an unused layer slot in the plan.
constexpr int kAllLayers = -2;

} // namespace

std::int64_t GetPrintPageCount(const CZandrelDoc& document, const PrintJob& job)
{
    const std::int64_t pages =
        std::int64_t(std::max(document.m_size.pagesAcross, 0)) * std::max(document.m_size.pagesDown, 0);
    if (job.mode != PrintMode::Slides)
        return pages;
    // A master layer is not counted as a slide. Three layers with a master give 2 slides: 2 sheets
    // when fitted, 12 when the drawing is 2 x 3 pages.
    const std::int64_t slides = std::max(document.GetLayerCount() - (job.masterSlide ? 1 : 0), 0);
    return (job.fitSlides ? 1 : pages) * slides;
}

PrintPagePlan PlanPrintPage(const CZandrelDoc& document, const PrintJob& job, int page, int horzRes, int vertRes,
                            int logPixels)
{
    const CDrawingSize& size = document.m_size;
    const int across = std::max(size.pagesAcross, 1);
    const int down = std::max(size.pagesDown, 1);
    PrintPagePlan plan;
    // Page numbers below 1 are treated as page 1.
    const int n = std::max(page, 1) - 1;
    if (job.mode == PrintMode::Slides && job.fitSlides) {
        const double wide = double(across) * std::max(size.pageWidth, 1);
        const double high = double(down) * std::max(size.pageHeight, 1);
        // The tighter direction decides, so the whole drawing fits: 1116 x 805 points on 2232 x
        // 3220 pixels give min(2, 4) = 2. The origin stays at 0,0.
        plan.factor = std::min(horzRes / wide, vertRes / high);
        plan.slide = n;
        plan.fitted = true;
    } else {
        // At 600 pixels per inch this gives about 8.333 pixels per point in English units and
        // 8.436 otherwise.
        plan.factor = logPixels / (document.IsEnglishUnits() ? 72.0 : 71.12);
        const int perLayer = across * down;
        plan.slide = n / perLayer;
        // With 2 pages across and 3 down, page 9 has n = 8: slide 1, b = 2. Last page first turns
        // b into 3 within that slide; the slides themselves keep their order.
        int b = n % perLayer;
        if (size.lastPageFirst != 0)
            b = perLayer - 1 - b;
        int column = 0, row = 0;
        // For b = 3 on 2 across and 3 down, order 1 gives column 1, row 1; the other order gives
        // column 1, row 0.
        if (size.printOrder == 1) {
            column = b % across;
            row = b / across;
        } else {
            column = b / down;
            row = b % down;
        }
        // In 64 bits: a page beyond the Fixed range is clamped rather than wrapped.
        const auto toFixed = [](std::int64_t points) {
            return std::int32_t(std::clamp<std::int64_t>(points * 65536, INT32_MIN, INT32_MAX));
        };
        plan.originX = toFixed(std::int64_t(column) * size.pageWidth);
        plan.originY = toFixed(std::int64_t(row) * size.pageHeight);
    }
    switch (job.mode) {
    case PrintMode::Drawing:
        plan.layers[0] = kAllLayers;
        break;
    case PrintMode::ActiveLayer:
        plan.layers[0] = document.GetActiveLayerIndex();
        break;
    case PrintMode::Slides:
        // The master comes first so that the slide is drawn over it; slide 0 is then layer 1.
        if (job.masterSlide) {
            plan.layers[0] = 0;
            plan.layers[1] = plan.slide + 1;
        } else {
            plan.layers[0] = plan.slide;
        }
        break;
    }
    return plan;
}

void PrintDrawingPage(CDC& dc, CZandrelDoc& document, const PrintJob& job, int page)
{
    const int horzRes = dc.GetDeviceCaps(HORZRES);
    const int vertRes = dc.GetDeviceCaps(VERTRES);
    const int logPixels = dc.GetDeviceCaps(LOGPIXELSX);
    const PrintPagePlan plan = PlanPrintPage(document, job, page, horzRes, vertRes, logPixels);

    if (document.m_size.registrationMarks != 0) {
        // About a millimetre long, at the sheet's corners (each line leaves out its end pixel).
        const int l = logPixels / 25;
        const int r = horzRes - 1;
        const int b = vertRes - 1;
        // Each mark runs into its corner and out again. The corner pixel left out by the first
        // line is the start of the second, and the extra pixel at the far end makes both arms
        // equally long.
        const POINT marks[4][3] = {{{0, l}, {0, 0}, {l + 1, 0}},
                                   {{r - l, 0}, {r, 0}, {r, l + 1}},
                                   {{0, b - l}, {0, b}, {l + 1, b}},
                                   {{r - l, b}, {r, b}, {r, b - l - 1}}};
        for (const auto& mark : marks) {
            dc.MoveTo(mark[0]);
            dc.LineTo(mark[1].x, mark[1].y);
            dc.LineTo(mark[2].x, mark[2].y);
        }
    }

    // The shapes' colours name entries of the drawing's palette: the page resolves them through
    // it, as the screen does, not through the printer's default palette.
    CPalette* oldPalette = dc.SelectPalette(&document.m_palette, FALSE);
    dc.RealizePalette();
    {
        // The sheet shows its own page of the drawing and nothing of the pages beside it, also
        // where its printable area is larger than the drawing's page.
        const CDrawingSize& size = document.m_size;
        const double wide = plan.fitted ? double(size.GetDrawingWidth()) : size.pageWidth;
        const double high = plan.fitted ? double(size.GetDrawingHeight()) : size.pageHeight;
        const int saved = dc.SaveDC();
        // 558 points at 8.333 pixels each clip at 4650 on a sheet 4800 wide; a larger page is cut
        // at the printable edge. The saved state lets the clip be undone after the layers are
        // drawn.
        dc.IntersectClipRect(0, 0, int(std::min<long>(std::lround(wide * plan.factor), horzRes)),
                             int(std::min<long>(std::lround(high * plan.factor), vertRes)));
        CFactorMapper mapper(plan.factor, LongPoint{plan.originX, plan.originY}, &document);
        CDrawContext context(&dc, &mapper, &document);
        // The range check also skips the unused slot's -1.
        const auto draw = [&](int index) {
            if (index >= 0 && index < document.GetLayerCount())
                document.GetLayer(index).Draw(context, true, false, nullptr);
        };
        if (plan.layers[0] == kAllLayers) {
            for (int i = 0; i < document.GetLayerCount(); ++i)
                draw(i);
        } else {
            draw(plan.layers[0]);
            draw(plan.layers[1]);
        }
        dc.RestoreDC(saved);
    }
    if (oldPalette != nullptr)
        dc.SelectPalette(oldPalette, FALSE);
}

bool PrintDocument(CZandrelDoc& document, const PrintJob& job, const std::function<bool(int pages)>& print)
{
    const std::int64_t pages = GetPrintPageCount(document, job);
    if (pages <= 0)
        return false;
    // Checked before the count is narrowed to int for the callback.
    if (pages > kMaxPrintPages) {
        document.UserInteraction().ShowMessage(kStrTooManyPrintPages, LoadString(kStrTooManyPrintPages));
        return false;
    }
    // The drawing's printer is the one the print dialog starts with, and only for this job.
    document.m_printerSettings.ApplyToApp();
    const bool printed = print(int(pages));
    document.m_printerSettings.RestoreAppPrinter();
    return printed;
}
