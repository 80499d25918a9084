// Strings and attribute value parsing.
#include <gtest/gtest.h>

#include <map>

#include "ui/UIlib.h"

TEST(DuiString, FormatUsesWideStringsAndNumbers) {
    CDuiString s;
    // %s takes a wide string here, and %06X pads 0xABC with zeros to six digits, giving 000ABC.
    s.Format(L"./%s/%d/%06X/%u", L"res", -5, 0xABCU, 7U);
    EXPECT_EQ(s, L"./res/-5/000ABC/7");
    // 5000 characters and the "!" make 5001, so a result cut at a smaller fixed buffer would show.
    std::wstring longText(5000, L'x');
    s.Format(L"%s!", longText.c_str());
    EXPECT_EQ(s.GetLength(), 5001);
}

TEST(DuiString, SubstringsSearchAndCase) {
    // Positions used below: "Mouse" starts at 4, "Key" at 9, the second underscore is 12 and "10"
    // starts at 18 of 20 characters.
    CDuiString s(L"btn_MouseKey_Click10");
    EXPECT_EQ(s.Left(3), L"btn");
    EXPECT_EQ(s.Mid(18), L"10");
    EXPECT_EQ(s.Mid(4, 5), L"Mouse");
    EXPECT_EQ(s.Right(2), L"10");
    EXPECT_EQ(s.Mid(99), L"");
    EXPECT_EQ(s.Left(-1), L"");
    EXPECT_EQ(s.Find(L"Key"), 9);
    EXPECT_EQ(s.Find(L'Z'), -1);
    EXPECT_EQ(s.ReverseFind(L'_'), 12);
    CDuiString lower = s;
    lower.MakeLower();
    EXPECT_EQ(lower, L"btn_mousekey_click10");
    EXPECT_EQ(s.CompareNoCase(L"BTN_MOUSEKEY_CLICK10"), 0);
    CDuiString r(L"a-b-c");
    // The inserted text contains the searched one, so a scan that went over its own output would
    // not stop at 2.
    EXPECT_EQ(r.Replace(L"-", L"--"), 2);
    EXPECT_EQ(r, L"a--b--c");
}

// Comparing without regard to case gives the runtime's answer, ASCII or not.
TEST(DuiString, ComparesWithoutCaseAsTheRuntimeDoes) {
    // "[" and "_" lie between the upper and lower case letters, so folding to the wrong case flips
    // the sign: "_" is below "a" but above "A".
    const wchar_t* pairs[][2] = {
        {L"Pos", L"pos"},         {L"bkcolor", L"bkcolor1"}, {L"bkcolor1", L"BKCOLOR"}, {L"a", L"B"},
        {L"Z", L"a"},             {L"_x", L"Ax"},            {L"[", L"a"},              {L"", L""},
        {L"", L"x"},              {L"\u00c4rger", L"\u00e4RGER"}, {L"ab\u00e9", L"AB\u00c9"}, {L"abc\u00e9", L"ABD"},
        {L"Include", L"include"}, {L"textcolor", L"textpadding"},
    };
    // _wcsicmp promises a sign, not a size, so just the signs are compared.
    auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const auto& p : pairs) {
        SCOPED_TRACE(testing::Message() << p[0] << " / " << p[1]);
        EXPECT_EQ(sign(CDuiString(p[0]).CompareNoCase(p[1])), sign(_wcsicmp(p[0], p[1])));
        EXPECT_EQ(ui_parse::NameIs(p[0], p[1]), _wcsicmp(p[0], p[1]) == 0);
    }
}

TEST(DuiString, OrdersByCodeUnitsAsMapKey) {
    std::map<CDuiString, int> m;
    m[L"btn_MouseKey_Click2"] = 2;
    m[L"btn_MouseKey_Click10"] = 10;
    m[L"btn_MouseKey_Click1"] = 1;
    std::vector<int> order;
    for (auto& [k, v] : m) order.push_back(v);
    // Click1 is a prefix of Click10, and "1" sorts before "2", hence 1, 10, 2 and not numeric
    // order.
    EXPECT_EQ(order, (std::vector<int>{1, 10, 2}));
    CDuiString arr[3];
    EXPECT_TRUE(arr[2].IsEmpty());
}

TEST(AttributeParse, ColoursRectsAndBools) {
    struct Case {
        const wchar_t* text;
        DWORD colour;
    } colours[] = {
        {L"#FF102030", 0xFF102030}, {L"#102030", 0xFF102030}, {L"0x80FFFFFF", 0x80FFFFFF}, {L"255", 255}, {L"", 0},
    };
    for (const Case& c : colours) EXPECT_EQ(ui_parse::ParseColor(c.text), c.colour) << UiWideToUtf8(c.text);
    RECT rc = ui_parse::ParseRect(L"1,2,3,4");
    // Each side gets its own decimal digit, 1 + 20 + 300 + 4000, so swapped sides change the sum.
    EXPECT_EQ(rc.left + rc.top * 10 + rc.right * 100 + rc.bottom * 1000, 4321);
    rc = ui_parse::ParseRect(L"5,6");
    EXPECT_EQ(rc.left, 5);
    EXPECT_EQ(rc.right, 0);
    EXPECT_TRUE(ui_parse::ParseBool(L"TRUE"));
    EXPECT_FALSE(ui_parse::ParseBool(L"1"));
}
