// Start with Windows through the user's Run registry key (the real registry).
#include "shell/AutoStart.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <optional>
#include <string>

namespace {

// Checks SetAutoStartValue against the current user's registry under a value name of its own, so
// that other entries stay untouched. The fixture removes that value before and after each test,
// and RunValue reads back what was really stored. The results seen are 1 for done, 0 for an empty
// name and -1 when there is nothing to remove.
constexpr wchar_t kValueName[] = L"MouseConfiguratorAutoStartTest";

// The Run value's text, or nothing when it does not exist.
std::optional<std::wstring> RunValue(const wchar_t* name)
{
    wchar_t text[1024] = {};
    // Counted in bytes, not characters, as the registry call expects.
    DWORD bytes = sizeof text;
    DWORD type = 0;
    // Accepting any type lets a value of the wrong type fail the check below instead of looking
    // like a missing one.
    if (RegGetValueW(HKEY_CURRENT_USER, kRunKeyPath, name, RRF_RT_ANY, &type, text, &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    return std::wstring(text);
}

std::wstring Executable()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

class AutoStartTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        HKEY key = nullptr;
        // Opens the key or creates it, since a new user account may not have it yet.
        RegCreateKeyExW(HKEY_CURRENT_USER, kRunKeyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        RegCloseKey(key);
        SetAutoStartValue(false, kValueName, false);
    }
    void TearDown() override { SetAutoStartValue(false, kValueName, false); }
};

}  // namespace

TEST_F(AutoStartTest, WritesTheQuotedCommandAndRemovesIt)
{
    EXPECT_EQ(SetAutoStartValue(true, kValueName, false), 1);
    EXPECT_EQ(RunValue(kValueName), L"\"" + Executable() + L"\"");

    // Writing again replaces the value; the switch stands outside the quotes, so it is an argument
    // and not part of the path.
    EXPECT_EQ(SetAutoStartValue(true, kValueName, true), 1);
    EXPECT_EQ(RunValue(kValueName), L"\"" + Executable() + L"\" -silent");

    EXPECT_EQ(SetAutoStartValue(false, kValueName, true), 1);
    EXPECT_EQ(RunValue(kValueName), std::nullopt);
    EXPECT_EQ(SetAutoStartValue(false, kValueName, false), -1);  // nothing left to remove
}

TEST_F(AutoStartTest, AnEmptyNameTouchesNothing)
{
    // A null name reads the key's default value, which is where a write under an empty name would
    // land.
    const std::optional<std::wstring> defaultBefore = RunValue(nullptr);
    EXPECT_EQ(SetAutoStartValue(true, L"", false), 0);
    EXPECT_EQ(SetAutoStartValue(false, L"", false), 0);
    EXPECT_EQ(RunValue(nullptr), defaultBefore);  // the key's default value stays as it was
}
