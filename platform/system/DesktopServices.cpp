/*
 * Holds the pointer to the installed desktop services, null until one is set.
 */
#include "platform/system/DesktopServices.h"

namespace {

CDesktopServices* g_desktopServices = nullptr;

} // namespace

CDesktopServices* GetDesktopServices()
{
    return g_desktopServices;
}

void SetDesktopServices(CDesktopServices* services)
{
    g_desktopServices = services;
}
