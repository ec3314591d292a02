/*
 * Counts on from whatever number the first name carries, since earlier calls in the same process
 * may already have advanced the counter.
 */
#include "platform/text/UntitledName.h"

#include <gtest/gtest.h>

#include <string>

TEST(UntitledNameTest, OneCounterNumbersEveryNewDocument)
{
    const std::string first = NextUntitledName();
    ASSERT_EQ(first.rfind("Untitled-", 0), 0u) << first;
    const int n = std::stoi(first.substr(9));
    EXPECT_GE(n, 1);
    EXPECT_EQ(NextUntitledName(), "Untitled-" + std::to_string(n + 1));
    EXPECT_EQ(NextUntitledName(), "Untitled-" + std::to_string(n + 2));
}
