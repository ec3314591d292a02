// The view's undo history: whole snapshots of the drawing and the selection, filed under the
// action about to happen, read back by Undo and Redo.

#include "tools/Sketcher.h"
#include "view/ZandrelView.h"

#include "view/SnapshotFile.h"

#include "document/Layer.h"
#include "document/OwnSnapshotScope.h"
#include "document/ZandrelDoc.h"
#include "platform/Exception.h"
#include "platform/commands/CmdUI.h"
#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"
#include "platform/files/PointerIndex.h"
#include "platform/text/StringTable.h"
#include "shapes/QVShape.h"

#include <algorithm>
#include <vector>

namespace {

// The first snapshot's room; it grows in large steps from there.
constexpr std::size_t kFirstSnapshotRoom = 0x40000;
constexpr int kSnapshotBuffer = 4096;
constexpr UINT kIdsRestoreFailed = 571;

} // namespace

std::unique_ptr<CMemFile> CZandrelView::NewSnapshot()
{
    // Room for a snapshot a little larger than the last one filed, which is most often of
    // nearly the same drawing: the file then neither grows (copying itself) nor needs a copy
    // to be filed snugly.
    std::size_t room = kFirstSnapshotRoom;
    if (!m_undoItems.empty()) {
        const std::size_t last = std::size_t(m_undoItems.back().snapshot->GetLength());
        room = last + last / 8;
    }
    std::unique_ptr<CMemFile> file = std::make_unique<CSnapshotFile>(room);
    MakeSnapshot(*file);
    return file;
}

void CZandrelView::MakeSnapshot(CMemFile& file)
{
    if (m_document == nullptr)
        return;
    // Room for a snapshot a little larger than the last one filed, which is most often of
    // nearly the same drawing: the file then does not grow (and copy itself) step by step.
    if (!m_undoItems.empty() && file.GetLength() == 0) {
        const std::size_t last = std::size_t(m_undoItems.back().snapshot->GetLength());
        const CMemFile::Window room = file.OpenWriteWindow(last + last / 8);
        if (room.position != nullptr)
            file.CloseWriteWindow(room.position);
    }
    CArchive ar(&file, CArchive::store, kSnapshotBuffer);
    ar.m_pDocument = m_document;
    m_document->Serialize(ar);
    // The selection as an object list: each entry is a back reference to a shape just written.
    ar.WriteCount(m_selection.size());
    for (CQVShape* shape : m_selection)
        ar.WriteObject(shape);
    ar.Close();
}

namespace {

// The selection list after the drawing: each entry must be a top-level shape of the active
// layer just read; anything else (a layer, a shape of another layer, an object the archive
// would free with itself) makes the snapshot damaged. A shape listed twice is taken once.
std::vector<CQVShape*> ReadSelection(CArchive& ar, const CZandrelDoc& doc)
{
    const CLayer* layer = doc.GetActiveLayer();
    std::vector<CQVShape*> selection;
    const std::uint64_t count = ar.ReadCount();
    if (count == 0)
        return selection;
    std::vector<CQVShape*> listed;
    listed.reserve(std::size_t(count));
    for (std::uint64_t i = 0; i < count; ++i)
        listed.push_back(static_cast<CQVShape*>(ar.ReadReference(RUNTIME_CLASS(CQVShape))));

    // The view keeps most selections in drawing order (Select All, a marquee): then one walk
    // along the layer finds every shape, each once, without a table of the whole layer.
    if (layer != nullptr) {
        const CQVShapeArray& shapes = layer->m_shapes;
        std::size_t next = 0;
        bool inOrder = true;
        for (const CQVShape* shape : listed) {
            while (next < shapes.size() && shapes[next] != shape)
                ++next;
            if (next == shapes.size()) {
                inOrder = false;
                break;
            }
            ++next;
        }
        if (inOrder)
            return listed;
    }

    // Tables, not searches: a selection of a whole large layer reads in linear time. A shape
    // leaves the table as it is taken, so one table also finds the shapes listed twice; only
    // then is a second one made, of those taken, to tell them from shapes of no layer.
    CPointerIndex untaken;
    if (layer != nullptr) {
        untaken.Reserve(layer->m_shapes.size());
        for (const CQVShape* shape : layer->m_shapes)
            untaken.Insert(shape, 0);
    }
    CPointerIndex taken;
    selection.reserve(listed.size());
    for (CQVShape* shape : listed) {
        if (untaken.Erase(shape)) {
            if (!taken.Empty())
                taken.Insert(shape, 0);
            selection.push_back(shape);
            continue;
        }
        if (taken.Empty())
            for (const CQVShape* earlier : selection)
                taken.Insert(earlier, 0);
        if (!taken.Contains(shape))
            throw CArchiveException(CArchiveException::badIndex);
    }
    return selection;
}

} // namespace

bool CZandrelView::RestoreSnapshot(CMemFile& file)
{
    if (m_document == nullptr)
        return false;
    CZandrelDoc& doc = *m_document;
    const bool showRulers = doc.m_showRulers;
    const std::int32_t zoomShift = doc.m_zoom.shift;
    const double zoomFactor = doc.m_zoom.factor;
    const bool hideFills = doc.m_hideFills;
    // Text being typed goes into the drawing first; the selection then stays aside (every view
    // lets go of the shapes before they are replaced) and comes back if the snapshot is damaged.
    EndTextEdit();
    std::list<CQVShape*> previous = m_selection.Take();
    m_selection.clear();
    doc.UpdateAllViews(nullptr, kHintBeforeRestore);

    // The drawing and the selection after it are read whole before the drawing is replaced,
    // so a damaged snapshot leaves the drawing as it was.
    std::vector<CQVShape*> selection;
    try {
        std::unique_ptr<CZandrelDoc> incoming;
        {
            file.SeekToBegin();
            CArchive ar(&file, CArchive::load, kSnapshotBuffer);
            ar.m_pDocument = &doc;
            const COwnSnapshotScope own;
            incoming = doc.ReadIncoming(ar);
            selection = ReadSelection(ar, *incoming);
            ar.Close();
        }
        // After the archive has gone: the replaced shapes need not be looked for in its map.
        doc.TakeIncoming(*incoming);
    } catch (const std::exception& e) {
        m_selection = std::move(previous);
        std::string text = LoadString(kIdsRestoreFailed);
        if (e.what() != nullptr && *e.what() != 0)
            text += "\n" + std::string(e.what());
        doc.UserInteraction().ShowMessage(kIdsRestoreFailed, text);
        doc.UpdateAllViews(nullptr, kHintRepaintAll);
        return false;
    }
    // Into the list the old selection let go: its nodes are reused, not allocated again.
    previous.assign(selection.begin(), selection.end());
    m_selection = std::move(previous);
    doc.UpdateAllViews(nullptr, kHintAfterRestore);

    doc.m_showRulers = showRulers;
    doc.m_zoom.shift = zoomShift;
    doc.m_zoom.factor = zoomFactor;
    doc.m_hideFills = hideFills;
    return true;
}

void CZandrelView::ForgetDrawingPointers()
{
    EndTextEdit();
    // A kept dimension tool may hold a pointer into the drawing.
    if (m_pickMode == kPickCrosshairKept)
        EndPickMode();
    m_keptDimTool.reset();
    m_selection.clear();
    m_lastCreatedShape = nullptr;
    m_editedShape = nullptr;
    for (auto& context : m_contexts)
        if (context != nullptr)
            context->ForgetShapes();
}

void CZandrelView::SaveUndo(int action, std::unique_ptr<CMemFile> snapshot)
{
    // An edit follows: what the palettes show may change.
    TouchAttributes();
    while (int(m_undoItems.size()) > m_undoPosition)
        m_undoItems.pop_back();
    if (action == 0 || m_document == nullptr)
        return;
    if (snapshot == nullptr)
        snapshot = NewSnapshot();
    // A long history keeps every snapshot: none holds more than a quarter beyond its bytes.
    snapshot = CSnapshotFile::Snug(std::move(snapshot));
    m_undoItems.push_back({action, std::move(snapshot)});
    m_undoPosition = int(m_undoItems.size());
}

void CZandrelView::BeginPendingSnapshot()
{
    // One left behind by an interaction that neither committed nor dropped it is stale: it
    // must not be filed under a later action.
    m_pendingSnapshot.reset();
    if (m_document == nullptr)
        return;
    m_pendingSnapshot = NewSnapshot();
}

void CZandrelView::CommitPendingUndo(int action)
{
    if (m_pendingSnapshot == nullptr)
        return;
    SaveUndo(action, std::move(m_pendingSnapshot));
    m_pendingSnapshot.reset();
}

void CZandrelView::DropPendingSnapshot(bool restore)
{
    if (m_pendingSnapshot == nullptr)
        return;
    if (restore) {
        RestoreSnapshot(*m_pendingSnapshot);
        if (m_document != nullptr)
            m_document->UpdateAllViews(nullptr, kHintRepaintAll);
    }
    m_pendingSnapshot.reset();
}

void CZandrelView::UndoLastAction()
{
    if (m_document == nullptr || m_undoPosition <= 0)
        return;
    // Text typed in any window goes into the drawing (and its own step) first.
    m_document->UpdateAllViews(nullptr, kHintEndTextEdit);
    if (m_undoPosition <= 0)
        return;
    bool appended = false;
    if (m_undoPosition == int(m_undoItems.size())) {
        const int action = m_undoItems[std::size_t(m_undoPosition - 1)].action;
        m_undoItems.push_back({action, CSnapshotFile::Snug(NewSnapshot())});
        appended = true;
    }
    EndTextEdit();
    --m_undoPosition;
    if (!RestoreSnapshot(*m_undoItems[std::size_t(m_undoPosition)].snapshot)) {
        ++m_undoPosition;
        if (appended)
            m_undoItems.pop_back();
        return;
    }
    m_document->UpdateAllViews(nullptr, kHintZoomChanged);
    m_document->UpdateAllViews(nullptr, kHintRepaintAll);
}

void CZandrelView::Redo()
{
    if (m_document == nullptr || m_undoPosition >= int(m_undoItems.size()) - 1)
        return;
    m_document->UpdateAllViews(nullptr, kHintEndTextEdit);
    if (m_undoPosition >= int(m_undoItems.size()) - 1)
        return;
    ++m_undoPosition;
    if (!RestoreSnapshot(*m_undoItems[std::size_t(m_undoPosition)].snapshot)) {
        --m_undoPosition;
        return;
    }
    m_document->UpdateAllViews(nullptr, kHintZoomChanged);
    m_document->UpdateAllViews(nullptr, kHintRepaintAll);
}

void CZandrelView::OnEditUndo()
{
    if (m_editingText) {
        m_inplaceEdit.Undo();
        return;
    }
    if (m_pickMode == kPickFillet)
        return;
    UndoLastAction();
}

void CZandrelView::OnEditRedo()
{
    if (m_editingText || m_pickMode == kPickFillet)
        return;
    Redo();
}

void CZandrelView::OnUpdateEditUndo(CCmdUI& ui)
{
    if (m_editingText) {
        const int id = m_inplaceEdit.GetUndoStringId();
        ui.SetText(LoadString(UINT(id != 0 ? id : kStrCantUndo)));
        ui.Enable(id != 0);
        return;
    }
    const int p = m_undoPosition;
    const int a = p >= 1 ? m_undoItems[std::size_t(p - 1)].action : 0;
    const bool can = p >= 1 && a >= 1 && m_pickMode != kPickFillet;
    std::string text;
    if (!can)
        text = LoadString(kStrCantUndo);
    else if (a == kUndoReselect)
        text = LoadString(kUndoReselect);
    else
        text = LoadString(kStrUndoPrefix) + LoadString(UINT(a));
    ui.SetText(text + "\tCtrl+Z");
    ui.Enable(can);
}

void CZandrelView::OnUpdateEditRedo(CCmdUI& ui)
{
    if (m_editingText) {
        ui.SetText(LoadString(kStrCantRedo));
        ui.Enable(false);
        return;
    }
    const int p = m_undoPosition;
    const int count = int(m_undoItems.size());
    const int a = p < count ? m_undoItems[std::size_t(p)].action : 0;
    const bool can = p < count - 1 && a >= 1 && m_pickMode != kPickFillet;
    std::string text;
    if (!can)
        text = LoadString(kStrCantRedo);
    else if (a == kUndoReselect)
        text = LoadString(kUndoReselect);
    else
        text = LoadString(kStrRedoPrefix) + LoadString(UINT(a));
    ui.SetText(text + "\tCtrl+Shift+Z");
    ui.Enable(can);
}
