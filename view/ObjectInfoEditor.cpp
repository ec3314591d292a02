/*
 * Keeps one editor pointer for callers to share, null until set.
 */
#include "view/ObjectInfoEditor.h"

namespace {

IObjectInfoEditor* g_editor = nullptr;

} // namespace

void SetObjectInfoEditor(IObjectInfoEditor* editor)
{
    g_editor = editor;
}

IObjectInfoEditor* GetObjectInfoEditor()
{
    return g_editor;
}
