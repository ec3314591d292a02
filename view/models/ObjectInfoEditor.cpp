/*
 * Keeps the one installed editor as a plain pointer, unowned and null until set.
 */
#include "view/models/ObjectInfoEditor.h"

namespace {

IObjectInfoEditor* g_objectInfoEditor = nullptr;

} // namespace

void SetObjectInfoEditor(IObjectInfoEditor* editor)
{
    g_objectInfoEditor = editor;
}

IObjectInfoEditor* GetObjectInfoEditor()
{
    return g_objectInfoEditor;
}
