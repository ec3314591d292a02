// Every dialog in both editions, each under its own locale: its title and labels are in the
// edition's language, and no label is cut (a control smaller than its best size) or overlaps a
// sibling, since Japanese labels are wider or narrower than English ones.

#include "../app/MainFrameTestSupport.h"

#include "app/AppDefaults.h"
#include "app/MoreWindowsDlg.h"
#include "dialogs/AboutDlg.h"
#include "dialogs/AlignmentOptionsDlg.h"
#include "dialogs/AttributeOptionsDlg.h"
#include "dialogs/BadDWGObjectDlg.h"
#include "dialogs/ChooseColorDlg.h"
#include "dialogs/CloneChoiceDlg.h"
#include "dialogs/ContractExpandDlg.h"
#include "dialogs/DefaultsDlg.h"
#include "dialogs/DimFormatDlg.h"
#include "dialogs/DimStandardDlg.h"
#include "dialogs/DrawingSizeDlg.h"
#include "dialogs/DuplicationDialogs.h"
#include "dialogs/DwgUnitsDlg.h"
#include "dialogs/EditLineStyleDlg.h"
#include "dialogs/EditPatternDlg.h"
#include "dialogs/EditToolDialogs.h"
#include "dialogs/FieldNamesDlg.h"
#include "dialogs/FindReplaceDlg.h"
#include "dialogs/FontDlg.h"
#include "dialogs/GradientDlg.h"
#include "dialogs/LayerSetupDlg.h"
#include "dialogs/LibraryFolderDlg.h"
#include "dialogs/LoadLayerDlg.h"
#include "dialogs/MirrorSetupDlg.h"
#include "dialogs/MoveObjectDlg.h"
#include "dialogs/ObjectInfoDlg.h"
#include "dialogs/PrintSlidesDlg.h"
#include "dialogs/ProgressWindowDlg.h"
#include "dialogs/RenameDlg.h"
#include "dialogs/ReportFormatsDlg.h"
#include "dialogs/ReportOutputDlg.h"
#include "dialogs/RotateOptionsDlg.h"
#include "dialogs/ScaleUnitsDlg.h"
#include "dialogs/SelectMatchingDlg.h"
#include "dialogs/SlideShowDlg.h"
#include "dimensions/units/DimFormat.h"
#include "dimensions/units/DimStandard.h"
#include "geometry/GradientPack.h"
#include "platform/images/Dib.h"
#include "platform/settings/ApplicationRecord.h"
#include "platform/text/Edition.h"
#include "platform/text/StringTable.h"
#include "support/LabelFaults.h"
#include "support/UserLocaleScope.h"
#include "tools/ChamferContext.h"
#include "tools/FilletContext.h"
#include "tools/TrimContext.h"
#include "view/models/ParallelLineDlg.h"
#include "view/models/SaveViewDlg.h"
#include "view/models/SelectViewDlg.h"
#include "view/models/ShapeToolDialogs.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace dialogLabelsTest {

namespace {

using namespace testsupport;

// The fixture adds nothing to CMainFrameTest; it only gives the test a suite name of its own. The
// main frame and view used below are the base's.
class DialogLabelsTest : public CMainFrameTest {};

// A table of factories is built once, then run through for each edition. Each factory makes one
// dialog, which is shown, checked for its title and its layout, and destroyed before the next is
// made. The checks on title and labels are EXPECTs, so one bad dialog does not hide the faults of
// those after it.
TEST_F(DialogLabelsTest, EveryDialogSpeaksItsEditionsLanguageWithNoLabelCutOrOverlapping)
{
    // The factories capture these locals by reference and run only in the loops below, once per
    // edition, so the locals stand ahead of the table and live to the end of the test.
    ApplicationDefaults applicationDefaults{};
    CApplicationRecord record;
    // Built from `record`, which is declared first and so is destroyed after it.
    CDocDefaultsChoice docDefaults(record);
    DimStandard standard{};
    DrawingSizeValues drawingSize{};
    // Sixteen bytes are one dash style row, the length in which a document stores each style in
    // m_dashStyles.
    const BYTE dashes[16] = {};
    LOGFONTA font{};
    // A negative height asks for the height of the characters, without the cell's internal
    // leading: here 12 units.
    font.lfHeight = -12;
    std::strcpy(font.lfFaceName, "Sans");
    PickedAttributes picked{};
    std::array<DimFormat, 3> dimFormats{};
    DimFormat dimFormat{};
    const CDib pattern(8, 8, 1);
    CGradientPack gradient;
    CTrimContext trim;
    CFilletContext fillet;
    CChamferContext chamfer;
    ParallelAttr parallel(0);
    const FieldNames fieldNames{};
    CSelectObjectInfoDlgModel objectInfo(fieldNames, {true, true, true, true, true}, {});
    wxWindow* parent = frame;
    // Null until the edition loop sets it. The factories capture the pointer variable itself, so
    // `*drawing` is evaluated when a factory runs and finds the current edition's drawing. A
    // capture by value would keep the null, and so would calling a factory before the loop's
    // assignment.
    CZandrelDoc* drawing = nullptr; // the edition's: its layers have the edition's names
    const struct {
        // Used only in the failure trace. It stays English in both editions and is not compared
        // with the dialog's title.
        const char* name;
        // Returns a dialog fresh from `new`; the loop below ends its life with Destroy().
        std::function<wxDialog*()> make;
    } dialogs[] = {
        {"Alignment Options", [&] { return new CAlignmentOptionsDlg(parent, AlignmentSettings{}); }},
        {"DWG object left out", [&] { return new CBadDWGObjectDlg(parent, "3"); }},
        {"Colour", [&] { return new CChooseColorDlg(RGB(10, 20, 30), parent); }},
        {"Contract", [&] { return new CContractExpandDlg(parent, true); }},
        {"Expand", [&] { return new CContractExpandDlg(parent, false); }},
        {"Application Defaults", [&] { return new CApplicationDefaultsDlg(parent, applicationDefaults); }},
        {"New Document Defaults",
         [&] { return new CDocDefaultsDlg(parent, docDefaults, [] { return false; }); }},
        {"Dimension Standard", [&] { return new CDimStandardDlg(standard, parent); }},
        {"Drawing Size", [&] { return new CDrawingSizeDlg(parent, drawingSize); }},
        {"Position", [&] { return new CPositionDlg(parent, *drawing); }},
        {"Linear Duplication", [&] { return new CLinearDupDlg(parent, *drawing); }},
        {"Circular Duplication", [&] { return new CCircleDupDlg(parent, *drawing); }},
        {"DWG Units", [&] { return new CDwgUnitsDlg(parent, true); }},
        {"Edit Dashed Line Style", [&] { return new CEditLineStyleDlg(dashes, parent); }},
        {"Extend", [&] { return new CExtendLineDlg(parent, 0); }},
        {"Font", [&] { return new CFontDlg(font, parent); }},
        {"Mirror Setup", [&] { return new CMirrorSetupDlg(parent, 0); }},
        {"Move Object", [&] { return new CMoveObjectDlg(parent, *view, LongPoint{}); }},
        {"Print Slides", [&] { return new CPrintSlidesDlg(*drawing, parent); }},
        {"Rename", [&] { return new CRenameDlg("Layer-2", 1160, parent); }},
        {"Print Report To", [&] { return new CReportOutputDlg(parent); }},
        {"Rotate Options", [&] { return new CRotateOptionsDlg(parent, 0, 0, 2); }},
        {"Scale/Units", [&] { return new CScaleUnitsDlg(parent, *drawing, false); }},
        {"Slide Show", [&] { return new CSlideShowDlg(*drawing, parent); }},
        {"Save View", [&] { return new CSaveViewDlg(parent, *drawing); }},
        {"Regular Polygon", [&] { return new CRegularPolyDlg(parent, 6); }},
        {"Star", [&] { return new CStarDialog(parent, 5, 50); }},
        {"Attribute Options", [&] { return new CAttributeOptionsDlg(*drawing, picked, 0, parent); }},
        {"Dimension Format", [&] { return new CDimFormatDlg(0, 0, dimFormats, parent); }},
        {"Edit Dimension Format", [&] { return new CEditDimFormatDlg(dimFormat, standard, {}, parent); }},
        {"Edit Pattern", [&] { return new CEditPatternDlg(pattern, drawing, parent); }},
        {"Gradient", [&] { return new CGradientDlg(drawing, gradient, true, parent); }},
        {"Trim", [&] { return new CTrimSetupDlg(trim, parent); }},
        {"Fillet", [&] { return new CFilletSetupDlg(*drawing, fillet, parent); }},
        {"Chamfer", [&] { return new CChamferSetupDlg(*drawing, chamfer, parent); }},
        {"Find/Replace",
         [&] {
             // The first callback reads the fixture's view each time it is called, so the dialog
             // gets the view of that moment and not the one from when the table was built. The
             // second accepts whatever view it is given.
             return new CFindReplaceDlg(parent, {[&] { return view; }, [](CZandrelView*) { return true; }});
         }},
        {"Layer Setup", [&] { return new CLayerSetupDlg(parent, [&](CZandrelDoc*) { return drawing; }); }},
        {"New Library", [&] { return new CLibraryFolderDlg(parent, CLibraryFolderDlg::Mode::NewLibrary); }},
        {"Open Library", [&] { return new CLibraryFolderDlg(parent, CLibraryFolderDlg::Mode::OpenLibrary); }},
        {"Load Layer",
         [&] {
             return new CLoadLayerDlg("Drawing", {"Layer-1", "Layer-2"}, parent);
         }},
        {"Object Info", [&] { return new CObjectInfoDlg(*drawing, {}, parent); }},
        {"Report Formats", [&] { return new CReportFormatsDlg(parent, *drawing); }},
        {"Load Report", [&] { return new CLoadReportDlg(parent, "Drawing", {"Report"}); }},
        {"Select Special", [&] { return new CSelectMatchingDlg(parent, *drawing, fieldNames); }},
        {"Select by Object Info", [&] { return new CSelectObjectInfoDlg(parent, objectInfo); }},
        {"Parallel Line", [&] { return new CParallelLineDlg(parallel, *drawing, parent); }},
        {"Select View", [&] { return new CSelectViewDlg(parent, *drawing); }},
        {"About", [&] { return new CAboutDlg(parent, MakeAboutTexts(drawing, nullptr, 1u << 30)); }},
        {"Clone Options",
         [&] {
             // The strings are loaded inside the factory, hence after SetEdition. Loaded while the
             // table is built, they would be fixed before the loop had chosen an edition.
             return new CCloneChoiceDlg(parent, {}, {LoadString(11002), LoadString(11003), LoadString(11004)},
                                        0, LoadString(11000));
         }},
        {"Clone Units",
         [&] {
             // The same class as the entry before, but with a text for the second argument, which
             // is empty there, so both forms are measured.
             return new CCloneChoiceDlg(parent, LoadString(11001),
                                        {LoadString(11008), LoadString(11009), LoadString(11010)}, 0,
                                        LoadString(11007));
         }},
        {"Field Names", [&] { return new CFieldNamesDlg(parent, fieldNames); }},
        {"More Windows", [&] { return new CMoreWindowsDlg(frame); }},
        {"Reading DXF File", [&] { return new CProgressWindowDlg(1007, parent); }},
    };
    for (const auto& e : kEditionsUnderTheirLocales) {
        // Lives for one pass of the loop, so it is gone before the next edition's locale is set.
        CUserLocaleScope locale(e.locale);
        SetEdition(e.edition);
        // Made only after SetEdition, since a new drawing's layers take their names from the
        // edition in force.
        drawing = &ShowDrawing(NewDrawing());
        drawing->AddLayer();
        for (const auto& d : dialogs) {
            SCOPED_TRACE(std::string(d.name) + e.name);
            wxDialog* dialog = d.make();
            // Show() and not ShowModal(), which would run its own event loop and not return to the
            // checks until the dialog was closed.
            dialog->Show();
            ASSERT_TRUE(WaitFor([&] { return dialog->IsShownOnScreen(); }));
            // Lets pending size and layout events run before anything is measured. With `true` the
            // call returns quietly if a yield is already under way.
            wxTheApp->Yield(true);
            // A message's title is the program's name, the same in both; the about box has none.
            const wxString title = dialog->GetTitle();
            // Exactly one side may be true. A titled ordinary dialog gives false and true, the
            // about box true and false, and both pass. An ordinary dialog without a title gives
            // true and true, and fails.
            EXPECT_NE(title.empty(), dynamic_cast<CAboutDlg*>(dialog) == nullptr);
            // These titles must be passed over first: "Zandrel" has no Japanese in it and would
            // fail the Japanese branch.
            if (title.empty() || title == "Zandrel")
                ;
            else if (e.edition == Edition::Japanese)
                EXPECT_TRUE(HasJapanese(title)) << title.utf8_string();
            else
                EXPECT_FALSE(HasJapanese(title)) << title.utf8_string();
            // New for each dialog, and compared with an empty list instead of by its size, so that
            // a failure prints the faults themselves.
            std::vector<std::string> faults;
            FindFaults(dialog, e.edition, faults);
            EXPECT_EQ(faults, std::vector<std::string>{});
            // For a top-level window Destroy() only queues the deletion until the events are
            // handled; the Yield after it lets that happen before the next dialog opens.
            dialog->Destroy();
            wxTheApp->Yield(true);
        }
    }
    // The edition is global and, unlike the locale, not held by a scope object, so it is set back
    // by hand for the tests that follow in this process.
    SetEdition(Edition::English);
}

} // namespace

} // namespace dialogLabelsTest
