// The system side of the shell's environment.
#include "shell/ShellEnv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>

namespace {

// The list is asked for this test's own executable name, so an entry with the current process id
// must be in it.
TEST(WindowsShellEnv, ProcessesAreListedByTheirExactName)
{
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    const std::wstring full = path;
    const std::wstring name = full.substr(full.find_last_of(L"\\/") + 1);

    const std::vector<ProcessEntry> named = Env().Processes(name);
    const auto self = std::find_if(named.begin(), named.end(),
                                   [](const ProcessEntry& p) { return p.id == ::GetCurrentProcessId(); });
    ASSERT_NE(self, named.end());
    // The two paths may differ in letter case, so they are compared without it.
    EXPECT_EQ(_wcsicmp(self->imagePath.c_str(), full.c_str()), 0);
    for (const ProcessEntry& p : named)
        EXPECT_EQ(p.exeName, name);

    std::wstring upper = name;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](wchar_t c) { return std::towupper(c); });
    // A name without a lower-case letter would equal its upper-cased copy and make the check below
    // meaningless.
    ASSERT_NE(upper, name);
    EXPECT_TRUE(Env().Processes(upper).empty());
}

}  // namespace
