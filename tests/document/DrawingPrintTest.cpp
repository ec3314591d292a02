// The pages of a print job: how many, which part of the drawing and which layers each shows,
// the registration marks, and the drawing's printer held only for the job's length.

#include "DocTestSupport.h"

#include "document/DrawingPrint.h"
#include "document/Layer.h"
#include "platform/drawing/DC.h"
#include "platform/settings/SettingsStore.h"
#include "support/DrawingShapes.h"

#include <gtest/gtest.h>

using testsupport::DocRect;
using testsupport::NewFilledRect;
using testsupport::NewFrameText;

namespace {

class DrawingPrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetAppSettings(&settings);
        doc = std::make_unique<CZandrelDoc>();
        doc->OnNewDocument();
        doc->SetUserInteraction(&user);
        doc->m_englishUnits = true;
        doc->m_size.pageWidth = 200;
        doc->m_size.pageHeight = 100;
    }
    void TearDown() override
    {
        doc.reset();
        SetAppSettings(nullptr);
    }
    // A drawing of a x d pages of 200 x 100 points.
    void Pages(int across, int down, int order = 0, bool lastFirst = false)
    {
        doc->m_size.pagesAcross = across;
        doc->m_size.pagesDown = down;
        doc->m_size.printOrder = order;
        doc->m_size.lastPageFirst = lastFirst ? 1 : 0;
    }
    // Layers 1..n-1 added, each with a square of its own colour at (10 + 20 i, 10).
    void Layers(int count)
    {
        for (int i = 0; i < count; ++i) {
            CLayer& layer = i == 0 ? *doc->GetActiveLayer() : *doc->AddLayer();
            layer.InsertShape(0, NewFilledRect(10 + 20 * i, 10, 20 + 20 * i, 20, Colour(i)));
        }
    }
    static COLORREF Colour(int i) { return RGB(40 * (i + 1), 0, 255 - 40 * i); }
    // Page n printed into a sheet of 200 x 100 pixels at 72 dots per inch.
    std::unique_ptr<CDC> PrintPage(const PrintJob& job, int page)
    {
        auto dc = std::make_unique<CDC>();
        dc->CreateImage(200, 100);
        dc->SetPrinting(true);
        dc->SetLogPixels(72);
        PrintDrawingPage(*dc, *doc, job, page);
        return dc;
    }
    static COLORREF Pixel(CDC& dc, int x, int y)
    {
        const CDC::Pixels pixels = dc.LockPixels();
        const std::uint32_t v = pixels.Row(y)[x];
        dc.UnlockPixels();
        return RGB(BYTE(v >> 16), BYTE(v >> 8), BYTE(v));
    }
    // Which layers' squares the sheet shows.
    std::vector<int> LayersShown(CDC& dc, int count)
    {
        std::vector<int> shown;
        for (int i = 0; i < count; ++i)
            if (Pixel(dc, 15 + 20 * i, 15) == Colour(i))
                shown.push_back(i);
        return shown;
    }

    CMemorySettingsStore settings;
    doctest::CScriptedUser user;
    std::unique_ptr<CZandrelDoc> doc;
};

TEST_F(DrawingPrintTest, PagesFollowThePrintOrderAndLastPageFirst)
{
    struct Case {
        int order;
        bool lastFirst;
        int page;
        int column, row;
    };
    for (const Case& c : {Case{1, false, 2, 1, 0}, Case{0, false, 2, 0, 1}, Case{0, false, 4, 1, 0},
                          Case{1, false, 6, 1, 2}, Case{0, true, 1, 1, 2}, Case{1, true, 1, 1, 2},
                          Case{1, true, 2, 0, 2}, Case{0, true, 6, 0, 0}}) {
        SCOPED_TRACE(::testing::Message() << "order " << c.order << " last first " << c.lastFirst << " page "
                                          << c.page);
        Pages(2, 3, c.order, c.lastFirst);
        EXPECT_EQ(GetPrintPageCount(*doc, {}), 6);
        const PrintPagePlan plan = PlanPrintPage(*doc, {}, c.page, 200, 100, 72);
        EXPECT_EQ(plan.originX, IntToFixed(200 * c.column));
        EXPECT_EQ(plan.originY, IntToFixed(100 * c.row));
        EXPECT_DOUBLE_EQ(plan.factor, 1.0);
    }
    doc->m_englishUnits = false;
    EXPECT_DOUBLE_EQ(PlanPrintPage(*doc, {}, 1, 200, 100, 600).factor, 600 / 71.12);
}

TEST_F(DrawingPrintTest, SlidesCountAndLayers)
{
    Layers(4);
    PrintJob fitWithMaster{PrintMode::Slides, true, true};
    Pages(2, 3);
    EXPECT_EQ(GetPrintPageCount(*doc, fitWithMaster), 3);
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        const PrintPagePlan plan = PlanPrintPage(*doc, fitWithMaster, page, 400, 300, 72);
        EXPECT_EQ(plan.layers[0], 0);
        EXPECT_EQ(plan.layers[1], page);
        EXPECT_EQ(plan.originX, 0);
        EXPECT_DOUBLE_EQ(plan.factor, 1.0); // min(400 / 400, 300 / 300)
    }

    // Full size over 2 x 1 pages, no master, three layers: pages 1-2 layer 0, 3-4 layer 1.
    doc->DeleteLayer(3);
    Pages(2, 1, 1, true);
    const PrintJob fullSize{PrintMode::Slides, false, false};
    EXPECT_EQ(GetPrintPageCount(*doc, fullSize), 6);
    const int layers[] = {0, 0, 1, 1, 2, 2};
    for (int page = 1; page <= 6; ++page) {
        SCOPED_TRACE(page);
        const PrintPagePlan plan = PlanPrintPage(*doc, fullSize, page, 200, 100, 72);
        EXPECT_EQ(plan.layers[0], layers[page - 1]);
        EXPECT_EQ(plan.layers[1], -1);
        // Last page first turns the pages inside each slide, not the slides.
        EXPECT_EQ(plan.originX, IntToFixed(page % 2 == 1 ? 200 : 0));
    }

    // One layer with the master flag: nothing to print.
    for (int i = doc->GetLayerCount() - 1; i > 0; --i)
        doc->DeleteLayer(i);
    EXPECT_EQ(GetPrintPageCount(*doc, fitWithMaster), 0);
    EXPECT_EQ(GetPrintPageCount(*doc, {PrintMode::Slides, true, false}), 1);
}

TEST_F(DrawingPrintTest, SheetsShowTheirLayersTextAndMarks)
{
    Layers(3);
    doc->GetLayer(2).m_hidden = true;
    doc->SetActiveLayer(1);
    doc->m_hideText = true;
    doc->GetLayer(0).InsertShape(0, NewFrameText("Wall", DocRect(10, 40, 150, 90)));
    Pages(1, 1);

    auto all = PrintPage({}, 1);
    EXPECT_EQ(LayersShown(*all, 3), (std::vector<int>{0, 1}));
    // The text prints although the view hides texts.
    int dark = 0;
    for (int y = 40; y < 90; ++y)
        for (int x = 10; x < 150; ++x)
            dark += GetRValue(Pixel(*all, x, y)) < 100;
    EXPECT_GT(dark, 20);

    auto active = PrintPage({PrintMode::ActiveLayer, false, false}, 1);
    EXPECT_EQ(LayersShown(*active, 3), (std::vector<int>{1}));
    // A hidden layer is an empty slide; the master shows under the others.
    auto hiddenSlide = PrintPage({PrintMode::Slides, false, true}, 2);
    EXPECT_EQ(LayersShown(*hiddenSlide, 3), (std::vector<int>{0}));
    auto slide = PrintPage({PrintMode::Slides, false, true}, 1);
    EXPECT_EQ(LayersShown(*slide, 3), (std::vector<int>{0, 1}));

    // Registration marks at the sheet's corners, in every mode.
    doc->m_size.registrationMarks = 1;
    for (const PrintJob& job : {PrintJob{}, PrintJob{PrintMode::Slides, true, false}}) {
        auto marked = PrintPage(job, 1);
        for (POINT p : {POINT{0, 0}, POINT{2, 0}, POINT{0, 2}, POINT{199, 0}, POINT{0, 99}, POINT{199, 99},
                        POINT{197, 99}, POINT{199, 97}})
            EXPECT_EQ(Pixel(*marked, p.x, p.y), RGB(0, 0, 0)) << p.x << "," << p.y;
        EXPECT_EQ(Pixel(*marked, 100, 0), RGB(255, 255, 255));
        EXPECT_EQ(Pixel(*marked, 5, 5), RGB(255, 255, 255));
    }
}

TEST_F(DrawingPrintTest, TheDrawingsPrinterIsHeldForTheJobOnly)
{
    Layers(2);
    Pages(2, 3);
    std::vector<int> counts;
    bool held = false;
    const auto print = [&](bool answer) {
        return [&, answer](int pages) {
            counts.push_back(pages);
            held = doc->m_printerSettings.IsSelectedIntoApp();
            return answer;
        };
    };
    EXPECT_TRUE(PrintDocument(*doc, {PrintMode::ActiveLayer, false, false}, print(true)));
    EXPECT_TRUE(held);
    EXPECT_FALSE(doc->m_printerSettings.IsSelectedIntoApp());
    // A cancelled print dialog gives the application its printer back too.
    EXPECT_FALSE(PrintDocument(*doc, {PrintMode::Slides, true, true}, print(false)));
    EXPECT_FALSE(doc->m_printerSettings.IsSelectedIntoApp());
    EXPECT_EQ(counts, (std::vector<int>{6, 1}));

    // Nothing to print, and a page count beyond what a print can hold (checked in 64 bits).
    Pages(0, 3);
    EXPECT_FALSE(PrintDocument(*doc, {}, print(true)));
    Pages(30000, 2);
    EXPECT_FALSE(PrintDocument(*doc, {}, print(true)));
    Pages(0x10000, 0x10000);
    EXPECT_EQ(GetPrintPageCount(*doc, {}), std::int64_t(1) << 32);
    EXPECT_FALSE(PrintDocument(*doc, {}, print(true)));
    EXPECT_EQ(counts.size(), 2u);
    EXPECT_EQ(user.messages, (std::vector<UINT>{kStrTooManyPrintPages, kStrTooManyPrintPages}));
}

} // namespace
