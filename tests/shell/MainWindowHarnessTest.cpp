// The shared harness of the application's window tests: each test gets its own
// program folder, a simulated mouse, answered modal boxes and clean globals,
// and leaves none of them behind.
#include "support/MainWindowHarness.h"

#include "base/IniFile.h"
#include "device/HidBackend.h"
#include "shell/SettingsFile.h"
#include "shell/Startup.h"

#include <gtest/gtest.h>

#include <filesystem>

// Changing the settings inside the harness must touch its copy and leave the built file as it was.
TEST(MainWindowHarness, GivesEachTestItsOwnProgramFolderAndRestoresTheRealOne)
{
    const std::wstring real = ProgramFolder();
    const std::wstring builtSettings = real + L"\\res\\Set.ini";
    const int builtLanguage = IniFile(builtSettings).Number(L"Set", L"Language");
    {
        MainWindowHarness harness;
        EXPECT_EQ(ProgramFolder(), harness.ProgramFolder());
        // The UI library's path ends with a backslash, ProgramFolder's does not.
        EXPECT_EQ(std::wstring(DuiLib::CPaintManagerUI::GetInstancePath().GetData()),
                  harness.ProgramFolder() + L"\\");
        EXPECT_TRUE(std::filesystem::exists(harness.ResourceFolder() + L"Set.ini"));
        EXPECT_TRUE(std::filesystem::exists(harness.ResourceFolder() + L"Home\\Icons\\Ndevice.zip"));

        const IniFile copy(harness.ResourceFolder() + L"Set.ini");
        // Adding 7 makes the value differ from the built one, so a write that reached the real
        // file would show in the last check.
        ASSERT_TRUE(copy.WriteNumber(L"Set", L"Language", builtLanguage + 7));
        EXPECT_EQ(copy.Number(L"Set", L"Language"), builtLanguage + 7);
    }
    EXPECT_EQ(ProgramFolder(), real);
    EXPECT_EQ(IniFile(builtSettings).Number(L"Set", L"Language"), builtLanguage);
}

TEST(MainWindowHarness, AnswersModalBoxesInstallsTheMouseAndResetsDeviceGlobals)
{
    // A value other than 0 tells restoring from mere clearing: the harness starts at 0, the test
    // leaves 5, and 77 must come back.
    g_CommandSequence = 77;
    {
        MainWindowHarness harness;
        EXPECT_EQ(g_CommandSequence, 0);
        g_CommandSequence = 5;

        // Without a set answer the box returns 1, which is IDOK; SetModalAnswer changes the later
        // ones.
        EXPECT_EQ(ShowPlainMessageBox(nullptr, L"text", L"caption", MB_OKCANCEL), 1);
        harness.SetModalAnswer(IDCANCEL);
        EXPECT_EQ(ShowPlainMessageBox(nullptr, L"second", L"caption", MB_OKCANCEL), IDCANCEL);
        const auto boxes = harness.ModalBoxes();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1].message, L"second");
        // Plain message boxes are recorded with layout -1.
        EXPECT_EQ(boxes[1].layout, -1);

        EXPECT_TRUE(HidBackend().PresentInterfaces().empty());
        harness.Plug(MainWindowHarness::Link::Wired);
        // One wired device shows up as two interfaces.
        EXPECT_EQ(HidBackend().PresentInterfaces().size(), 2u);
    }
    EXPECT_EQ(g_CommandSequence, 77);
    // No value means that the hook went away with the harness.
    EXPECT_FALSE(AnswerModalBoxByHook(ModalBoxRequest{}).has_value());
    g_CommandSequence = 0;
}
