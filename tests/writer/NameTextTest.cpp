/*
 * Checks sanitizeName and escapeQuotedText against tables of input and exact expected text, so
 * that a change to either helper's character rules fails on a row that prints its input.
 */
#include "writer/NameText.h"

#include <gtest/gtest.h>

using namespace vr2tarn;

namespace {

struct TextCase {
    const char* input;
    const char* expected;
};

TEST(NameTextTest, SanitizeKeepsLettersDigitsUnderscoreAndReplacesEverythingElse)
{
    const TextCase cases[] = {
        {"", ""},
        {"Car_1", "Car_1"},
        {"a-b:c", "a_b_c"},
        {"#x", "_x"},
        {"a;b", "a_b"},
        {"$HOME", "_HOME"},
        {"sp ace\ttab\nline", "sp_ace_tab_line"},
        {"q\"uote'\\", "q_uote__"},
        {"p|a.t[h]", "p_a_t_h_"},
        {"\xc3\xa9t\xc3\xa9", "__t__"},  // every byte of a UTF-8 letter
    };
    for (const TextCase& c : cases) { EXPECT_EQ(sanitizeName(c.input), c.expected) << c.input; }
}

TEST(NameTextTest, EscapeQuotedTextEscapesBackslashQuoteAndLineFeed)
{
    // The C++ literals are escaped once themselves: the second input holds single backslashes, and
    // each must come out doubled. A line feed becomes a backslash and an n, while a tab passes
    // unchanged.
    const TextCase cases[] = {
        {"tex.gif", "tex.gif"},
        {"c:\\maps\\a.gif", "c:\\\\maps\\\\a.gif"},
        {"a\"; system(\"x", "a\\\"; system(\\\"x"},
        {"two\nlines", "two\\nlines"},
        {"tab\tstays", "tab\tstays"},
    };
    for (const TextCase& c : cases) { EXPECT_EQ(escapeQuotedText(c.input), c.expected) << c.input; }
}

}  // namespace
