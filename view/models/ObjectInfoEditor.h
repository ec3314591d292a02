#pragma once

// The Object Info dialog, which lives with the dialogs above the view: the view reaches it
// through the editor installed here. Without one, the click that would open it does nothing.

#include <list>

class CQVShape;
class CZandrelDoc;

class IObjectInfoEditor {
public:
    virtual ~IObjectInfoEditor() = default;
    // Edits the object information of the selected shapes; true when the user confirmed.
    virtual bool Edit(CZandrelDoc& document, const std::list<CQVShape*>& selection) = 0;
};

void SetObjectInfoEditor(IObjectInfoEditor* editor);
IObjectInfoEditor* GetObjectInfoEditor();
