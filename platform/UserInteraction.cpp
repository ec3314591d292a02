/*
 * Gives callers the installed interaction object, or a silent static one while none is installed;
 * the installed pointer is borrowed and not deleted here.
 */
#include "platform/UserInteraction.h"

namespace {

class CSilentInteraction : public CUserInteraction {
public:
    void MessageBeep(std::uint32_t) override {}
};

CUserInteraction* g_installed = nullptr;

} // namespace

CUserInteraction& UserInteraction()
{
    static CSilentInteraction fallback;
    return g_installed ? *g_installed : fallback;
}

void SetUserInteraction(CUserInteraction* interaction)
{
    g_installed = interaction;
}
