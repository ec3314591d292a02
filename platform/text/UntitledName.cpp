/*
 * Builds the titles of new documents from a string resource and one atomic counter.
 */
#include "platform/text/UntitledName.h"

#include "platform/text/CodePage.h"
#include "platform/text/StringTable.h"

#include <atomic>

namespace {

constexpr UINT kUntitledStringId = 61443;
std::atomic<int> g_untitledCount{0};

} // namespace

std::string NextUntitledName()
{
    const std::string base = FromUtf8(LoadString(kUntitledStringId));
    return base + "-" + std::to_string(NextUntitledNumber());
}

int NextUntitledNumber()
{
    // The increment comes before the value is read, so the first number is 1.
    return ++g_untitledCount;
}
