/*
 * Keeps one dragger pointer for the whole program, null until set, never deleted here.
 */
#include "view/library/LibraryItemDragger.h"

namespace {

ILibraryItemDragger* g_dragger = nullptr;

} // namespace

void SetLibraryItemDragger(ILibraryItemDragger* dragger)
{
    g_dragger = dragger;
}

ILibraryItemDragger* GetLibraryItemDragger()
{
    return g_dragger;
}
