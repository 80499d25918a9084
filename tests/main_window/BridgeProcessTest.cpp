// The bridge process operations against the recording environment.
#include "shell/BridgeProcess.h"

#include "support/FakeShellEnv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Gives each test a real folder as the program folder, since starting the bridge depends on the
// file being on disk. Processes, starts and the registry come from env instead, so nothing is
// stopped, run or registered for real. The process id in the folder name keeps test programs
// running at the same time apart.
class BridgeProcessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::current_path() / (L"bridge_process_tmp_" + std::to_wstring(GetCurrentProcessId()));
        std::filesystem::create_directories(folder);
        env.programFolder = folder.wstring();
    }
    void TearDown() override
    {
        std::error_code ec;
        // The form with an error code does not throw, so a folder that cannot be deleted does not
        // fail the test.
        std::filesystem::remove_all(folder, ec);
    }
    std::wstring Ours() const { return BridgeProgramPath(env.programFolder); }

    std::filesystem::path folder;
    FakeShellEnv env;
    // Declared after env, so it is built when env exists and is destroyed before it.
    ShellEnvGuard guard{env};
};

TEST_F(BridgeProcessTest, StopsOnlyOurBridgeProgram)
{
    std::wstring upper = Ours();
    for (wchar_t& c : upper)
        c = towupper(c);
    // Path and name must both match, but the path is compared without case and the name exactly.
    // So 12 is stopped, while 13 stays although its path fits, and 14 and 15 stay although their
    // name fits.
    env.processes = {
        {11, L"ZOZIZEVev.exe", Ours()},
        {12, L"ZOZIZEVev.exe", upper},  // a copy left by an earlier run: the path's case does not matter
        {13, L"zozizevev.exe", Ours()},  // the name differs in case
        {14, L"ZOZIZEVev.exe", L"C:\\elsewhere\\ZOZIZEVev.exe"},
        {15, L"ZOZIZEVev.exe", L""},  // path unreadable
        {16, L"explorer.exe", L"C:\\windows\\explorer.exe"},
    };
    EXPECT_TRUE(KillBridgeProcesses(Ours()));
    EXPECT_EQ(env.terminated, (std::vector<DWORD>{11, 12}));
}

TEST_F(BridgeProcessTest, StartsByFullPathOnlyWhenTheFileIsThere)
{
    StartedProcess none = StartBridgeProgram(Ours());
    EXPECT_FALSE(none);
    EXPECT_TRUE(env.starts.empty());  // a missing file is not looked for elsewhere

    std::ofstream(folder / L"ZOZIZEVev.exe") << "MZ";
    StartedProcess started = StartBridgeProgram(Ours());
    ASSERT_TRUE(started);
    EXPECT_NE(started.id, 0u);
    // The caller owns the returned handle and has to close it.
    CloseHandle(started.handle);
    ASSERT_EQ(env.starts.size(), 1u);
    EXPECT_EQ(env.starts[0].path, Ours());
    EXPECT_TRUE(env.starts[0].elevated);
    EXPECT_EQ(env.starts[0].show, SW_HIDE);

    // The file exists by now, so this failure comes from the start itself.
    env.startSucceeds = false;
    EXPECT_FALSE(StartBridgeProgram(Ours()));
}

TEST_F(BridgeProcessTest, LibraryRegistration)
{
    const std::wstring record = FakeShellEnv::KeyPath(HKEY_CLASSES_ROOT, kBridgeLibraryRecord);
    const std::wstring setup = FakeShellEnv::KeyPath(HKEY_LOCAL_MACHINE, kFrameworkSetupKey);

    // Record present: registered, no tool started.
    env.registry[record] = {};
    EXPECT_EQ(EnsureBleLibRegistered(env.programFolder), 1);
    EXPECT_TRUE(env.starts.empty());

    // Record missing, framework present: the tool registers the library.
    env.registry.erase(record);
    // The path already ends in a backslash, and the tool's name is added to it directly.
    env.registry[setup][L"InstallPath"] = L"C:\\Framework\\v4\\";
    // 1 means here that the tool was started: the record is still missing from the fake registry.
    EXPECT_EQ(EnsureBleLibRegistered(env.programFolder), 1);
    ASSERT_EQ(env.starts.size(), 1u);
    EXPECT_EQ(env.starts[0].path, L"C:\\Framework\\v4\\RegAsm.exe");
    EXPECT_EQ(env.starts[0].parameters, L"/C /codebase " + env.programFolder + L"\\BLE_Lib.dll");
    EXPECT_TRUE(env.starts[0].elevated);
    EXPECT_EQ(env.starts[0].show, SW_HIDE);

    // The tool cannot start; the framework cannot be found; the record cannot be read.
    env.startSucceeds = false;
    EXPECT_EQ(EnsureBleLibRegistered(env.programFolder), 0);
    env.startSucceeds = true;
    env.registry[setup][L"InstallPath"] = std::wstring(130, L'x');  // longer than 129 characters
    EXPECT_EQ(EnsureBleLibRegistered(env.programFolder), 0);
    env.registry.erase(setup);
    EXPECT_EQ(EnsureBleLibRegistered(env.programFolder), 0);
    // A record that cannot be read is not treated as missing. The framework is found again below,
    // yet the tool is not started.
    env.keyErrors[record] = ERROR_ACCESS_DENIED;
    env.registry[setup][L"InstallPath"] = L"C:\\Framework\\v4\\";
    EXPECT_EQ(EnsureBleLibRegistered(env.programFolder), 0);
    // One start that worked and one that failed, as failed attempts are recorded too; the last
    // three calls gave up before starting anything.
    EXPECT_EQ(env.starts.size(), 2u);
}

TEST(BridgeNames, JoinedByCommas)
{
    EXPECT_EQ(BridgeDeviceNamesText({L"A", L"B"}), "A,B");
    EXPECT_EQ(BridgeDeviceNamesText({L"MouseA Gaming Mouse"}), "MouseA Gaming Mouse");
    EXPECT_EQ(BridgeDeviceNamesText({}), "");
    // The names are sent as UTF-8, so the one character U+00E4 becomes the two bytes C3 A4.
    EXPECT_EQ(BridgeDeviceNamesText({L"M\u00e4us"}), "M\xc3\xa4us");
}

}  // namespace
