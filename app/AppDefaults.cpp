/*
 * Carries default settings between the two defaults dialogs, the application record and the
 * settings store. DoDocumentDefaults fills a CDocDefaultsChoice from the record, lets the dialog
 * edit it and on OK has Apply write the result. DoApplicationDefaults edits a copy of the
 * application values, so a cancelled dialog leaves the record as it was.
 */
#include "app/AppDefaults.h"

#include "app/MainFrame.h"
#include "app/ChildFrame.h"
#include "app/ZandrelApp.h"
#include "dialogs/DefaultsDlg.h"
#include "document/ZandrelDoc.h"
#include "platform/settings/ApplicationRecord.h"
#include "platform/settings/RecentFileList.h"
#include "platform/settings/SettingsStore.h"

#include <algorithm>
#include <cstring>

// The order is tied to kSnapToObject: index 8 must stay "SnapToObject", because Apply treats that
// position differently.
const char* const CDocDefaultsChoice::kCategories[kCategoryCount] = {
    "ScaleAndLayerSetup", "DimStandards", "DimFormats",   "DimEndMarks",   "DrawAndPageSetup",
    "FillPatternsColors", "LineSettings", "TextSettings", "SnapToObject", "FieldNames",
};

CDocDefaultsChoice::CDocDefaultsChoice(const CApplicationRecord& record)
    : openAtCenter(record.doc.openAtCenter != 0), hidePageBreaks(record.doc.hidePageBreaks != 0),
      hideGridLines(record.doc.hideGridLines != 0), showRulers(record.doc.showRulers != 0)
{
}

bool CDocDefaultsChoice::IsOkEnabled() const
{
    return m_changed || std::any_of(m_categories.begin(), m_categories.end(), [](bool b) { return b; });
}

void CDocDefaultsChoice::Apply(CZandrelDoc& doc, CApplicationRecord& record, CSettingsStore& store) const
{
    DocumentDefaultFlags flags = record.doc;
    for (int i = 0; i < kCategoryCount; ++i) {
        // Snap To Object is left out here because its flag holds the drawing's setting, 0 or 1,
        // and not just the mark that a category is in use.
        if (!m_categories[std::size_t(i)] || i == kSnapToObject)
            continue;
        // Flags are matched by name: ticking index 1 sets the flag called "DimStandards" to 1. A
        // category whose name matches no flag sets nothing, so both tables must spell the names
        // alike.
        for (const auto& flag : CApplicationRecord::kDocumentFlags)
            if (std::strcmp(flag.name, kCategories[i]) == 0)
                flags.*flag.field = 1;
    }
    flags.openAtCenter = openAtCenter;
    flags.hidePageBreaks = hidePageBreaks;
    flags.hideGridLines = hideGridLines;
    flags.showRulers = showRulers;
    const bool snapTicked = m_categories[kSnapToObject];
    if (snapTicked)
        flags.snapToObject = doc.m_snapToObject ? 1 : 0;

    for (const auto& flag : CApplicationRecord::kDocumentFlags) {
        if (flag.field == &DocumentDefaultFlags::snapToObject && !snapTicked)
            continue;
        record.WriteDocumentDefaultFlag(store, flag.name, flags.*flag.field);
    }
    // The data of every category in use, from this drawing.
    doc.StoreDocumentDefaults();
}

void CZandrelApp::ReadApplicationDefaults()
{
    AppRecord().ReadApplicationDefaults(AppSettings());
}

void CZandrelApp::WriteApplicationDefaults()
{
    AppRecord().WriteApplicationDefaults(AppSettings());
}

void CZandrelApp::ReadDocumentDefaultFlags()
{
    AppRecord().ReadDocumentDefaultFlags(AppSettings());
}

void CZandrelApp::LoadRecentFileList()
{
    m_recentFiles = std::make_unique<CRecentFileList>(AppSettings(), 4);
    m_recentFiles->ReadList();
    // The hook keeps a plain pointer to the list that m_recentFiles owns, so whoever replaces the
    // list has to set the hook again, as happens here.
    CZandrelDoc::SetRecentFileHook([list = m_recentFiles.get()](const std::string& path) { list->Add(path); });
}

bool CZandrelApp::DoApplicationDefaults()
{
    ApplicationDefaults values = AppRecord().app;
    CApplicationDefaultsDlg dlg(m_mainFrame, values);
    if (dlg.ShowModal() != wxID_OK)
        return false;
    AppRecord().app = values;
    WriteApplicationDefaults();
    RepaintAllDrawings();
    return true;
}

void CZandrelApp::DoDocumentDefaults(CZandrelDoc& document)
{
    CDocDefaultsChoice choice(AppRecord());
    // Application Defaults confirmed from inside this dialog is stored at once and stays even when
    // this dialog is then cancelled.
    CDocDefaultsDlg dlg(m_mainFrame, choice, [this] { return DoApplicationDefaults(); });
    if (dlg.ShowModal() != wxID_OK)
        return;
    choice.Apply(document, AppRecord(), AppSettings());
}

void CZandrelApp::RepaintAllDrawings()
{
    if (m_mainFrame == nullptr)
        return;
    for (CChildFrame* child : m_mainFrame->GetChildFrames())
        if (CZandrelDoc* doc = child->GetDocument())
            doc->UpdateAllViews(nullptr, kHintRepaintAll);
}
