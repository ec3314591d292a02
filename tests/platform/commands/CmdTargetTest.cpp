// Command routing: update handlers decide, a disabled command is dropped, the first target
// with a handler runs it; and the throttled Ctrl+Break poll.

#include "platform/commands/CmdTarget.h"
#include "platform/commands/CancelKeyPoll.h"
#include "platform/commands/CmdUI.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CTarget : public CCmdTarget {
public:
    explicit CTarget(std::string name) : name(std::move(name)) {}
    void Handle(UINT id)
    {
        OnCommand(id, [this, id] { ran.push_back(name + ":" + std::to_string(id)); });
    }
    void HandleRange(UINT first, UINT last)
    {
        OnCommandRange(first, last, [this](UINT id) { ran.push_back(name + ":" + std::to_string(id)); });
    }
    void Update(UINT id, bool enable)
    {
        OnUpdate(id, [enable](CCmdUI& ui) { ui.Enable(enable); });
    }
    void CheckOnly(UINT id)
    {
        OnUpdate(id, [](CCmdUI& ui) { ui.SetCheck(1); });
    }

    std::string name;
    static inline std::vector<std::string> ran;
};

TEST(CmdTargetTest, RouteDecidesEnablingAndRunsTheFirstHandler)
{
    CTarget view("view");
    CTarget doc("doc");
    CTarget app("app");
    CCmdTarget* route[] = {&view, &doc, &app};
    CTarget::ran.clear();

    doc.Handle(100);
    app.Handle(100);
    EXPECT_TRUE(DispatchCommand(route, 100)); // no update handler: enabled because handled
    EXPECT_EQ(CTarget::ran, std::vector<std::string>{"doc:100"});

    view.Update(100, false); // the view's update handler disables it: a posted command is dropped
    EXPECT_FALSE(DispatchCommand(route, 100));
    EXPECT_EQ(CTarget::ran.size(), 1u);
    CCmdUI ui(100);
    EXPECT_FALSE(UpdateCommandUI(route, ui));
    EXPECT_FALSE(ui.IsEnabled());

    EXPECT_FALSE(DispatchCommand(route, 200)); // nobody handles it
    CCmdUI none(200);
    EXPECT_FALSE(UpdateCommandUI(route, none));

    app.HandleRange(300, 309);
    doc.CheckOnly(305); // checks without deciding: the handler's presence enables it
    CCmdUI checked(305);
    EXPECT_TRUE(UpdateCommandUI(route, checked));
    EXPECT_EQ(checked.GetCheck(), 1);
    EXPECT_TRUE(DispatchCommand(route, 305));
    EXPECT_EQ(CTarget::ran.back(), "app:305");
    EXPECT_FALSE(DispatchCommand(route, 310));

    // An update handler further along speaks for its own target's handler only: one before it
    // that handles the command without an update handler enables and runs it.
    doc.Handle(400);
    app.Handle(400);
    app.Update(400, false);
    EXPECT_TRUE(DispatchCommand(route, 400));
    EXPECT_EQ(CTarget::ran.back(), "doc:400");
    CCmdTarget* appOnly[] = {&view, &app};
    EXPECT_FALSE(DispatchCommand(appOnly, 400)) << "the app's own handler still follows its update handler";
}

TEST(CancelKeyPollTest, AsksAtMostOncePerInterval)
{
    std::int64_t now = 1000;
    int asked = 0;
    bool down = false;
    CCancelKeyPoll poll(
        [&] {
            ++asked;
            return down;
        },
        [&] { return now; });
    EXPECT_FALSE(poll.IsCancelKeyDown());
    down = true;
    now += 49;
    EXPECT_FALSE(poll.IsCancelKeyDown()); // cached
    EXPECT_EQ(asked, 1);
    now += 1;
    EXPECT_TRUE(poll.IsCancelKeyDown());
    EXPECT_EQ(asked, 2);
    now -= 500; // a clock that went back asks again rather than waiting
    down = false;
    EXPECT_FALSE(poll.IsCancelKeyDown());
}

} // namespace
