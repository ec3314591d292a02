// What the about box says about the active window's document.

#include "dialogs/AboutDlg.h"

#include "library/SymbolLibraryDoc.h"
#include "support/DrawingShapes.h"

#include <gtest/gtest.h>

namespace {

// The x is in whole units: Line(2) runs from (2, 0) to (12, 5) in fixed point.
CQVShape* Line(int x)
{
    return testsupport::NewLine({x * kFixedOne, 0}, {x * kFixedOne + 10 * kFixedOne, 5 * kFixedOne});
}

TEST(AboutDlgTest, ASymbolLibraryCountsItsSymbolsAndTheShapesComposingThem)
{
    CSymbolLibraryDoc library;
    library.AddSymbol(std::make_unique<CSymLibEntry>(testsupport::NewGroup({Line(0), Line(1)}), 72, 4));
    library.AddSymbol(std::make_unique<CSymLibEntry>(Line(2), 72, 4));
    const AboutTexts texts = MakeAboutTexts(nullptr, &library, std::nullopt);
    // A group counts as an object besides its members: the group with its two lines makes 3, and
    // the single line makes 4. The second text counts library entries, so the group is one there.
    EXPECT_EQ(texts.objects, "4 object(s) composing symbols.");
    EXPECT_EQ(texts.selectable, "2 symbol(s) in library.");

    // No document: both lines stay empty.
    const AboutTexts none = MakeAboutTexts(nullptr, nullptr, std::nullopt);
    EXPECT_EQ(none.objects, "");
    EXPECT_EQ(none.selectable, "");
}

} // namespace
