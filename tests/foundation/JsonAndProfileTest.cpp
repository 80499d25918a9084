// The JSON writer's layout and the Windows profile functions under Wine.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <windows.h>

#include <string>

// Checks that nlohmann::json prints with four-space indents and sorted keys, and that a value
// written with the Windows profile functions can be read back.
TEST(JsonLayout, DumpsWithIndentFourAndSortedKeys)
{
    nlohmann::json j;
    j["zeta"] = 1;
    j["Alpha"] = {1, 2};
    j["alpha"] = "x";
    // Keys are sorted by byte value, not by insertion: A (65) comes before a (97).
    EXPECT_EQ(j.dump(4), "{\n    \"Alpha\": [\n        1,\n        2\n    ],\n    \"alpha\": \"x\",\n    \"zeta\": 1\n}");
}

TEST(ProfileFunctions, WriteThenReadBack)
{
    wchar_t dir[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, dir);
    // The profile functions look for a bare file name in the Windows directory, so a full path is
    // built.
    const std::wstring file = std::wstring(dir) + L"\\foundation_profile.ini";
    DeleteFileW(file.c_str());
    ASSERT_TRUE(WritePrivateProfileStringW(L"Set", L"LanIndex", L"7", file.c_str()));
    wchar_t buf[64] = {};
    GetPrivateProfileStringW(L"Set", L"LanIndex", L"", buf, 64, file.c_str());
    EXPECT_STREQ(buf, L"7");
    EXPECT_EQ(GetPrivateProfileIntW(L"Set", L"Missing", 0, file.c_str()), 0u);
    DeleteFileW(file.c_str());
}
