/*
 * Holds one process-wide pointer to the installed editor, null until one is set.
 */
#include "view/models/FieldNamesEditor.h"

namespace {

IFieldNamesEditor* g_fieldNamesEditor = nullptr;

} // namespace

void SetFieldNamesEditor(IFieldNamesEditor* editor)
{
    g_fieldNamesEditor = editor;
}

IFieldNamesEditor* GetFieldNamesEditor()
{
    return g_fieldNamesEditor;
}
