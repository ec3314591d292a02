// The program's -p switch: a drawing printed without a dialog to the default printer (here
// Print to File, named by $PRINTER) and the program ending; a file it cannot read shows its
// message and prints nothing.

#include "dimensions/QVLineDim.h"
#include "document/Layer.h"
#include "document/PrinterSettings.h"
#include "document/ZandrelDoc.h"
#include "support/DrawingShapes.h"
#include "support/FakeShapeView.h"

#include "PdfReadback.h"
#include "ProgramTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>

namespace {

using namespace pdfreadback;
using testsupport::NewFilledRect;

class CommandLinePrintTest : public testsupport::ProgramInstanceTest {};

// The drawing's pages: their size in points and how many across and down.
void SetPages(CZandrelDoc& doc, int width, int height, int across, int down)
{
    doc.m_size.pageWidth = width;
    doc.m_size.pageHeight = height;
    doc.m_size.pagesAcross = across;
    doc.m_size.pagesDown = down;
}

TEST_F(CommandLinePrintTest, PrintSwitchPrintsEveryPageWithoutADialogAndUnreadableFilesPrintNothing)
{
    const auto drawing = m_home / "plan.z55";
    {
        CZandrelDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        SetPages(doc, 595, 842, 2, 3);
        doc.GetActiveLayer()->InsertShape(0, NewFilledRect(100, 100, 140, 140, RGB(0, 0, 0)));
        ASSERT_TRUE(doc.SaveZ55(drawing.string()));
    }
    // The test's default printer writes a PDF into the current folder.
    const std::vector<std::string> printer = {"PRINTER=Print to File"};
    auto child = Start({"-p", "plan.z55"}, printer);
    ExpectCleanExit(*child);
    const PdfInfo info = ReadPdfInfo(m_home / "output.pdf");
    EXPECT_EQ(info.pages, 6);
    // On the default printer's paper (the drawing file keeps none of its own).
    EXPECT_LT(info.width, info.height);
    const GreyPage first = RenderPage(m_home / "output.pdf", 1);
    ASSERT_GT(first.width, 0);
    ExpectSquareAt(first, 100, 100);

    std::filesystem::remove(m_home / "output.pdf");
    std::ofstream(m_home / "broken.z55") << "not a drawing";
    child = Start({"-p", "broken.z55"}, printer);
    const std::string message = WaitForTitle(*child, "Zandrel");
    ASSERT_FALSE(message.empty()) << "no message about the file";
    TypeKeys(message, "Return");
    const std::optional<int> status = testsupport::WaitForExit(*child, testsupport::kPatience);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status));
    EXPECT_NE(WEXITSTATUS(*status), 0);
    EXPECT_FALSE(std::filesystem::exists(m_home / "output.pdf"));
}

// Printed with -pt to a named printer, the drawing's curves, filled arrowheads and dimension
// text come out in the drawing's black, as its lines do; a job the printer cannot take (Print to
// File onto a folder) is told in a message box and prints nothing.
TEST_F(CommandLinePrintTest, PrintToSwitchPrintsTheDrawingsColoursAndTellsAFailedJob)
{
    const auto drawing = m_home / "plan.z55";
    {
        CZandrelDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        testsupport::CFakeShapeView view(&doc);
        AddDraftingShapes(doc, view);
        ASSERT_TRUE(doc.SaveZ55(drawing.string()));
    }
    auto child = Start({"-pt", "plan.z55", "Print to File"});
    ExpectCleanExit(*child);
    ExpectDraftingShapesBlack(RenderColourPage(m_home / "output.pdf", 1));

    std::filesystem::remove(m_home / "output.pdf");
    std::filesystem::create_directory(m_home / "output.pdf");
    child = Start({"-pt", "plan.z55", "Print to File"});
    const std::string message = WaitForTitle(*child, "Zandrel");
    ASSERT_FALSE(message.empty()) << "no message about the failed job";
    TypeKeys(message, "Return");
    const std::optional<int> status = testsupport::WaitForExit(*child, testsupport::kPatience);
    ASSERT_TRUE(status);
    EXPECT_TRUE(WIFEXITED(*status));
    EXPECT_NE(WEXITSTATUS(*status), 0);
}

// The drawing's pages are narrower than the sheet: each sheet prints its own page of the drawing
// and nothing of the next. A vertical dimension measured near page 1's right edge and placed on
// page 2 prints its value once, on page 2 (pdftotext's word boxes, in points of each sheet).
TEST_F(CommandLinePrintTest, EachSheetPrintsOnlyItsOwnPageOfTheDrawing)
{
    const auto drawing = m_home / "plan.z55";
    {
        CZandrelDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        SetPages(doc, 400, 500, 2, 1);
        testsupport::CFakeShapeView view(&doc);
        const auto p = [](int x, int y) { return LongPoint{IntToFixed(x), IntToFixed(y)}; };
        auto* dim = new CQVLineDim(doc.m_dimStandard, doc.m_dimFormats[0], 6, 6, CQVLineDim::kVertical, 0);
        dim->SetShapeHandle(CQVLineDim::kAnchor1, p(380, 200));
        dim->SetShapeHandle(CQVLineDim::kAnchor2, p(380, 300));
        dim->SetShapeHandle(CQVLineDim::kPosition, p(450, 250));
        dim->RecalcDim(view.GetMapper());
        dim->UpdateMeasure(&view);
        dim->UpdateExtents();
        dim->SetDatumType(kDatumDefault);
        doc.GetActiveLayer()->InsertShape(0, dim);
        // Past page 1's right edge, inside the sheet: a shape page 2 alone holds.
        doc.GetActiveLayer()->InsertShape(0, NewFilledRect(460, 100, 500, 140, RGB(0, 0, 0)));
        ASSERT_TRUE(doc.SaveZ55(drawing.string()));
    }
    auto child = Start({"-p", "plan.z55"}, {"PRINTER=Print to File"});
    ExpectCleanExit(*child);
    ASSERT_EQ(ReadPdfInfo(m_home / "output.pdf").pages, 2);

    // The left edge of every word of each page.
    const std::string boxes = RunCommand("pdftotext -bbox '" + (m_home / "output.pdf").string() + "' -");
    std::vector<std::vector<double>> words;
    const std::regex tag(R"re(<page |<word xMin="([-\d.]+)")re");
    for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), tag); it != std::sregex_iterator();
         ++it) {
        if ((*it)[1].matched)
            words.back().push_back(std::stod((*it)[1]));
        else
            words.emplace_back();
    }
    ASSERT_EQ(words.size(), 2u) << boxes;
    EXPECT_TRUE(words[0].empty()) << "page 1 prints the value from x " << words[0].front();
    EXPECT_FALSE(words[1].empty()) << "page 2 does not print the value";
    for (double x : words[1])
        EXPECT_LT(x, 100) << boxes;

    const GreyPage first = RenderPage(m_home / "output.pdf", 1);
    ASSERT_GT(first.width, 0);
    EXPECT_FALSE(first.HasInk(ToPixels(460), ToPixels(100), ToPixels(40))) << "page 2's square on page 1";
    ExpectSquareAt(RenderPage(m_home / "output.pdf", 2), 60, 100);
}

} // namespace
