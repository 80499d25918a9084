// Splitting, trimming and code page conversions.
#include "base/StringHelpers.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

// Compares the results of splitting, trimming and converting short texts with fixed expectations.
// Trimming and the ANSI conversions depend on the system's code page, so checks with accented
// letters run only under code page 1252, while the plain ASCII ones run everywhere.
TEST(StringHelpers, SplitString)
{
    using Pieces = std::vector<std::wstring>;
    struct Case {
        const wchar_t* text;
        Pieces pieces;
    };
    // A text with n separators gives n + 1 pieces, empty ones included: "a,,b" has two commas and
    // gives three. An empty text gives one empty piece.
    for (const Case& c : {Case{L"a,b", {L"a", L"b"}}, Case{L"a,,b", {L"a", L"", L"b"}},
                          Case{L"a,", {L"a", L""}}, Case{L"", {L""}}, Case{L",", {L"", L""}},
                          Case{L"abc", {L"abc"}}})
        EXPECT_EQ(SplitString(c.text, L","), c.pieces) << c.text;
    // The separator matches as a whole and by case, so "xy" stays inside the second piece.
    EXPECT_EQ(SplitString(L"aXYbxyc", L"XY"), (Pieces{L"a", L"bxyc"}));
}

TEST(StringHelpers, TrimSpaces)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* trimmed;
    };
    // Only the space character is trimmed; a leading tab stays and protects what follows it.
    for (const Case& c : {Case{L"  word  ", L"word"}, Case{L"   ", L""}, Case{L"", L""},
                          Case{L"\tword ", L"\tword"}, Case{L" a b ", L"a b"}})
        EXPECT_EQ(TrimSpaces(c.text), c.trimmed) << c.text;
    EXPECT_EQ(TrimLeadingSpaces(L"  x  "), L"x  ");
    EXPECT_EQ(TrimTrailingSpaces(L"  x  "), L"  x");
}

TEST(StringHelpers, TrimGoesThroughTheAnsiCodePage)
{
    if (GetACP() != 1252)
        GTEST_SKIP() << "needs code page 1252";
    EXPECT_EQ(TrimSpaces(L" caf\u00e9 "), L"caf\u00e9");
    // This character does not exist in code page 1252, so the round trip turns it into a question
    // mark.
    EXPECT_EQ(TrimSpaces(L" \u4e2d "), L"?");
}

TEST(StringHelpers, Utf8AndAnsi)
{
    EXPECT_EQ(WideToUtf8(L"\u00e9"), "\xC3\xA9");
    EXPECT_EQ(WideToUtf8(L""), "");
    EXPECT_EQ(WideToUtf8(nullptr), "");
    EXPECT_EQ(AnsiToWide(""), L"");
    // The explicit length keeps the null inside the string; the conversion stops there and drops
    // "cd".
    EXPECT_EQ(AnsiToWide(std::string("ab\0cd", 5)), L"ab");
    EXPECT_EQ(Utf8ToAnsi(""), "");
    EXPECT_EQ(Utf8ToAnsi(nullptr), "");
    EXPECT_EQ(AnsiToUtf8(Utf8ToAnsi("Macro 1").c_str()), "Macro 1");
    // A damaged UTF-8 text converts without failing.
    const std::string damaged = Utf8ToAnsi("ab\xC3");
    // The last byte starts a two-byte sequence that never ends. What it turns into is left open,
    // so only the first two characters are compared.
    EXPECT_EQ(damaged.substr(0, 2), "ab");
    if (GetACP() == 1252) {
        EXPECT_EQ(Utf8ToAnsi("caf\xC3\xA9"), "caf\xE9");
        EXPECT_EQ(AnsiToUtf8("caf\xE9"), "caf\xC3\xA9");
        EXPECT_EQ(AnsiToWide("caf\xE9"), L"caf\u00e9");
    }
}

}  // namespace
