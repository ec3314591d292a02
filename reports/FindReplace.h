#pragma once

// Find/Replace by object information, without its window: finds the shapes whose fields equal
// given texts, steps through them in the drawing view, and replaces their fields, or the
// shapes themselves, by those of a sample shape. The dialog binds its controls to this model;
// the drawing view it works on is reached through CFindReplaceView.

#include "document/ShapeSelectedNotify.h"

#include <array>
#include <string>
#include <vector>

class CZandrelDoc;

// What Find/Replace needs of the drawing view it works on.
class CFindReplaceView {
public:
    virtual ~CFindReplaceView() = default;
    virtual CZandrelDoc& GetDocument() = 0;
    virtual void DeselectAll() = 0;
    virtual void SelectShape(CQVShape* shape) = 0;
    // Scrolls the shape's centre to the middle of the window.
    virtual void CenterOnShape(CQVShape* shape) = 0;
    virtual void InvalidateShape(CQVShape* shape) = 0;
    // Hides the shape's area label (through the view, which repaints it).
    virtual void RemoveAreaLabel(CQVShape* shape) = 0;
    // An undo step for the action about to happen (a string id); 0 only drops the redo history.
    virtual void SaveUndo(int action) = 0;
    virtual void UndoLastAction() = 0;
    // The next shape the user clicks goes to the requester, until it cancels.
    virtual void PickShapeFor(IShapeSelectedNotify* requester) = 0;
    virtual void CancelPick(IShapeSelectedNotify* requester) = 0;
};

class CFindReplace : public IShapeSelectedNotify {
public:
    static constexpr int kFields = 5;
    using Fields = std::array<std::string, kFields>;
    enum ReplaceMode { kObjectAndData = 0, kObjectOnly = 1, kDataOnly = 2 };
    enum PickTarget { kPickFind = 0, kPickReplace = 1 };

    CFindReplace();
    // Cancels a pick still pending in the view.
    ~CFindReplace() override;
    CFindReplace(const CFindReplace&) = delete;
    CFindReplace& operator=(const CFindReplace&) = delete;

    // The view the dialog works on: set when it is activated over a drawing, null when it is
    // deactivated. The search runs again; a view set disables Undo.
    void SetView(CFindReplaceView* view);
    CFindReplaceView* GetView() const { return m_view; }
    // The view is going away: forget it, also as the one a pick is pending in.
    void ForgetView(CFindReplaceView* view);
    // The dialog opens over one selected shape: its fields become the Find texts.
    void FillFindFromShape(const CQVShape& shape);

    // Search inputs; each change runs the search again.
    void SetUseField(int field, bool use);
    void SetFindText(int field, const std::string& text);
    void SetAllLayers(bool allLayers);
    // Replace With inputs; they look the replace sample up again.
    void SetReplaceText(int field, const std::string& text);
    void SetReplaceMode(int mode);

    bool GetUseField(int field) const { return m_use[std::size_t(field)]; }
    const Fields& GetFindTexts() const { return m_find; }
    const Fields& GetReplaceTexts() const { return m_replace; }
    bool GetAllLayers() const { return m_allLayers; }
    int GetReplaceMode() const { return m_replaceMode; }

    // The last search's result, in search order, and the one shown (-1 before the first).
    const std::vector<CQVShape*>& GetFound() const { return m_found; }
    int GetCurrentIndex() const { return m_current; }
    const CQVShape* GetReplaceSample() const { return m_sample; }

    // Status and buttons.
    int Remaining() const;
    std::string StatusText() const;
    bool CanFindNext() const { return Remaining() != 0; }
    bool CanReplace() const { return Remaining() != 0 && m_current >= 0 && CanReplaceAtAll(); }
    bool CanReplaceAll() const { return Remaining() != 0 && CanReplaceAtAll(); }
    bool CanUndo() const { return m_undoEnabled; }

    // The buttons; each does nothing when it is disabled or there is no view.
    void FindNext();
    void Replace();
    void ReplaceAll();
    void Undo();
    // Use Mouse: the next shape clicked in the view fills the Find or the Replace With texts.
    void UseMouse(PickTarget target);

    // The picked shape (IShapeSelectedNotify).
    void ShapeSelected(CQVShape* shape) override;

    // Runs the search with the current inputs (the dialog's activation does).
    void Search();

private:
    // Data Only, or a replace sample that is still in the drawing.
    bool CanReplaceAtAll() const;
    bool SampleInDrawing() const;
    void LookUpSample();
    // Layers searched: the active one, or every one with All Layers.
    std::vector<int> SearchedLayers() const;
    // The found shape i, or null once it has left its layer.
    CQVShape* FoundShape(int i) const;
    void StepToNext();
    void ReplaceCurrent();

    CFindReplaceView* m_view = nullptr;
    CFindReplaceView* m_pickView = nullptr; // where a pick is pending
    PickTarget m_pickTarget = kPickFind;
    std::array<bool, kFields> m_use{true, false, false, false, false};
    Fields m_find;
    Fields m_replace;
    bool m_allLayers = false;
    int m_replaceMode = kObjectAndData;
    std::vector<CQVShape*> m_found; // not owned
    std::vector<int> m_foundLayers;
    int m_current = -1;
    CQVShape* m_sample = nullptr; // not owned
    bool m_undoEnabled = false;
};
