/*
 * Checks that EditionForLocale picks the edition from the language part of a locale name.
 */
#include "app/ZandrelApp.h"

#include <gtest/gtest.h>

namespace {

TEST(ZandrelApp, EditionFollowsTheLanguageOfTheLocale)
{
    // The language must be exactly "ja", ended by "_", "." , "@" or the end of the name, so
    // "jam_XX" is English.
    const struct {
        const char* locale;
        Edition edition;
    } cases[] = {
        {"ja_JP.UTF-8", Edition::Japanese},
        {"ja", Edition::Japanese},
        {"ja.eucJP", Edition::Japanese},
        {"ja@x", Edition::Japanese},
        {"", Edition::English},
        {"C", Edition::English},
        {"C.UTF-8", Edition::English},
        {"en_US.UTF-8", Edition::English},
        {"jam_XX", Edition::English},
        {"de_DE", Edition::English},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EditionForLocale(c.locale), c.edition) << c.locale;
}

} // namespace
