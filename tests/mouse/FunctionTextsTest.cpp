// Function texts of LanguageText.json and the binding texts they give.
#include "mouse/MouseConfig.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

// Loads function texts from small JSON documents and checks what the lookups and the key bindings
// make of them. A member's name is the function code; element 1 of its array is the text for lists
// and element 3 the one for buttons, and a code without an entry gives Unknown Key.
// RefreshBindingTexts() takes its texts from what LoadFunctionTexts() stored, so the load comes
// first.
json Texts(json members)
{
    return json{{"MouseFunctionText", std::move(members)}};
}

} // namespace

TEST(FunctionTexts, ListAndButtonTextsByCode)
{
    MouseConfig c;
    c.LoadFunctionTexts(Texts({{"5", {"x0", "Back", "x2", "BK"}}, {"0", {"", "ItemValue0_Disable", "", "Off"}}}));
    EXPECT_EQ(c.GetFunctionText(5), L"BK");
    EXPECT_EQ(c.GetFunctionListText(5), L"Back");
    EXPECT_EQ(c.GetFunctionText(6), L"Unknown Key");
    EXPECT_EQ(c.GetFunctionListText(6), L"Unknown Key");
}

TEST(FunctionTexts, NamesReadByLeadingDigitsAndTheFirstInByteOrderStays)
{
    MouseConfig c;
    // "12" sorts before "12abc", which reads as the same code; "x" reads as 0
    c.LoadFunctionTexts(Texts({{"12abc", {"", "second", "", "B"}}, {"12", {"", "first", "", "A"}},
                               {"x", {"", "zero", "", "Z"}}}));
    EXPECT_EQ(c.GetFunctionListText(12), L"first");
    EXPECT_EQ(c.GetFunctionText(0), L"Z");
}

TEST(FunctionTexts, AShortEntryEndsTheLoadingAndKeepsEarlierMembers)
{
    MouseConfig c;
    c.LoadFunctionTexts(Texts({{"1", {"", "a", "", "A"}}, {"2", {"", "b", ""}}, {"3", {"", "c", "", "C"}}}));
    EXPECT_EQ(c.GetFunctionText(1), L"A");
    EXPECT_EQ(c.GetFunctionText(2), L"Unknown Key");
    // Members come in byte order, so 3 stands after the short entry 2 and is not reached.
    EXPECT_EQ(c.GetFunctionText(3), L"Unknown Key");

    // A number in place of a text ends the loading at once; that nothing is left shows the earlier
    // texts were dropped first.
    c.LoadFunctionTexts(Texts({{"1", {"", 5, "", "A"}}}));
    EXPECT_TRUE(c.functionTexts.empty());
    c.LoadFunctionTexts(json{{"MouseFunctionText", 3}});
    EXPECT_TRUE(c.functionTexts.empty());
    c.LoadFunctionTexts(json::array());
    EXPECT_TRUE(c.functionTexts.empty());
}

TEST(FunctionTexts, RefreshGivesFunctionTextsAndDefaultCodes)
{
    MouseConfig c;
    c.K_DEF[7] = 4;
    c.K_DEF[0] = 1;
    c.Normalise();
    c.LoadFunctionTexts(Texts({{"0", {"", "d", "", "Disable"}}, {"1", {"", "l", "", "Left"}}}));
    KeyBinding& macro = c.keyMaps[1][L"btn_MouseKey_Click7"];
    macro.code = 130;
    macro.text = L"M:Reload";
    c.keyMaps[2][L"btn_MouseKey_Click3"].code = 0;
    c.keyMaps[3][L"btn_MouseKey_Click4"].code = 99;
    c.RefreshBindingTexts();
    // 130 has no function text here, so a macro treated like other bindings would read Unknown
    // Key.
    EXPECT_EQ(macro.text, L"M:Reload");
    EXPECT_EQ(macro.defaultCode, 4);
    // This binding's code is not set by the test: it comes from K_DEF[0].
    EXPECT_EQ(c.keyMaps[0][L"btn_MouseKey_Click0"].text, L"Left");
    EXPECT_EQ(c.keyMaps[0][L"btn_MouseKey_Click0"].defaultCode, 1);
    EXPECT_EQ(c.keyMaps[2][L"btn_MouseKey_Click3"].text, L"Disable");
    EXPECT_EQ(c.keyMaps[3][L"btn_MouseKey_Click4"].text, L"Unknown Key");
}
