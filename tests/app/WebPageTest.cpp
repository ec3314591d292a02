/*
 * Runs OpenWebPage over a table of addresses, with a lambda as the launcher that records the
 * argument list instead of starting a program.
 */
#include "app/WebPage.h"

#include <gtest/gtest.h>

namespace {

TEST(WebPage, OnlyHttpAddressesGoToTheOpenerAsOneArgument)
{
    const struct {
        const char* address;
        bool opens;
    } cases[] = {
        {"https://orlenvik.example/", true},
        {"HTTP://orlenvik.example/a?b=c&d", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https:///etc/passwd", false},
        {"https://", false},
        {"http://a.example/ --help", false},
        {"http://a.example/\n", false},
        {"-https://a.example", false},
        {"ftp://a.example/", false},
        {"", false},
    };
    for (const auto& c : cases) {
        std::vector<std::vector<std::string>> launched;
        const bool opened = OpenWebPage(c.address, [&](const std::vector<std::string>& argv) {
            launched.push_back(argv);
            return true;
        });
        EXPECT_EQ(opened, c.opens) << c.address;
        if (c.opens) {
            ASSERT_EQ(launched.size(), 1u);
            EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", c.address}));
        } else {
            // A refused address must never reach the launcher; a false result alone would not show
            // that.
            EXPECT_TRUE(launched.empty()) << c.address;
        }
    }
    // An accepted address still gives false when the launcher fails.
    EXPECT_FALSE(OpenWebPage("https://a.example/", [](const std::vector<std::string>&) { return false; }));
}

} // namespace
