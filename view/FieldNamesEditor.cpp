/*
 * Holds one unowned editor pointer for the whole program, null until set.
 */
#include "view/FieldNamesEditor.h"

namespace {

IFieldNamesEditor* g_editor = nullptr;

} // namespace

void SetFieldNamesEditor(IFieldNamesEditor* editor)
{
    g_editor = editor;
}

IFieldNamesEditor* GetFieldNamesEditor()
{
    return g_editor;
}
