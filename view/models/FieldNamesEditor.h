#pragma once

// Edit Field Names, which lives with the dialogs above the view: the view's command reaches it
// through the editor installed here, and is disabled without one.

class CZandrelDoc;

class IFieldNamesEditor {
public:
    virtual ~IFieldNamesEditor() = default;
    // Shows the drawing's five field names; OK puts them back. True when the user confirmed.
    virtual bool Edit(CZandrelDoc& document) = 0;
};

void SetFieldNamesEditor(IFieldNamesEditor* editor);
IFieldNamesEditor* GetFieldNamesEditor();
