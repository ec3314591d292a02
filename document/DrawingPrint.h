#pragma once

// The pages of a printed drawing: how many a job has and what each shows. The whole drawing
// (every visible layer), its active layer alone, or its layers as slides (each reduced to one
// sheet or over all the drawing's pages, optionally over layer 0 as a master) are laid out on
// the drawing's pages at true size. The printer's context supplies its size and resolution,
// so the same code draws into a PDF surface, a GTK print context or a test image.

#include <cstdint>
#include <functional>

class CDC;
class CZandrelDoc;

enum class PrintMode { Drawing = 0, ActiveLayer = 1, Slides = 2 };

struct PrintJob {
    PrintMode mode = PrintMode::Drawing;
    bool fitSlides = false;   // slides: each reduced to one sheet
    bool masterSlide = false; // slides: layer 0 under every slide, not a slide itself
};

// The job's page count, 0 when there is nothing to print (no slide layers). Computed in 64
// bits: a count above kMaxPrintPages cannot be printed.
std::int64_t GetPrintPageCount(const CZandrelDoc& document, const PrintJob& job);
constexpr std::int64_t kMaxPrintPages = 0x7FFF;

// What page n (from 1) shows.
struct PrintPagePlan {
    double factor = 1;         // device pixels per point
    std::int32_t originX = 0;  // the document point at the sheet's top-left, in Fixed
    std::int32_t originY = 0;
    int slide = 0;             // slide index
    bool fitted = false;       // the whole drawing reduced to the sheet, else one page at true size
    int layers[2] = {-1, -1};  // the layers drawn in order (mode 0 draws every layer: -2)
};
// horzRes, vertRes: the printable area in device pixels; logPixels: their resolution.
PrintPagePlan PlanPrintPage(const CZandrelDoc& document, const PrintJob& job, int page, int horzRes, int vertRes,
                            int logPixels);

// Draws page n (from 1) into the printer's context: the registration marks at the sheet's
// corners when the drawing asks for them, then the page's layers, none greyed, texts
// included whatever Hide Text says.
void PrintDrawingPage(CDC& dc, CZandrelDoc& document, const PrintJob& job, int page);

// Runs a print of the drawing with its own printer as the application's for the job's length:
// print gets the page count and answers whether it printed. Nothing for a job without pages;
// a job with more than kMaxPrintPages is refused with message 1294. False when nothing was
// printed.
bool PrintDocument(CZandrelDoc& document, const PrintJob& job, const std::function<bool(int pages)>& print);
constexpr unsigned kStrTooManyPrintPages = 1294;
