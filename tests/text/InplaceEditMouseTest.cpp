// The in-place editor's mouse selection: a click, a drag by character and a double click
// with a drag by words, through scripted events.

#include "InplaceEditTestSupport.h"

using namespace testsupport;
using Script = testsupport::CScriptedTrackEvents;

namespace {

class InplaceEditMouseTest : public CInplaceEditTestBase {
protected:
    void SetUp() override
    {
        CInplaceEditTestBase::SetUp();
        w = Advance();
        lineHeight = Metrics().tmAscent + Metrics().tmDescent;
    }
    // Client point of the boundary before character i of the first line (scrolled by 5, 7).
    int X(int i) const { return 10 + int(std::lround(i * w)) - 5; }
    int Y() const { return 20 + lineHeight / 2 - 7; }
    void Begin(const std::string& bytes)
    {
        BeginFrame(bytes, {10, 20, 600, 200}, Params());
        edit.SetScrollOffset(5, 7);
    }

    double w = 0;
    int lineHeight = 0;
};

TEST_F(InplaceEditMouseTest, APressPlacesTheCaretAndADragSelectsByCharacter)
{
    Begin("hello world");
    Select(2, 5, 5);
    edit.PlaceCaret(X(3) + 5, Y() + 7);
    EXPECT_EQ(Selection(), std::make_pair(3, 3));
    EXPECT_EQ(edit.GetCaret(), 3);
    // The caret is shown in client pixels.
    EXPECT_EQ(host.caretPos.x, X(3));

    host.events.Script({Script::Move(X(5), Y()), Script::KeyDown('A', X(5), Y()),
                        Script::Event(TrackEvent::Other, X(5), Y()), Script::Move(X(1), Y()),
                        Script::Up(X(9), Y())});
    edit.TrackSelection(X(7) + 5, Y() + 7);
    EXPECT_EQ(Selection(), std::make_pair(1, 7)); // the release point does not move the end
    EXPECT_EQ(edit.GetCaret(), 1);
    EXPECT_EQ(host.events.captures, 0);
    EXPECT_TRUE(host.events.script.empty());
    ASSERT_EQ(host.events.dispatched.size(), 1u) << "other events go to their window";
    EXPECT_EQ(Bytes(), "hello world") << "keys are ignored during the drag";

    // Dragging back onto the press point collapses the selection there.
    host.events.Script({Script::Move(X(4), Y()), Script::Move(X(2), Y()), Script::Up(X(2), Y())});
    edit.TrackSelection(X(2) + 5, Y() + 7);
    EXPECT_EQ(Selection(), std::make_pair(2, 2));
}

TEST_F(InplaceEditMouseTest, ADragThatLosesTheMouseOrRunsDryKeepsItsSelection)
{
    struct Case {
        const char* name;
        TrackEvent::Kind end;
        bool dry;
    };
    for (const Case& c :
         {Case{"capture lost", TrackEvent::CaptureChanged, false},
          Case{"cancelled", TrackEvent::CancelMode, false}, Case{"ran dry", TrackEvent::Other, true}}) {
        SCOPED_TRACE(c.name);
        Begin("hello world");
        host.events = {};
        if (c.dry)
            host.events.Script({Script::Move(X(4), Y())});
        else
            host.events.Script(
                {Script::Move(X(4), Y()), Script::Event(c.end, X(4), Y()), Script::Move(X(9), Y())});
        edit.TrackSelection(X(8) + 5, Y() + 7);
        EXPECT_EQ(Selection(), std::make_pair(4, 8));
        EXPECT_EQ(edit.GetCaret(), 4);
        EXPECT_EQ(host.events.captures, 0);
        EXPECT_EQ(host.events.ranDry, c.dry);
        if (!c.dry) {
            EXPECT_EQ(host.events.script.size(), 1u) << "the loop ended at the event";
        }
    }
}

TEST_F(InplaceEditMouseTest, ADoubleClickSelectsTheWordAndADragExtendsByWordsKeepingIt)
{
    // one two three four
    // 0   4   8     14
    Begin("one two three four");
    host.events.Script({
        Script::Move(X(1), Y()),  // back into "one": [0, 8)
        Script::Move(X(5), Y()),  // back inside the first word: [4, 8)
        Script::Move(X(10), Y()), // into "three": [4, 14)
        Script::Move(X(16), Y()), // into "four": [4, 18)
        Script::Up(X(16), Y()),
    });
    // The press falls on the left half of "two"'s first character.
    edit.TrackWordSelection(X(4) + 5 + 1, Y() + 7);
    EXPECT_EQ(Selection(), std::make_pair(4, 18));
    EXPECT_EQ(edit.GetCaret(), 18);
    EXPECT_EQ(host.events.captures, 0);

    // Step by step.
    struct Step {
        int x;
        int start;
        int end;
    };
    for (const Step& s : {Step{X(1), 0, 8}, Step{X(5), 4, 8}, Step{X(10), 4, 14}, Step{X(2), 0, 8}}) {
        SCOPED_TRACE(s.x);
        host.events.Script({Script::Move(s.x, Y()), Script::Up(s.x, Y())});
        edit.TrackWordSelection(X(5) + 5, Y() + 7);
        EXPECT_EQ(Selection(), std::make_pair(s.start, s.end));
    }

    // A double click with nothing more selects the word and the white space after it.
    host.events.Script({Script::Up(X(9), Y())});
    edit.TrackWordSelection(X(9) + 5, Y() + 7);
    EXPECT_EQ(Selection(), std::make_pair(8, 14));
}

} // namespace
