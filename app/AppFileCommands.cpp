/*
 * Registers the application's handlers for the file, defaults, display and import commands, with
 * update handlers where an item can be disabled or checked. The handlers look up the active window
 * when they run, not when they are registered, so AddFileCommands needs no open drawing. Save and
 * the defaults work on the document from GetActiveDocument, while image import, layer loading and
 * export start from the active window's own view.
 */
#include "app/ChildFrame.h"
#include "app/MainFrame.h"
#include "app/OpenDispatch.h"
#include "app/WxImportDialogs.h"
#include "app/ZandrelApp.h"
#include "document/ZandrelDoc.h"
#include "platform/commands/CmdUI.h"
#include "platform/settings/ApplicationRecord.h"
#include "platform/settings/RecentFileList.h"
#include "platform/text/StringTable.h"
#include "view/CommandIds.h"
#include "view/ImportCommands.h"
#include "view/ZandrelView.h"

#include <wx/utils.h>

namespace {

constexpr UINT ID_FILE_SAVE_AS = 57604;
constexpr UINT ID_FILE_MRU_FILE4 = 57619;
constexpr UINT ID_SET_DEFAULTS = 40108;
constexpr UINT ID_ZOOM_LINE_WEIGHTS = 40403;
constexpr UINT ID_HIDE_LINE_STYLES = 40404;
constexpr UINT ID_CROSS_CURSOR = 40408;
constexpr UINT ID_IMPORT_IMAGE = 41212;
constexpr UINT ID_LOAD_LAYER = 40102;
constexpr UINT ID_EXPORT_FILE = 40109;

} // namespace

// Goes through GetDrawingFrame, so an active report window leads to the drawing it reports on. The
// result is null without a main window, without an active child, or when that child belongs to no
// drawing.
CZandrelDoc* CZandrelApp::GetActiveDocument() const
{
    CChildFrame* child = m_mainFrame != nullptr ? m_mainFrame->MDIGetActive() : nullptr;
    CChildFrame* drawing = child != nullptr ? child->GetDrawingFrame() : nullptr;
    return drawing != nullptr ? drawing->GetDocument() : nullptr;
}

void CZandrelApp::AddFileCommands()
{
    OnCommand(ID_FILE_OPEN, [this] {
        if (const std::optional<std::string> path = AskFileToOpen(m_mainFrame))
            OpenAnyFile(*path);
    });

    // Turns a save method of the document into a command handler, so that Save and Save As share
    // the lookup, the busy cursor and the title update.
    const auto withDocument = [this](bool (CZandrelDoc::*save)()) {
        return [this, save] {
            CZandrelDoc* doc = GetActiveDocument();
            if (doc == nullptr)
                return;
            wxBusyCursor busy;
            (doc->*save)();
            // The title is recomputed whatever the save returned, so a changed path or name shows
            // at once.
            if (CChildFrame* child = m_mainFrame->MDIGetActive();
                child != nullptr && child->GetDrawingFrame())
                child->GetDrawingFrame()->OnUpdateFrameTitle();
        };
    };
    OnCommand(ID_FILE_SAVE, withDocument(&CZandrelDoc::OnFileSave));
    OnCommand(ID_FILE_SAVE_AS, withDocument(&CZandrelDoc::OnFileSaveAs));
    const auto needsDocument = [this](CCmdUI& ui) { ui.Enable(GetActiveDocument() != nullptr); };
    OnUpdate(ID_FILE_SAVE, needsDocument);
    OnUpdate(ID_FILE_SAVE_AS, needsDocument);

    OnCommandRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE4, [this](UINT id) {
        // The first command gives index 0. With two files listed, the third command gives 2, which
        // fails the size test and does nothing.
        const std::size_t index = id - ID_FILE_MRU_FILE1;
        if (!m_recentFiles || index >= m_recentFiles->Entries().size())
            return;
        // An entry that no longer opens leaves the list.
        if (!OpenAnyFile(m_recentFiles->Entries()[index]))
            m_recentFiles->Remove(index);
    });
    OnUpdateRange(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE4, [this](CCmdUI& ui) {
        // The null test has to come first: the list exists only once LoadRecentFileList has run.
        ui.Enable(m_recentFiles && ui.m_nID - ID_FILE_MRU_FILE1 < m_recentFiles->Entries().size());
    });

    OnCommand(ID_SET_DEFAULTS, [this] {
        // With a drawing active, the document dialog opens and offers Application Defaults from
        // within; otherwise Application Defaults opens directly.
        if (CZandrelDoc* doc = GetActiveDocument())
            DoDocumentDefaults(*doc);
        else
            DoApplicationDefaults();
    });

    // Only the running values change; Application Defaults stores them.
    const struct {
        // Each row ties a command to the value it flips and says whether open drawings must be
        // repainted for it. The cross cursor row asks for no repaint.
        UINT id;
        int ApplicationDefaults::*field;
        bool repaint;
    } toggles[] = {
        {ID_ZOOM_LINE_WEIGHTS, &ApplicationDefaults::zoomLineWeights, true},
        {ID_HIDE_LINE_STYLES, &ApplicationDefaults::hideLineStyles, true},
        {ID_CROSS_CURSOR, &ApplicationDefaults::crossCursor, false},
    };
    for (const auto& toggle : toggles) {
        // The row is captured by value because the table is a local array that is gone by the time
        // the command runs.
        OnCommand(toggle.id, [this, toggle] {
            int& value = AppRecord().app.*toggle.field;
            // Any nonzero value counts as on: 5 becomes 0, and the next click gives 1.
            value = value != 0 ? 0 : 1;
            if (toggle.repaint)
                RepaintAllDrawings();
        });
        OnUpdate(toggle.id, [toggle](CCmdUI& ui) { ui.SetCheck(AppRecord().app.*toggle.field != 0 ? 1 : 0); });
    }

    // Import Image, Load Layer and Export File act on the active drawing window through the
    // installed file dialogs; without them, or without a drawing, they are disabled.
    const auto activeView = [this]() -> CZandrelView* {
        // Unlike GetActiveDocument, this asks the active child itself and does not go through
        // GetDrawingFrame, so a child without a view window gives null.
        CChildFrame* child = m_mainFrame != nullptr ? m_mainFrame->MDIGetActive() : nullptr;
        CZandrelView* view = child != nullptr ? child->GetActiveView() : nullptr;
        return view != nullptr && view->GetDocument() != nullptr ? view : nullptr;
    };
    OnCommand(ID_IMPORT_IMAGE, [activeView] {
        if (CZandrelView* view = activeView())
            ImportImage(*view);
    });
    OnCommand(ID_LOAD_LAYER, [activeView] {
        if (CZandrelView* view = activeView())
            LoadLayer(*view);
    });
    OnCommand(ID_EXPORT_FILE, [activeView] {
        if (CZandrelView* view = activeView())
            ExportFile(*view->GetDocument());
    });
    const auto canAsk = [activeView](CCmdUI& ui) {
        ui.Enable(GetImportDialogs() != nullptr && activeView() != nullptr);
    };
    for (const UINT id : {ID_IMPORT_IMAGE, ID_LOAD_LAYER, ID_EXPORT_FILE})
        OnUpdate(id, canAsk);
}
