// Find/Replace on a real drawing view: Find Next selects each found shape, and Replace All is
// one step of the view's undo history.

#include "view/ZandrelFindReplaceView.h"

#include "document/Layer.h"
#include "view/ZandrelView.h"

#include "ViewTestSupport.h"
#include "support/DrawingShapes.h"

#include <gtest/gtest.h>

using testsupport::NewFilledRect;
using testsupport::SetValueStrings;
using testsupport::ValueStrings;

namespace {

using namespace viewtest;

class FindReplaceViewTest : public ViewTest {};

TEST_F(FindReplaceViewTest, FindNextSelectsAndReplaceAllUndoesInOneStep)
{
    CZandrelView& v = Open(600, 600);
    CLayer& layer = *doc->GetActiveLayer();
    const char* const names[] = {"door", "wall", "door"};
    for (int i = 0; i < 3; ++i) {
        CQVShape* shape = NewFilledRect(20 + 60 * i, 20, 60 + 60 * i, 60, RGB(0, 0, 255));
        SetValueStrings(*shape, {names[i], "old"});
        // Inserting at the current size appends, so the two doors end up at indexes 0 and 2.
        layer.InsertShape(int(layer.m_shapes.size()), shape);
    }
    CZandrelFindReplaceView adapter(v);
    CFindReplace model;
    model.SetView(&adapter);
    model.SetFindText(0, "door");
    ASSERT_EQ(model.GetFound().size(), 2u);

    model.FindNext();
    ASSERT_EQ(v.GetSelection().size(), 1u);
    // The search runs from the end of the list, so the first hit is index 2; GetFound() below has
    // the same order.
    EXPECT_EQ(v.GetSelection().front(), layer.m_shapes[2]);

    model.SetReplaceMode(CFindReplace::kDataOnly);
    model.SetReplaceText(1, "new");
    model.ReplaceAll();
    std::vector<std::string> after;
    for (const CQVShape* shape : doc->GetActiveLayer()->m_shapes)
        after.push_back(ValueStrings(*shape)[1]);
    // String 1 changes only in shapes whose string 0 matched, so the wall keeps "old".
    EXPECT_EQ(after, (std::vector<std::string>{"new", "old", "new"}));
    EXPECT_TRUE(model.CanUndo());

    // A single call must bring back both doors. The shapes are then fetched through the document
    // again, not through the layer reference taken at the start.
    model.Undo();
    std::vector<std::string> undone;
    for (const CQVShape* shape : doc->GetActiveLayer()->m_shapes)
        undone.push_back(ValueStrings(*shape)[1]);
    EXPECT_EQ(undone, (std::vector<std::string>{"old", "old", "old"}));
    // The search ran again over the restored drawing.
    ASSERT_EQ(model.GetFound().size(), 2u);
    EXPECT_EQ(model.GetFound()[0], doc->GetActiveLayer()->m_shapes[2]);
    // Detaches the model while the adapter still exists.
    model.SetView(nullptr);
}

} // namespace
