// The string tables of the two editions. The texts live in the .inc files beside this one;
// their header says how to add one.

#include "platform/text/StringTable.h"

#include <climits>
#include <iterator>

namespace {

// Each table ends in a sentinel so that an empty .inc still makes a valid array.
constexpr StringEntry kSentinel{UINT_MAX, nullptr};

constexpr StringEntry kEnglish[] = {
#include "Strings1033.inc"
    kSentinel};

constexpr StringEntry kJapanese[] = {
#include "Strings1041.inc"
    kSentinel};

constexpr bool StrictlyAscending(const StringEntry* table, size_t count)
{
    for (size_t i = 1; i < count; ++i)
        if (table[i - 1].id >= table[i].id)
            return false;
    return true;
}

static_assert(StrictlyAscending(kEnglish, std::size(kEnglish)),
              "Strings1033.inc: ids must be strictly ascending (a duplicate or out-of-order id)");
static_assert(StrictlyAscending(kJapanese, std::size(kJapanese)),
              "Strings1041.inc: ids must be strictly ascending (a duplicate or out-of-order id)");

} // namespace

std::span<const StringEntry> StringTableOf(LANGID language)
{
    switch (language) {
    case LANG_ENGLISH_US:
        return {kEnglish, std::size(kEnglish) - 1};
    case LANG_JAPANESE_JP:
        return {kJapanese, std::size(kJapanese) - 1};
    default:
        return {};
    }
}
