/*
 * Checks that GetDxfKeyword picks a table by kind and a word by the code's place in it, and gives
 * an empty word when either is out of range.
 */
#include "shapes/records/DxfKeyword.h"

#include <gtest/gtest.h>

namespace {

struct KeywordCase {
    int code;
    int kind;
    const char* word;
};

TEST(DxfKeyword, LooksUpEachTableByPosition)
{
    const KeywordCase cases[] = {
        {101, 1, "$ACADVER"}, {177, 1, "$TEXTSTTYLE"},  {194, 1, "ENDSEC"},     {196, 1, "SECTION"},
        {197, 1, "TABLES"},   {238, 1, "$TDUSERTIMER"}, {241, 1, "$USRTIMER"},  {501, 2, "APPID"},
        {505, 2, "LTYPE"},    {510, 2, "TABLES"},       {513, 2, "VPORT"},      {601, 4, "ARC"},
        {609, 4, "LINE"},     {614, 4, "POLYLINE"},     {619, 4, "VERTEX"},     {624, 4, "SECTION"},
        {625, 4, "SEQEND"},   {627, 4, "3DFACE"},       {701, 5, "CONTINUOUS"},
    };
    for (const auto& c : cases) {
        std::string word;
        GetDxfKeyword(c.code, &word, c.kind);
        EXPECT_EQ(word, c.word) << c.code << " kind " << c.kind;
    }
}

TEST(DxfKeyword, UnknownKindsAndCodesOutsideTheTableGiveEmpty)
{
    // Codes just outside a table are tried, such as 600 and 628 around 601 to 627. The low 16 bits
    // of -65535 are 1, still below 101.
    const KeywordCase cases[] = {
        {101, 3, ""}, {601, 0, ""}, {100, 1, ""}, {242, 1, ""},    {514, 2, ""},
        {600, 4, ""}, {628, 4, ""}, {702, 5, ""}, {-65535, 1, ""},
    };
    for (const auto& c : cases) {
        // Starts filled, so a lookup that left the word untouched would fail.
        std::string word = "previous";
        GetDxfKeyword(c.code, &word, c.kind);
        EXPECT_EQ(word, "") << c.code << " kind " << c.kind;
    }
    // The kind is compared as 16 bits, and so is the position in the table.
    std::string word;
    // The low 16 bits of 0x10004 are 4, and 609 + 65536 likewise wraps back to 609.
    GetDxfKeyword(609, &word, 0x10004);
    EXPECT_EQ(word, "LINE");
    GetDxfKeyword(609 + 65536, &word, 4);
    EXPECT_EQ(word, "LINE");
}

} // namespace
