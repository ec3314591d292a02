/*
 * Implements the fill editors with modal dialogs: a pattern or line style is copied back to the
 * caller only on OK, while a gradient reports which of two accepting buttons closed it.
 */
#include "dialogs/WxFillEditors.h"

#include "dialogs/EditLineStyleDlg.h"
#include "dialogs/EditPatternDlg.h"
#include "dialogs/GradientDlg.h"
#include "platform/wx/DialogButtons.h"

#include <cstring>

bool CWxFillEditors::Provides(Editor editor) const
{
    return true;
}

bool CWxFillEditors::EditPattern(CDrawDocument& document, CDib& bitmap)
{
    CEditPatternDlg dialog(bitmap, &document, AppTopWindow());
    if (dialog.ShowModal() != wxID_OK)
        return false;
    bitmap = dialog.GetModel().GetCurrent();
    return true;
}

int CWxFillEditors::EditGradient(CZandrelDoc& document, CGradientPack& gradient, bool isNew)
{
    CGradientDlg dialog(&document, gradient, isNew, AppTopWindow());
    const int answer = dialog.ShowModal();
    // Applying to the selection also accepts the gradient; any other answer leaves before the
    // drawing is marked changed.
    if (answer != wxID_OK && answer != CGradientDlg::kApplyToSelected)
        return kCancel;
    dialog.GetModel().MarkDrawingChanged(isNew);
    return answer == wxID_OK ? kOK : kApplyToSelected;
}

bool CWxFillEditors::EditLineStyle(CZandrelDoc&, BYTE* record)
{
    CEditLineStyleDlg dialog(record, AppTopWindow());
    if (dialog.ShowModal() != wxID_OK)
        return false;
    const CEditLineStyleModel::Row row = dialog.GetModel().GetRow();
    // The whole row is written, so the record needs room for row.size() bytes.
    std::memcpy(record, row.data(), row.size());
    return true;
}

void InstallFillEditors()
{
    // Static, because the pointer registered below must outlive this call.
    static CWxFillEditors editors;
    SetFillEditors(&editors);
}
