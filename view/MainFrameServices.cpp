/*
 * Keeps the installed services pointer and falls back to a shared do-nothing object while it is
 * null.
 */
#include "view/MainFrameServices.h"

namespace {
CMainFrameServices* g_mainFrame = nullptr;
}

CMainFrameServices& MainFrameServices()
{
    static CInertMainFrameServices inert;
    return g_mainFrame != nullptr ? *g_mainFrame : inert;
}

void SetMainFrameServices(CMainFrameServices* services)
{
    g_mainFrame = services;
}
