/*
 * Keeps one process-wide pointer, read without a lock, and falls back to a silent object built on
 * first use, so callers need no null check.
 */
#include "platform/system/UserInteraction.h"

namespace {

class CSilentInteraction : public CUserInteraction {
public:
    void MessageBeep(std::uint32_t) override {}
};

CUserInteraction* g_userInteraction = nullptr;

} // namespace

CUserInteraction& UserInteraction()
{
    static CSilentInteraction fallback;
    return g_userInteraction ? *g_userInteraction : fallback;
}

void SetUserInteraction(CUserInteraction* interaction)
{
    g_userInteraction = interaction;
}
