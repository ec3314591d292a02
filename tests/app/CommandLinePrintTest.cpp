// The program's -p switch: a drawing printed without a dialog to the default printer (here
// Print to File, named by $PRINTER) and the program ending; a file it cannot read shows its
// message and prints nothing.

#include "document/Layer.h"
#include "document/PrinterSettings.h"
#include "document/ZandrelDoc.h"
#include "support/DrawingShapes.h"
#include "support/FakeShapeView.h"

#include "PdfReadback.h"
#include "ProgramTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

using namespace pdfreadback;
using testsupport::NewFilledRect;

class CommandLinePrintTest : public testsupport::ProgramInstanceTest {};

TEST_F(CommandLinePrintTest, PrintSwitchPrintsEveryPageWithoutADialogAndUnreadableFilesPrintNothing)
{
    const auto drawing = m_home / "plan.z55";
    {
        CZandrelDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        doc.m_size.pageWidth = 595;
        doc.m_size.pageHeight = 842;
        doc.m_size.pagesAcross = 2;
        doc.m_size.pagesDown = 3;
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

} // namespace
