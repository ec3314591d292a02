#pragma once

// The drawing's pattern, gradient and dash-style editors and the commands that open them:
// New Pattern, New Gradient, Edit and Duplicate Pattern / Gradient, and the dash styles. The
// editors' dialogs are installed by their own layer; until then these commands are disabled.

#include "platform/WinTypes.h"

class CDib;
class CDrawDocument;
class CGradientPack;
class CZandrelDoc;

class CFillEditors {
public:
    // What the gradient editor answers: OK, Cancel, or its "Apply to selected" button.
    static constexpr int kOK = 1;
    static constexpr int kCancel = 2;
    static constexpr int kApplyToSelected = 0xA100;

    enum class Editor { Pattern, Gradient, LineStyle };

    virtual ~CFillEditors() = default;
    // Whether the set holds that editor; the commands that need a missing one are disabled.
    virtual bool Provides(Editor) const { return true; }
    // The pattern editor on a bitmap, edited in place (the drawing's colours and patterns
    // offered); true on OK.
    virtual bool EditPattern(CDrawDocument& document, CDib& bitmap) = 0;
    // The gradient editor on a gradient, edited in place (a new one or one being edited);
    // kOK, kCancel or kApplyToSelected. It repaints the views while it previews.
    virtual int EditGradient(CZandrelDoc& document, CGradientPack& gradient, bool isNew) = 0;
    // The dash editor on a 16-byte dash-style record, edited in place; true on OK.
    virtual bool EditLineStyle(CZandrelDoc& document, BYTE* record) = 0;
};

// The installed editors (not owned), or null.
CFillEditors* GetFillEditors();
void SetFillEditors(CFillEditors* editors);

// The commands; each answers whether it changed the drawing. Fill-list entries 0 and 1 (black
// and white), and the lists' "none" cell (index -1), cannot be edited or duplicated: message
// 1002 and nothing else.
bool NewPattern(CZandrelDoc& document, CFillEditors& editors);
bool NewGradient(CZandrelDoc& document, CFillEditors& editors);
bool EditFill(CZandrelDoc& document, CFillEditors& editors, int index);
bool DuplicateFill(CZandrelDoc& document, CFillEditors& editors, int index);
bool EditDashStyle(CZandrelDoc& document, CFillEditors& editors, int index);
// Whether Edit or Duplicate of fill-list entry index can run: the editor of the entry's kind is
// there (a protected entry only shows its message, so it counts as able).
bool CanEditFill(CZandrelDoc& document, const CFillEditors& editors, int index);
