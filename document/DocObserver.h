#pragma once

// Views and other windows watch a drawing document through this interface: every change the
// document makes is announced with a hint number and, for some hints, a payload.

#include "platform/WinTypes.h"

#include <optional>
#include <vector>

class CLayer;
class CQVShape;
class CQVReport;
class CZandrelDoc;

enum DocHint : int {
    kHintRecompute = 1,   // recompute and repaint
    kHintZoomChanged = 2, // payload: none, or a point to scroll to
    kHintRepaintAll = 3,  // repaint all and refresh the attribute bars
    kHintDrawingSize = 4, // payload: none, or a point to scroll to
    kHintActiveLayer = 5, // payload: the new active layer or none; views clear their selection
    kHintClearSelection = 6,
    kHintShapeChanged = 7,   // payload: the shape
    kHintShapesChanged = 8,  // payload: the list of shapes
    kHintEndTextEdit = 9,    // before a layer is deleted and before saving
    kHintReportRemoved = 21, // payload: the report
    kHintBeforeRestore = 50, // before an undo snapshot replaces the drawing
    kHintAfterRestore = 51,  // after the drawing was read back from a snapshot
    kHintLockUpdates = 52,
    kHintUnlockUpdates = 53,
    kHintTitleChanged = 54, // the path name and so the title changed (Save As)
    kHintRepaintSelection = 1001,
    kHintApplyNewestFill = 1002,
};

// What comes with a hint; the pointers are the document's and valid during the call only.
struct DocHintPayload {
    CLayer* layer = nullptr;
    CQVShape* shape = nullptr;
    const std::vector<CQVShape*>* shapes = nullptr;
    CQVReport* report = nullptr;
    std::optional<POINT> point;
};

class CDocObserver {
public:
    // sender is the observer that caused the change (it may skip work), or null.
    virtual void OnDocumentUpdate(CZandrelDoc& document, CDocObserver* sender, int hint,
                                  const DocHintPayload& payload) = 0;

protected:
    ~CDocObserver() = default;
};
