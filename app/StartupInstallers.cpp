#include "app/StartupInstallers.h"

#include "app/GtkPrintHost.h"
#include "app/WxImportDialogs.h"
#include "dialogs/AttributeOptionsDlg.h"
#include "dialogs/ContractExpandDlg.h"
#include "dialogs/DimFormatDlg.h"
#include "dialogs/DrawingSizeDlg.h"
#include "dialogs/DuplicationDialogs.h"
#include "dialogs/DwgUnitsDlg.h"
#include "dialogs/EditToolDialogs.h"
#include "dialogs/FieldNamesDlg.h"
#include "dialogs/FontDlg.h"
#include "dialogs/MirrorSetupDlg.h"
#include "dialogs/ObjectInfoDlg.h"
#include "dialogs/PrintSlidesDlg.h"
#include "dialogs/ReportFormatsDlg.h"
#include "dialogs/ProgressWindowDlg.h"
#include "dialogs/ScaleUnitsDlg.h"
#include "dialogs/SelectMatchingDlg.h"
#include "dialogs/SlideShowDlg.h"
#include "dialogs/WxFillEditors.h"
#include "exchange/OpenDWGio.h"
#include "formats/qv60/QV60Reader.h"
#include "formats/qv60/QV60Writer.h"
#include "platform/wx/WxDesktopServices.h"
#include "tools/OperationContexts.h"
#include "view/library/LibraryDragDrop.h"
#include "view/ZandrelView.h"

void InstallSubsystemImplementations()
{
    // One call per subsystem; keep them in the order they were added.
    // Drawings of the sister product's version 6.0 open through the document.
    InstallQV60Reader();
    // DXF drawings open through the document's table of other programs' formats.
    InstallDxfImport();
    // Opening a DXF file asks for the size of its units first.
    InstallDwgUnitsDialog();
    // Drawings are saved as version 6.0 files of the sister product through the document.
    InstallQV60Writer();
    // Drawing windows run Select Special with its dialog.
    InstallSelectMatchingDialog();
    // Drawings of the sister product's version 7.0 open and save through the document.
    InstallQV70Reader();
    InstallQV70Writer();
    // Save As DWG writes the drawing through the DXF road into an R2000 file.
    InstallDwgExport();
    // Drawing windows run Set Scale/Units, Drawing Size and Position with their dialogs.
    InstallScaleUnitsDialog();
    InstallDrawingSizeAndPositionDialogs();
    // The rotate tool and Rotate by 90 degrees turn the selection.
    InstallSelectionRotation();
    // Move, Expand, Contract, Rotate Options and Alignment Options ask with their dialogs.
    InstallTransformDialogs();
    // Drawing windows run Attribute Options, Apply Attributes with Shift and Edit Object Info
    // with their dialogs.
    InstallAttributeOptionsDialog();
    InstallObjectInfoDialog();
    // Drawing windows run Edit Field Names with its dialog.
    InstallFieldNamesDialog();
    // Report Formats manages the drawing's reports with its dialogs.
    InstallReportWindows();
    // The Text menu's Font runs the program's own font dialog.
    InstallFontDialog();
    // Drawing windows hold the editing tools' operations (attach, add, subtract, trim, fillet,
    // chamfer), and the trim, extend, fillet and chamfer commands ask with their dialogs.
    InstallOperationContexts();
    InstallEditToolDialogs();
    // Dimension Format edits the tool defaults or the selected dimensions with its dialogs.
    InstallDimensionFormatDialogs();
    // Update Link copies reports into workbooks in the documents folder and opens them.
    InstallDesktopServices();
    // The mirror tool's Alt runs Mirror Setup.
    InstallMirrorSetupDialog();
    // Import Image, Load Layer and Export File ask with the desktop's file dialogs.
    InstallImportDialogs();
    // Edit > Duplication's Linear and Circular ask with their dialogs.
    InstallDuplicationDialogs();
    // Drawings print through GTK's print dialog and print jobs, and new drawings take the
    // system's default printer and its printable area; Print Slides asks with its dialog.
    InstallGtkPrinting();
    InstallPrintSlidesDialog();
    // Reading DXF and DWG files and writing DWG files show their progress with Cancel.
    InstallProgressDialog();
    // The fill and dash-style commands open their editors.
    InstallFillEditors();
    // View > Slide Show plays the drawing one layer at a time.
    InstallSlideShow();
    // Alt on a selected shape drags the selection to the Library window as a new item.
    InstallLibraryItemDragger();
}
