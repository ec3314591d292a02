// The in-place editor's editing: typing and deleting, caret keys, word steps, double-byte
// characters, formatting, undo and the clipboard.

#include "InplaceEditTestSupport.h"

#include "platform/files/Archive.h"
#include "platform/files/MemFile.h"

using namespace testsupport;
using namespace std::string_literals;

namespace {

class InplaceEditEditingTest : public CInplaceEditTestBase {
protected:
    void Begin(const std::string& bytes) { BeginFrame(bytes, {0, 0, 400, 300}, Params()); }
    // Feeds the bytes one at a time through InsertChar, as separate keystrokes. The BYTE cast
    // keeps values such as 0x82 from turning negative where char is signed.
    void Type(const std::string& bytes)
    {
        for (char c : bytes)
            edit.InsertChar(BYTE(c));
    }
};

TEST_F(InplaceEditEditingTest, TypingRunIsOneUndoStepAndUndoAlternatesWithRedo)
{
    Begin("xy");
    EXPECT_EQ(edit.GetUndoStringId(), 0);
    edit.Undo(); // nothing to undo: nothing happens
    EXPECT_EQ(Bytes(), "xy");

    // Trace: "abc" typed at 2 gives "xyabc" with the caret at 5, MoveLeft puts it at 4, and "def"
    // lands before the "c", leaving the caret at 7.
    Select(2, 2, 2);
    Type("abc");
    edit.MoveLeft(); // caret moves do not end the run
    Type("def");
    EXPECT_EQ(Bytes(), "xyabdefc");
    EXPECT_EQ(edit.GetUndoStringId(), kUndoStringUndo);

    edit.Undo();
    EXPECT_EQ(Bytes(), "xy");
    EXPECT_EQ(edit.GetCaret(), 2);
    EXPECT_EQ(edit.GetUndoStringId(), kUndoStringRedo);
    // A second Undo works as the redo: the text and the caret swap back, to "xyabdefc" and 7. A
    // third swaps them again, so there is one step to go back and forth over and no deeper
    // history.
    edit.Undo();
    EXPECT_EQ(Bytes(), "xyabdefc");
    EXPECT_EQ(edit.GetCaret(), 7);
    edit.Undo();
    EXPECT_EQ(Bytes(), "xy");

    // Typing after an Undo starts a new step from there.
    Type("Q");
    // Gives "xy", the text just before the "Q". Had the typing kept the old redo state, "xyabdefc"
    // would come back here.
    edit.Undo();
    EXPECT_EQ(Bytes(), "xy");
}

TEST_F(InplaceEditEditingTest, BackspaceAtTheStartReplacesTheSnapshotAndDropsTheRedoState)
{
    Begin("ab");
    Select(0, 0, 0);
    Type("Z");
    edit.Undo();
    EXPECT_EQ(edit.GetUndoStringId(), kUndoStringRedo);
    Select(0, 0, 0);
    // There is nothing before index 0 to delete, so the text stays "ab"; only the undo id shows
    // that the call did something, turning from redo to undo.
    edit.Backspace();
    EXPECT_EQ(Bytes(), "ab");
    EXPECT_EQ(edit.GetUndoStringId(), kUndoStringUndo);
    // The snapshot now holds the state at the Backspace: undoing gives "ab", not "Zab".
    edit.Undo();
    EXPECT_EQ(Bytes(), "ab");
    edit.Undo();
    EXPECT_EQ(Bytes(), "ab");
}

TEST_F(InplaceEditEditingTest, FormattingTakesNoSnapshotAndKeepsTheTypingRun)
{
    Begin("");
    Type("ab");
    Select(0, 2, 2);
    edit.SetSelectionColor(RGB(200, 0, 0));
    edit.ChangeCase(0);
    edit.SetSpacing(1);
    edit.SetJustification(2);
    // The upper-casing touched only the two letters already there, so the "c" typed next stays
    // small. If any of the four formatting calls had ended the run, "c" would open a step of its
    // own and the Undo below would stop at two letters instead of the empty text.
    Select(2, 2, 2);
    Type("c");
    EXPECT_EQ(Bytes(), "ABc");
    edit.Undo();
    EXPECT_EQ(Bytes(), "") << "one step from before the first letter";
}

TEST_F(InplaceEditEditingTest, TypingOverASelectionReplacesIt)
{
    Begin("0123456789");
    // Select takes start, end and caret, and the end is exclusive: [2, 7) covers "23456", which
    // the "X" replaces, leaving the caret after it at 3.
    Select(2, 7, 7);
    edit.InsertChar('X');
    EXPECT_EQ(Bytes(), "01X789");
    EXPECT_EQ(Selection(), std::make_pair(3, 3));
    EXPECT_EQ(edit.GetCaret(), 3);

    // With a selection, Backspace removes just that and not the character before it as well: [1,
    // 3) is "1X", so "0" stays.
    Select(1, 3, 3);
    edit.Backspace();
    EXPECT_EQ(Bytes(), "0789");
    Select(0, 0, 0);
    edit.DeleteForward();
    EXPECT_EQ(Bytes(), "789");
    Select(3, 3, 3);
    edit.DeleteForward(); // at the end: nothing
    EXPECT_EQ(Bytes(), "789");
    edit.InsertNewline();
    EXPECT_EQ(Bytes(), "789\n");
}

TEST_F(InplaceEditEditingTest, ShiftMovesKeepTheEndsInOrder)
{
    Begin("0123456789abcdef");
    // Shift+Home with the caret at the end of [4, 10).
    Select(4, 10, 10);
    // The key counts as held until the next Press call, so each move down to Press({}) extends the
    // selection.
    Press({VK_SHIFT});
    edit.MoveToStart();
    EXPECT_EQ(Selection(), std::make_pair(0, 10));
    EXPECT_EQ(edit.GetCaret(), 0);

    Select(4, 10, 10);
    edit.MoveToEnd();
    EXPECT_EQ(Selection(), std::make_pair(4, 16));
    EXPECT_EQ(edit.GetCaret(), 16);

    // Shift+Left from the end past the anchor: the anchor becomes the end.
    Select(4, 5, 5);
    // The first step brings the caret from 5 to the anchor at 4 and empties the selection; the
    // second takes it to 3, so the anchor is now the upper end. The two MoveRight calls below pass
    // the same point the other way.
    edit.MoveLeft();
    edit.MoveLeft();
    EXPECT_EQ(Selection(), std::make_pair(3, 4));
    EXPECT_EQ(edit.GetCaret(), 3);
    edit.MoveRight();
    edit.MoveRight();
    EXPECT_EQ(Selection(), std::make_pair(4, 5));
    EXPECT_EQ(edit.GetCaret(), 5);

    Press({});
    // Without Shift the selection collapses at the moved caret: from [4, 5) with the caret at 5 it
    // becomes 6, not the old end.
    edit.MoveRight();
    EXPECT_EQ(Selection(), std::make_pair(6, 6));
    edit.MoveToStart();
    EXPECT_EQ(Selection(), std::make_pair(0, 0));
}

TEST_F(InplaceEditEditingTest, ShiftUpPastTheAnchorKeepsTheEndsOrdered)
{
    Begin("abcdef\nghijkl\nmnopqr");
    // The lines start at 0, 7 and 14, so caret 10 is column 3. Up leads to 3, below the anchor at
    // 9; two steps down lead to 10 and then 17, above it again.
    Select(9, 10, 10); // anchor 9 on the second line, caret 10
    Press({VK_SHIFT});
    edit.MoveUp();
    EXPECT_EQ(Selection(), std::make_pair(3, 9));
    EXPECT_EQ(edit.GetCaret(), 3);
    // Back down past the anchor again.
    edit.MoveDown();
    edit.MoveDown();
    EXPECT_EQ(Selection(), std::make_pair(9, 17));
    EXPECT_EQ(edit.GetCaret(), 17);
}

TEST_F(InplaceEditEditingTest, UpAndDownKeepTheColumnAndStepOneCharacterAtTheEdges)
{
    Begin("abcdef\nghijkl\nmn");
    Select(2, 2, 2);
    // The lines start at 0, 7 and 14, so column 2 is 2, 9 and 16 in turn, and 16 is also the
    // text's length.
    edit.MoveDown();
    EXPECT_EQ(edit.GetCaret(), 9);
    edit.MoveDown();
    EXPECT_EQ(edit.GetCaret(), 16); // the short last line's end
    edit.MoveDown();                // on the last line: one character right
    // The caret was at the text's end already, so the step right has no character to pass. The
    // move from 14 to 15 below shows the step itself.
    EXPECT_EQ(edit.GetCaret(), 16);
    Select(14, 14, 14);
    edit.MoveDown();
    EXPECT_EQ(edit.GetCaret(), 15);

    Select(3, 3, 3);
    edit.MoveUp(); // on the first line: one character left
    EXPECT_EQ(edit.GetCaret(), 2);
    Select(11, 11, 11);
    edit.MoveUp();
    EXPECT_EQ(edit.GetCaret(), 4);
}

TEST_F(InplaceEditEditingTest, ControlStepsGoByWords)
{
    Begin("one two  three");
    Press({VK_CONTROL});
    struct Case {
        bool left;
        int from;
        int to;
    };
    // The positions are byte indexes into the text: "one" starts at 0, "two" at 4 and "three" at
    // 9, and the length is 14.
    const Case cases[] = {
        {true, 6, 4},    // inside "two": its start
        {true, 4, 0},    // from "two"'s first character: the previous word's start
        {true, 9, 4},    // from "three" over two spaces
        {true, 2, 0},    // a word at the start of the text starts at 0
        {false, 0, 4},   // the next word's start
        {false, 5, 9},   // over several spaces
        {false, 10, 14}, // after the last word: the text end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << (c.left ? " left" : " right"));
        Select(c.from, c.from, c.from);
        if (c.left)
            edit.MoveLeft();
        else
            edit.MoveRight();
        EXPECT_EQ(edit.GetCaret(), c.to);
        // Control by itself moves without selecting, so both ends follow the caret.
        EXPECT_EQ(Selection(), std::make_pair(c.to, c.to));
    }
}

TEST_F(InplaceEditEditingTest, TheFullWidthSpaceSeparatesWordsInTheJapaneseEdition)
{
    SetEdition(Edition::Japanese);
    // Two double-byte words (hiragana A, I) around the full-width space 0x8140.
    Begin("\x82\xA0\x82\xA0\x81\x40\x82\xA2\x82\xA2");
    // FindWordEnd answers with the start of the following word, past the separator: the first word
    // fills 0 to 3, the space 4 and 5, and the second word starts at 6. The space's second byte,
    // 0x40, is "@" when read alone, so the search has to go by whole characters.
    EXPECT_EQ(edit.FindWordEnd(0), 6);
    EXPECT_EQ(edit.FindWordStart(10), 6);
    // From a word's first character the search goes on to the word before it, which is what lets
    // repeated Control+Left steps advance.
    EXPECT_EQ(edit.FindWordStart(6), 0);
}

TEST_F(InplaceEditEditingTest, DoubleByteCharactersAreNeverSplit)
{
    SetEdition(Edition::Japanese);
    // The literal is split because a hex escape takes in every hex digit that follows: written
    // together, the "b" would become part of "\xA0". The pair fills indexes 1 and 2, and "b" is at
    // 3.
    Begin("a\x82\xA0"
          "b");
    Select(1, 1, 1);
    edit.MoveRight();
    EXPECT_EQ(edit.GetCaret(), 3);
    edit.MoveLeft();
    EXPECT_EQ(edit.GetCaret(), 1);
    Select(3, 3, 3);
    edit.Backspace();
    EXPECT_EQ(Bytes(), "ab");
    // Brings the pair back, so that DeleteForward can be tried on the same text from the other
    // side.
    edit.Undo();
    Select(1, 1, 1);
    edit.DeleteForward();
    EXPECT_EQ(Bytes(), "ab");

    // An input-method character goes in as its two bytes, as one typed character.
    edit.InsertImeString("\x82\xA2");
    EXPECT_EQ(Bytes(), "a\x82\xA2"
                       "b");
    EXPECT_EQ(edit.GetCaret(), 3);
}

TEST_F(InplaceEditEditingTest, TypedCharactersGoInAsCodePageBytes)
{
    struct Case {
        Edition edition;
        char32_t ch;
        std::string bytes; // empty: refused
    };
    // Each character is tried against its edition's code page: the euro sign is the single byte
    // 0x80 in the English one, hiragana A is a byte pair in the Japanese one, and a character the
    // page lacks is refused.
    const Case cases[] = {
        {Edition::English, U'\u00E9', "\xE9"}, {Edition::English, U'\u20AC', "\x80"},
        {Edition::English, U'a', "a"},         {Edition::Japanese, U'\u3042', "\x82\xA0"},
        {Edition::Japanese, U'a', "a"},        {Edition::English, U'\u3042', ""},
        {Edition::Japanese, U'\u00E9', ""},    {Edition::English, U'\U0001F600', ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << unsigned(c.ch));
        SetEdition(c.edition);
        Begin("");
        // The beep counter runs on through the loop, so each case compares with its own starting
        // value.
        const int beepsBefore = beeps.beeps;
        EXPECT_EQ(edit.InsertTypedChar(c.ch), !c.bytes.empty());
        EXPECT_EQ(Bytes(), c.bytes);
        EXPECT_EQ(beeps.beeps - beepsBefore, c.bytes.empty() ? 1 : 0);
        // A refused character must leave no undo step behind: the id stays 0, as in a freshly
        // begun edit.
        EXPECT_EQ(edit.GetUndoStringId(), c.bytes.empty() ? 0 : kUndoStringUndo);
        // Typed text takes the edition's character set.
        if (!c.bytes.empty()) {
            EXPECT_EQ(edit.GetTypingStyle().font.lfCharSet, EditionCharSet());
        }
    }
}

TEST_F(InplaceEditEditingTest, CaseCommandsChangeTheWholeTextOrExactlyTheSelection)
{
    SetEdition(Edition::Japanese);
    Begin("ab cd \x82\xA0"
          "ef");
    edit.ChangeCase(0);
    EXPECT_EQ(Bytes(), "AB CD \x82\xA0"
                       "EF");
    // [1, 4) of "AB CD" is "B C", so lower-casing gives "Ab cD"; the "A" and "D" on either side
    // keep their case.
    Select(1, 4, 4);
    edit.ChangeCase(1);
    EXPECT_EQ(Bytes(), "Ab cD \x82\xA0"
                       "EF");
    // An empty selection stands for the whole text. Mode 2 capitalises the first letter of each
    // word and lowers the rest; "ef" directly follows a double-byte character, not a blank, so it
    // begins no word and becomes small.
    Select(0, 0, 0);
    edit.ChangeCase(2);
    EXPECT_EQ(Bytes(), "Ab Cd \x82\xA0"
                       "ef");
}

TEST_F(InplaceEditEditingTest, SelectionFormattingChangesOnlyTheSelectedBytes)
{
    Begin("abcd");
    TextParams bold = Params();
    bold.font.lfWeight = 700;
    Select(1, 3, 3);
    edit.SetSelectionParams(bold);
    edit.SetSelectionColor(RGB(1, 2, 3));
    CStyledTextStyle style{};
    for (int i = 0; i < 4; ++i) {
        edit.Text().GetStyleAt(i, style);
        const bool selected = i == 1 || i == 2;
        EXPECT_EQ(style.font.lfWeight, selected ? 700 : 400) << i;
        EXPECT_EQ(style.color, selected ? RGB(1, 2, 3) : 0u) << i;
    }
    // The font of the selection's first character is what the font dialog starts from; an
    // empty selection inside the text follows the character after the caret.
    TextParams params;
    edit.GetSelectionParams(params);
    EXPECT_EQ(params.font.lfWeight, 700);
    Select(2, 2, 2);
    EXPECT_EQ(edit.GetTypingStyle().font.lfWeight, 700);
    // Index 3 is "d", just past the bold range [1, 3). The answer is 400 although the character
    // before the caret is bold, so the style comes from the character after it.
    Select(3, 3, 3);
    EXPECT_EQ(edit.GetTypingStyle().font.lfWeight, 400);
}

// --- Clipboard ----------------------------------------------------------------------------

std::vector<std::uint8_t> Serialized(CStyledText& text)
{
    CMemFile file;
    CArchive archive(&file, CArchive::store);
    text.Serialize(archive);
    // The archive is closed before the memory file is read, since a storing archive may still hold
    // bytes that have not reached the file.
    archive.Close();
    return std::vector<std::uint8_t>(file.GetData(), file.GetData() + file.GetLength());
}

TEST_F(InplaceEditEditingTest, CopyGivesCrLfTextAndThePrivateFormatWithLineFeeds)
{
    Begin("one\ntwo");
    Select(0, 7, 7);
    ASSERT_TRUE(edit.CopyToClipboard());
    EXPECT_FALSE(host.clipboard.open);
    EXPECT_EQ(host.clipboard.text, "one\r\ntwo");
    ASSERT_TRUE(host.clipboard.formats.contains(kInplaceEditClipboardFormat));
    // Serialized takes a non-const reference, so the expected text needs a variable; a temporary
    // would not bind.
    CStyledText copied = MakeText("one\ntwo");
    EXPECT_EQ(host.clipboard.formats[kInplaceEditClipboardFormat], Serialized(copied));
    EXPECT_TRUE(edit.CanPaste());
}

TEST_F(InplaceEditEditingTest, PastedPlainTextLosesItsCarriageReturns)
{
    SetEdition(Edition::Japanese);
    Begin("[]");
    // The s suffix keeps the length of the second literal, which would otherwise end at its NUL.
    // The split before "d" keeps that letter out of the hex escape.
    host.clipboard.text = "a\r\nb\rc\xE3\x81\x82"s + "d\0ignored"s;
    Select(1, 1, 1);
    edit.Paste();
    // The clipboard's UTF-8 goes in as the typing set's bytes; text after a NUL is not taken.
    EXPECT_EQ(Bytes(), "[a\nbc\x82\xA0"
                       "d]");
    // Seven bytes went in at index 1: "a", the line feed, "b", "c", the two-byte character and
    // "d". The lone carriage return before "c" vanished without becoming a line break.
    EXPECT_EQ(edit.GetCaret(), 8);
    EXPECT_FALSE(host.clipboard.open);
    edit.Undo();
    EXPECT_EQ(Bytes(), "[]");
}

TEST_F(InplaceEditEditingTest, ThePrivateFormatWinsOverTextAndKeepsItsStyles)
{
    Begin("ab");
    CStyledText styled = MakeText("XY", TestStyle(RGB(9, 9, 9), -30));
    host.clipboard.formats[kInplaceEditClipboardFormat] = Serialized(styled);
    host.clipboard.text = "plain";
    Select(1, 1, 1);
    edit.Paste();
    EXPECT_EQ(Bytes(), "aXYb");
    CStyledTextStyle style{};
    // In "aXYb" index 2 is the pasted "Y", so this reads a style that came with the clipboard
    // block.
    edit.Text().GetStyleAt(2, style);
    EXPECT_EQ(style.color, RGB(9, 9, 9));
    EXPECT_EQ(style.font.lfHeight, -30);
}

TEST_F(InplaceEditEditingTest, AClipboardThatCannotBeOpenedChangesNothing)
{
    Begin("abcdef");
    host.clipboard.text = "old";
    host.clipboard.canOpen = false;
    // This selection has to outlast all the failed calls below: the last Cut relies on it to take
    // "bcd" and leave "aef".
    Select(1, 4, 4);
    EXPECT_FALSE(edit.CopyToClipboard());
    edit.Cut();
    EXPECT_EQ(Bytes(), "abcdef");
    edit.Paste();
    EXPECT_EQ(Bytes(), "abcdef");
    EXPECT_EQ(edit.GetUndoStringId(), kUndoStringUndo) << "Paste took its snapshot first";

    // Open but not emptied: Copy fails, closes the clipboard, and Cut deletes nothing.
    host.clipboard.canOpen = true;
    host.clipboard.canEmpty = false;
    // Cut deletes only after its copy has succeeded; otherwise the selected text would be lost
    // from both the editor and the clipboard.
    edit.Cut();
    EXPECT_EQ(Bytes(), "abcdef");
    EXPECT_FALSE(host.clipboard.open);
    EXPECT_EQ(host.clipboard.text, "old");

    host.clipboard.canEmpty = true;
    edit.Cut();
    EXPECT_EQ(Bytes(), "aef");
    EXPECT_EQ(host.clipboard.text, "bcd");
}

TEST_F(InplaceEditEditingTest, HostilePrivateBlocksPasteNothingOrATerminatedFaceName)
{
    CStyledText good = MakeText("Z");
    const std::vector<std::uint8_t> valid = Serialized(good);
    // Layout: style count (2 bytes), 64-byte style, index count, int16 index, byte count, byte.
    const std::size_t indexAt = 2 + 64 + 2;
    // Skips the style count (2), the style's colour (4) and the 28 bytes of the font record before
    // its face name. The name's 32 bytes complete the 64-byte style: 4 + 28 + 32.
    const std::size_t faceAt = 2 + 4 + 28;

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        bool pastes;
    };
    std::vector<Case> cases;
    auto badIndex = valid;
    // The table holds one style, so 0 is the only valid index. Values are stored low byte first,
    // which makes this an index of 1.
    badIndex[indexAt] = 1;
    cases.push_back({"style index past the table", badIndex, false});
    auto negativeIndex = valid;
    // Both bytes 0xFF read as -1 in a signed 16-bit index.
    negativeIndex[indexAt] = 0xFF;
    negativeIndex[indexAt + 1] = 0xFF;
    cases.push_back({"negative style index", negativeIndex, false});
    auto moreBytes = valid;
    // The byte count follows the two-byte index. Raising it to 2 and appending "Q" gives two text
    // bytes but still one style index.
    moreBytes[indexAt + 2] = 2;
    moreBytes.push_back('Q');
    cases.push_back({"arrays of different lengths", moreBytes, false});
    cases.push_back({"truncated", std::vector<std::uint8_t>(valid.begin(), valid.end() - 1), false});
    cases.push_back({"empty", {}, false});
    auto longFace = valid;
    // Fills the whole name field, leaving no room for a NUL. The paste is still accepted, with the
    // last character giving way to the terminator: 31 of the 32 letters remain.
    std::fill(longFace.begin() + faceAt, longFace.begin() + faceAt + 32, std::uint8_t('F'));
    cases.push_back({"face name without terminator", longFace, true});
    auto giantFont = valid;
    const std::uint8_t giantHeight[] = {0x70, 0x61, 0x6E, 0x67}; // 1,735,287,152 pixels
    // The height is the font record's first field, right after the style count and the colour. It
    // is expected to come out limited to 16384.
    std::copy(std::begin(giantHeight), std::end(giantHeight), giantFont.begin() + 2 + 4);
    cases.push_back({"font size beyond any layout", giantFont, true});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Begin("ab");
        host.clipboard.formats[kInplaceEditClipboardFormat] = c.bytes;
        // With no plain text on the clipboard, a refused block has nothing to fall back on, so
        // "ab" must stay as it was.
        host.clipboard.text.reset();
        Select(1, 1, 1);
        edit.Paste();
        EXPECT_EQ(Bytes(), c.pastes ? "aZb" : "ab");
        EXPECT_FALSE(host.clipboard.open);
        if (c.pastes) {
            CStyledTextStyle style{};
            edit.Text().GetStyleAt(1, style);
            EXPECT_EQ(style.font.lfFaceName[31], '\0');
            // Only two cases paste, so the else branch stands for the giant font; a further
            // pasting case would need a check of its own here.
            if (c.bytes == longFace)
                EXPECT_EQ(std::string(style.font.lfFaceName), std::string(31, 'F'));
            else
                EXPECT_EQ(style.font.lfHeight, 16384);
        }
    }
}

} // namespace
