#include "view/controls/MenuReopenGate.h"

#include <gtest/gtest.h>

namespace {

// The footer's menu button on a clock the test drives: a click opens the popup, a click while it
// is open closes it without opening it again, a click 300 ms after it closed opens it again.
TEST(MenuReopenGateTest, TheClickThatClosesTheMenuDoesNotReopenIt)
{
    CMenuReopenGate gate;
    EXPECT_TRUE(gate.MayOpen(false, 0)); // the first click, whatever the clock says
    EXPECT_FALSE(gate.MayOpen(true, 0)); // the button still drawn pressed

    gate.Opened();
    EXPECT_FALSE(gate.MayOpen(false, 5000)); // a click while the popup is open
    gate.Closed(1000);                       // that click closed it at 1000 ms

    struct Case {
        long long now;
        bool pressed;
        bool opens;
    };
    for (const Case& c : {Case{1000, false, false}, Case{1040, false, false}, Case{1299, false, false},
                          Case{1300, false, true}, Case{1300, true, false}, Case{9000, false, true}})
        EXPECT_EQ(gate.MayOpen(c.pressed, c.now), c.opens) << c.now << (c.pressed ? " pressed" : "");
}

} // namespace
