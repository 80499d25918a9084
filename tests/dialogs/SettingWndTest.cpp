// The settings window: what it shows, writes and tells its owner.
#include "shell/SettingWnd.h"

#include "shell/AutoStart.h"
#include "shell/ModalBoxHook.h"
#include "shell/MsgWnd.h"
#include "shell/SettingsFile.h"
#include "shell/ShellOpen.h"
#include "support/DiskRoomGuard.h"
#include "base/WindowMessages.h"

#include "device/DeviceCommands.h"
#include "device/HidMailbox.h"

#include "RecordingOwner.h"
#include "support/TempFolder.h"
#include "support/PumpMessages.h"

#include "ui/UITestDriver.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using Message = RecordingOwner::Message;

// The same name as SoftName in kSettings, so the tests read and clear the registry value that the
// window writes.
constexpr wchar_t kRunName[] = L"MouseConfiguratorSettingTest";

// The values are picked to be told apart: SleepTime lies above its slider's maximum of 60, and the
// links are an upper-case scheme, a program name and a plain http address.
const char kSettings[] =
    "[Set]\r\nLanguage=4\r\nAutomaticallyOpenEn=0\r\nAutomaticallyHideEn=0\r\nSoftName=MouseConfiguratorSettingTest\r\n"
    "DpiPopEn=1\r\nOverallLightControlEn=1\r\nSavePowerSelect=1\r\nSleepTime=75\r\nPDTime=30\r\n"
    "StraightLineCorrectEn=1\r\nRippleCtrlEn=1\r\nLODHeight=1\r\n"
    "link_website=HTTPS://www.example.com/\r\nlink_manual=calc.exe\r\nlink_plain=http://example.com/help\r\n"
    "[CloseConfig]\r\nCloseOption=1\r\nRemind=1\r\n";

// Gives nullopt when the value cannot be read as a string, so a missing entry differs from an
// empty one.
std::optional<std::wstring> RunValue()
{
    wchar_t text[1024] = {};
    DWORD bytes = sizeof text;
    if (RegGetValueW(HKEY_CURRENT_USER, kRunKeyPath, kRunName, RRF_RT_REG_SZ, nullptr, text, &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(text);
}

class SettingWndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CPaintManagerUI::SetResourcePath((CPaintManagerUI::GetInstancePath() + L"res\\skin\\dark").GetData());
        SetModalBoxHook(nullptr);
        iniPath = folder.Write(L"Set.ini", kSettings);
        // Removes a value that an earlier, interrupted run may have left in the user's registry.
        SetAutoStartValue(false, kRunName, false);
        // The header is zeroed and the count set to 42, so a test can see whether opening the
        // window wrote a command and which count it shows.
        g_HidMailbox.command = 0;
        g_HidMailbox.subCommand = 0;
        g_HidMailbox.chargeCount = 42;
    }
    void TearDown() override
    {
        SetShellOpenHandler(nullptr);
        SetModalBoxHook(nullptr);
        // The lookup goes by handle because a test may have closed the window already. It then
        // finds nothing and there is nothing to destroy.
        if (Setting* open = Setting::FromHandle(hwnd))
            DestroyWindow(open->GetHWND());
        // The window may still write or ask for texts while it closes, so the registry value and
        // the text interface are reset only after this wait.
        PumpMessagesUntil([&] { return Setting::FromHandle(hwnd) == nullptr; }, std::chrono::milliseconds(2000));
        SetAutoStartValue(false, kRunName, false);
        CResourceManager::GetInstance()->SetTextQueryInterface(nullptr);
    }

    // Opens a settings window for a chip and lets it load.
    Setting* Open(int chip = 4)
    {
        auto* setting = new Setting();
        // Everything is set before Make, so the window loads from the temporary file and with the
        // chip under test.
        setting->m_setIniPath = iniPath;
        setting->m_chip = chip;
        setting->m_closeChoice = 1;
        // The file has Remind=1, so the unselected RemindAgain in the first test shows that the
        // box follows this field and not the file.
        setting->m_remind = 0;
        setting->m_texts = {{L"Set_Title", L"Settings"}, {L"Set_SleepTime", L"Sleep time"}};
        // Both callbacks read the fixture's flags when they are called, so a test can change the
        // answer while the window is open.
        setting->m_pageBusy = [this] { return pageBusy; };
        setting->m_pageProfilePending = [this] { return profilePending; };
        if (!Setting::Make(setting, owner.hwnd))
            return nullptr;
        // Kept so that later checks can ask whether the window still exists without touching a
        // pointer that may be gone.
        hwnd = setting->GetHWND();
        PumpMessagesUntil([&] { return !setting->m_setIniPath.empty() && setting->m_mainWnd != nullptr; });
        return setting;
    }
    // Shows a page of the window as its tab button does.
    void ShowPage(Setting* s, const wchar_t* tab) { ASSERT_TRUE(UITestDriver(s->m_pm).Click(tab)) << tab; }
    std::wstring Text(Setting* s, const wchar_t* name) { return s->m_pm.FindControl(name)->GetText().str(); }
    // The named control must exist and be an option, since neither the lookup nor the cast is
    // checked.
    bool Selected(Setting* s, const wchar_t* name)
    {
        return dynamic_cast<COptionUI*>(s->m_pm.FindControl(name))->IsSelected();
    }
    bool Visible(Setting* s, const wchar_t* name) { return s->m_pm.FindControl(name)->IsVisible(); }
    int Value(Setting* s, const wchar_t* name) { return dynamic_cast<CSliderUI*>(s->m_pm.FindControl(name))->GetValue(); }
    // Opens the file anew on each call, so the result is what has been written so far and not a
    // cached value. It covers the [Set] section only.
    int Stored(const wchar_t* key) { return SettingsFile(iniPath).ReadInt(L"Set", key); }

    TempFolder folder;
    std::wstring iniPath;
    RecordingOwner owner;
    HWND hwnd = nullptr;
    bool pageBusy = false;
    bool profilePending = false;
};

}  // namespace

TEST_F(SettingWndTest, ShowsTheStoredSettings)
{
    Setting* s = Open();
    ASSERT_NE(s, nullptr);
    auto* languages = dynamic_cast<CComboUI*>(s->m_pm.FindControl(L"btn_language"));
    EXPECT_EQ(languages->GetCount(), 29);
    EXPECT_EQ(languages->GetItemAt(languages->GetCurSel())->GetName(), L"lan_de");
    EXPECT_FALSE(Selected(s, L"opt_automaticallyOpen"));
    // Starting hidden cannot be chosen while automatic start is off.
    EXPECT_FALSE(s->m_pm.FindControl(L"opt_automaticallyHide")->IsEnabled());
    EXPECT_TRUE(Selected(s, L"opt_dpipopck"));
    EXPECT_TRUE(Selected(s, L"intell_save_power"));
    EXPECT_EQ(Value(s, L"Slider_Sleep_Time"), 60);  // 75 in the file: the slider's range holds
    EXPECT_EQ(Text(s, L"Edit_Sleep_Time"), L"60");
    EXPECT_EQ(Text(s, L"Value_PD_Time"), L"30");
    EXPECT_TRUE(Selected(s, L"StraightLineCorrection"));
    EXPECT_TRUE(Selected(s, L"RippleControlEn"));
    // The stored value counts from zero: LODHeight=1 selects LODHeight2, and choosing LODHeight1
    // stores 0.
    EXPECT_TRUE(Selected(s, L"LODHeight2"));
    // This follows m_closeChoice, where 1 is Exit and 0 is Minimize.
    EXPECT_TRUE(Selected(s, L"Exit"));
    EXPECT_FALSE(Selected(s, L"Minimize"));
    EXPECT_FALSE(Selected(s, L"RemindAgain"));
    EXPECT_FALSE(Visible(s, L"setting_red_point"));
    EXPECT_EQ(Text(s, L"ChargeCntLabel"), L"42");
    // Opening the window leaves the request for the charge count in the mailbox header.
    EXPECT_EQ(g_HidMailbox.command, kCmdSettings);
    EXPECT_EQ(g_HidMailbox.subCommand, kSettingChargeCount);
    EXPECT_TRUE(owner.messages.empty());  // opening tells the owner nothing
    EXPECT_EQ(Stored(L"SleepTime"), 75);  // nor writes anything
    // The window's texts come from its own list.
    EXPECT_STREQ(CResourceManager::GetInstance()->GetText(L"set_title"), L"Settings");
}

TEST_F(SettingWndTest, LeavesTheMailboxHeaderAloneWhileAnApplyRuns)
{
    // Must be set before Open, because the mailbox header is written during loading. The count is
    // still shown, but command and subCommand keep the zeros from SetUp.
    pageBusy = true;
    Setting* s = Open();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Text(s, L"ChargeCntLabel"), L"42");
    EXPECT_EQ(g_HidMailbox.command, 0);
    EXPECT_EQ(g_HidMailbox.subCommand, 0);
}

TEST_F(SettingWndTest, ChipRowsAndLiftOffCaptions)
{
    struct Case {
        int chip;
        bool straight, ripple, liftOff;
        const wchar_t* low;
        const wchar_t* high;
    } cases[] = {
        {3, true, false, false, L"Set_LODLow", L"Set_LODHigh"},
        {6, true, true, true, L"1mm", L"2mm"},
        {7, true, true, true, L"2mm", L"3mm"},
        {8, true, true, false, L"Set_LODLow", L"Set_LODHigh"},
        {5, true, true, true, L"Set_LODLow", L"Set_LODHigh"},  // as the layout has them
    };
    // The chip is fixed before Make, so each case needs a window of its own.
    for (const Case& c : cases) {
        Setting* s = Open(c.chip);
        ASSERT_NE(s, nullptr);
        // The page is brought up first, so that the checks below tell about the rows and not about
        // a hidden page.
        ShowPage(s, L"opt_more");
        EXPECT_EQ(Visible(s, L"StraightLine_Ver"), c.straight) << c.chip;
        EXPECT_EQ(Visible(s, L"RippleCtrl_Ver"), c.ripple) << c.chip;
        EXPECT_EQ(Visible(s, L"LODHeight_Ver"), c.liftOff) << c.chip;
        EXPECT_EQ(Text(s, L"LODHeight1"), c.low) << c.chip;
        EXPECT_EQ(Text(s, L"LODHeight2"), c.high) << c.chip;
        DestroyWindow(s->GetHWND());
        // Open overwrites hwnd, so the old window has to be gone before the next case. Otherwise
        // the fixture would lose track of it.
        PumpMessagesUntil([&] { return Setting::FromHandle(hwnd) == nullptr; });
    }
}

TEST_F(SettingWndTest, TypedSleepTimesAreKeptInRange)
{
    Setting* s = Open();
    ASSERT_NE(s, nullptr);
    ShowPage(s, L"opt_more");
    UITestDriver driver(s->m_pm);
    struct Case {
        const wchar_t* typed;
        // The first two cases fall outside the range at either end: 0 becomes 1 and 75 becomes 60.
        // The last, 25, passes unchanged.
        int minutes;
    } cases[] = {{L"0", 1}, {L"75", 60}, {L"25", 25}};
    for (const Case& c : cases) {
        // Cleared for each case, so the comparison below proves that one commit sends exactly one
        // message.
        owner.messages.clear();
        ASSERT_TRUE(driver.CommitText(L"Edit_Sleep_Time", c.typed));
        const std::wstring shown = std::to_wstring(c.minutes);
        EXPECT_EQ(Text(s, L"Edit_Sleep_Time"), shown);
        EXPECT_EQ(Text(s, L"Value_Sleep_Time"), shown);
        EXPECT_EQ(Value(s, L"Slider_Sleep_Time"), c.minutes);
        EXPECT_EQ(Stored(L"SleepTime"), c.minutes);
        EXPECT_EQ(owner.messages, (std::vector<Message>{{WM_SleepTimeChanged, static_cast<WPARAM>(c.minutes), 0, {}}}));
    }
    owner.messages.clear();
    // Typing and then pressing Return takes another route to a commit than CommitText above. The
    // 500 is brought down before it is stored.
    ASSERT_TRUE(driver.TypeText(L"Edit_PD_Time", L"500"));
    ASSERT_TRUE(driver.PressReturn(L"Edit_PD_Time"));
    EXPECT_EQ(Stored(L"PDTime"), 120);  // the power-down slider's maximum
    EXPECT_EQ(owner.Count(WM_PDTimeChanged), 1u);
}

TEST_F(SettingWndTest, SliderWritesEveryMoveAndTellsOnlyOnRelease)
{
    Setting* s = Open();
    ASSERT_NE(s, nullptr);
    ShowPage(s, L"opt_more");
    UITestDriver driver(s->m_pm);
    // The last argument marks a move with the slider still held. The value is stored and shown at
    // once, but the owner hears nothing until the release with 21 below.
    ASSERT_TRUE(driver.SetSliderValue(L"Slider_Sleep_Time", 20, true));
    EXPECT_EQ(Stored(L"SleepTime"), 20);
    EXPECT_EQ(Text(s, L"Edit_Sleep_Time"), L"20");
    EXPECT_TRUE(owner.messages.empty());
    ASSERT_TRUE(driver.SetSliderValue(L"Slider_Sleep_Time", 21, false));
    EXPECT_EQ(owner.messages, (std::vector<Message>{{WM_SleepTimeChanged, 21, 0, {}}}));

    // Either flag alone is enough to hold back the message to the owner. The value is still
    // stored, so the choice is not lost.
    struct Hold {
        bool busy, pending;
    } holds[] = {{true, false}, {false, true}};
    for (const Hold& hold : holds) {
        owner.messages.clear();
        pageBusy = hold.busy;
        profilePending = hold.pending;
        ASSERT_TRUE(driver.SetSliderValue(L"Slider_PD_Time", 45, false));
        EXPECT_EQ(Stored(L"PDTime"), 45);
        EXPECT_TRUE(owner.messages.empty());
    }
}

TEST_F(SettingWndTest, AutomaticStartFollowsTheOptions)
{
    Setting* s = Open();
    ASSERT_NE(s, nullptr);
    UITestDriver driver(s->m_pm);
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    // The registered command has the path in quotes, so a folder name with spaces does not split
    // it.
    const std::wstring quoted = L"\"" + std::wstring(exe) + L"\"";

    ASSERT_TRUE(driver.Click(L"opt_automaticallyOpen"));
    EXPECT_EQ(RunValue(), quoted);
    EXPECT_EQ(Stored(L"AutomaticallyOpenEn"), 1);
    // Choosing to start hidden rewrites the same registry value, now with the switch added after
    // the closing quote.
    ASSERT_TRUE(driver.Click(L"opt_automaticallyHide"));
    EXPECT_EQ(RunValue(), quoted + L" -silent");
    EXPECT_EQ(Stored(L"AutomaticallyHideEn"), 1);

    ASSERT_TRUE(driver.Click(L"opt_automaticallyOpen"));  // off: starting hidden goes with it
    EXPECT_EQ(RunValue(), std::nullopt);
    EXPECT_FALSE(Selected(s, L"opt_automaticallyHide"));
    EXPECT_FALSE(s->m_pm.FindControl(L"opt_automaticallyHide")->IsEnabled());
    EXPECT_EQ(Stored(L"AutomaticallyOpenEn"), 0);
    EXPECT_EQ(Stored(L"AutomaticallyHideEn"), 0);

    ASSERT_TRUE(driver.Click(L"opt_automaticallyOpen"));
    EXPECT_EQ(RunValue(), quoted);  // no " -silent" until it is chosen again
}

TEST_F(SettingWndTest, ChoicesReachTheOwner)
{
    Setting* s = Open();
    ASSERT_NE(s, nullptr);
    UITestDriver driver(s->m_pm);

    ASSERT_TRUE(driver.Click(L"Minimize"));
    ShowPage(s, L"opt_more");
    ASSERT_TRUE(driver.Select(L"intell_save_power", false));
    ASSERT_TRUE(driver.Select(L"RippleControlEn", false));
    ASSERT_TRUE(driver.Click(L"LODHeight1"));
    // The order is that of the actions above, and there is one message for each. In
    // WM_SetCloseConfig a -1 leaves that half alone: here the close choice becomes 0 and the
    // reminder is untouched. WM_SensorOptionsChanged carries both switches, straight line still 1
    // and ripple now 0.
    const std::vector<Message> sent = {
        {WM_SetCloseConfig, 0, -1, {}},
        {WM_SavePowerChanged, 0, 0, {}},
        {WM_SensorOptionsChanged, 1, 0, {}},
        {WM_LODHeightChanged, 0, 0, {}},
    };
    EXPECT_EQ(owner.messages, sent);
    owner.messages.clear();
    ShowPage(s, L"opt_routine");
    ASSERT_TRUE(driver.Click(L"RemindAgain"));
    PumpMessagesUntil([&] { return !owner.messages.empty(); });  // the remind flag is posted
    // The reverse of the earlier close message: the close choice is -1, so Minimize stays
    // selected, and the reminder becomes 1.
    EXPECT_EQ(owner.messages, (std::vector<Message>{{WM_SetCloseConfig, static_cast<WPARAM>(-1), 1, {}}}));
    EXPECT_TRUE(Selected(s, L"Minimize"));
    EXPECT_FALSE(Selected(s, L"Exit"));
    EXPECT_EQ(Stored(L"SavePowerSelect"), 0);
    EXPECT_EQ(Stored(L"RippleCtrlEn"), 0);
    EXPECT_EQ(Stored(L"StraightLineCorrectEn"), 1);
    EXPECT_EQ(Stored(L"LODHeight"), 0);
    EXPECT_EQ(SettingsFile(iniPath).ReadInt(L"CloseConfig", L"CloseOption"), 1);  // the owner stores it
}

// A further option of the lift-off group keeps the value it had.
TEST_F(SettingWndTest, AThirdLiftOffChoiceKeepsTheValue)
{
    Setting* s = Open();
    ASSERT_NE(s, nullptr);
    ShowPage(s, L"opt_more");
    auto* row = dynamic_cast<CContainerUI*>(s->m_pm.FindControl(L"LODHeight_Ver"));
    auto* third = new COptionUI();
    third->SetName(L"LODHeight3");
    // Without a width of its own the new option might have no area for the driver to click.
    third->SetFixedWidth(60);
    // The row takes ownership of the option and deletes it along with its other children.
    row->Add(third);
    third->SetGroup(L"LODHeight");
    UITestDriver driver(s->m_pm);
    ASSERT_TRUE(driver.Click(L"LODHeight3"));
    // The file starts with LODHeight=1. The new option stands for neither height, so that 1 is
    // kept, yet the owner is still told.
    EXPECT_EQ(Stored(L"LODHeight"), 1);
    EXPECT_EQ(owner.messages, (std::vector<Message>{{WM_LODHeightChanged, 1, 0, {}}}));
}

TEST_F(SettingWndTest, OnlyTheLanguageListChangesTheLanguage)
{
    Setting* s = Open();
    ASSERT_NE(s, nullptr);
    UITestDriver driver(s->m_pm);
    ASSERT_TRUE(driver.SelectItem(L"btn_language", 1));
    ASSERT_EQ(owner.messages.size(), 1u);
    // wParam is a pointer whose value a test cannot know, so id and text are compared separately
    // instead of as a whole Message.
    EXPECT_EQ(owner.messages[0].id, WM_ChangeLanguage);
    EXPECT_EQ(owner.messages[0].text, L"lan_en");  // the code, readable while the message is handled

    owner.messages.clear();
    // Two selections that must be ignored: one sent by a control other than the language list, and
    // one with no sender at all.
    TNotifyUI foreign;
    foreign.sType = L"itemselect";
    foreign.pSender = s->m_pm.FindControl(L"opt_more");
    s->Notify(foreign);
    foreign.pSender = nullptr;
    s->Notify(foreign);
    EXPECT_TRUE(owner.messages.empty());
}

TEST_F(SettingWndTest, LinksOpenOnlyWebAddresses)
{
    std::vector<std::wstring> opened;
    // Takes the place of the real opening, so no browser starts. Returning true reports the
    // request as handled.
    SetShellOpenHandler([&](const ShellOpenRequest& request) {
        opened.push_back(request.target);
        return true;
    });
    Setting* s = Open();
    ASSERT_NE(s, nullptr);
    const wchar_t* links[] = {L"link_website", L"link_manual", L"link_plain", L"link_missing"};
    for (const wchar_t* link : links) {
        // The sender is a loose button that belongs to no window, which works because Notify goes
        // by its name.
        CButtonUI sender;
        sender.SetName(link);
        TNotifyUI click;
        click.sType = L"click";
        click.pSender = &sender;
        s->Notify(click);
    }
    // The scheme is matched without regard to case and the address is passed on as written. The
    // program name and the link with no entry in the file open nothing.
    EXPECT_EQ(opened, (std::vector<std::wstring>{L"HTTPS://www.example.com/", L"http://example.com/help"}));
}

// However the window goes, the owner hears it once and the texts are no
// longer asked of it.
TEST_F(SettingWndTest, EveryWayOutTellsTheOwnerOnce)
{
    // The ways are the close button with the owner destroying the window, the system close
    // command, and the update button on the about page.
    const std::function<void(Setting&)> ways[] = {
        [](Setting& s) {
            UITestDriver(s.m_pm).Click(L"btn_close");
            DestroyWindow(s.GetHWND());  // as the owner does on the message
        },
        [](Setting& s) { SendMessageW(s.GetHWND(), WM_SYSCOMMAND, SC_CLOSE, 0); },
        [](Setting& s) {
            UITestDriver driver(s.m_pm);
            driver.Click(L"opt_about");
            driver.Click(L"btn_update");
        },
    };
    for (const auto& way : ways) {
        owner.messages.clear();
        Setting* s = Open();
        ASSERT_NE(s, nullptr);
        way(*s);
        // Waits for both conditions, because the window's end and the message to the owner need
        // not come at the same moment.
        PumpMessagesUntil([&] { return Setting::FromHandle(hwnd) == nullptr && owner.Count(WM_SettingClosed) > 0; });
        EXPECT_EQ(Setting::FromHandle(hwnd), nullptr);
        EXPECT_EQ(owner.Count(WM_SettingClosed), 1u);
        // Were the interface still set here, later text lookups would go to a window that no
        // longer exists.
        EXPECT_EQ(CResourceManager::GetInstance()->GetTextQueryInterface(), nullptr);
    }
    // Messages are cleared at the start of each round, so what is left here comes from the last
    // way, the update button.
    EXPECT_EQ(owner.Count(WM_CheckUpdate), 1u);  // the update button asked first
}

TEST_F(SettingWndTest, ModalRunAnsweredByTheHook)
{
    // The hook answers in place of a user, so the modal run does not block the test. Its 0 is what
    // ShowModalDialog returns below.
    SetModalBoxHook([&](const ModalBoxRequest& request) {
        EXPECT_EQ(request.layout, kDialogLayout);
        EXPECT_EQ(request.title, L"setting");
        return 0;
    });
    auto* setting = new Setting();
    setting->m_setIniPath = iniPath;
    ASSERT_TRUE(Setting::Make(setting, owner.hwnd));
    hwnd = setting->GetHWND();
    // From here on only the handle is used, since the window goes away with the modal run and the
    // pointer may no longer be valid.
    EXPECT_EQ(ShowModalDialog(*setting), 0);
    PumpMessagesUntil([&] { return owner.Count(WM_SettingClosed) > 0; });
    EXPECT_EQ(Setting::FromHandle(hwnd), nullptr);
    EXPECT_EQ(owner.Count(WM_SettingClosed), 1u);
}

// A setting that cannot be written: the file stays as it was and the user is
// told, once until a write succeeds again.
TEST_F(SettingWndTest, AWriteThatFailsIsTold)
{
    Setting* s = Open();
    ASSERT_NE(s, nullptr);
    // Added after opening, which works because the list is searched when the failure is reported.
    s->m_texts.push_back({L"Set_SaveErr", L"Not saved"});
    UITestDriver driver(s->m_pm);
    ShowPage(s, L"opt_more");
    const std::string before = folder.Read("Set.ini");
    // The boxes of this process: other suites on the desktop have theirs.
    auto ownBoxes = [] {
        std::vector<CMsgWnd*> boxes;
        // FindWindowExW goes on from the box found last, so the loop visits each top-level window
        // of this class. A handle that FromHandle does not know is left out.
        for (HWND box = FindWindowW(L"MsgWnd", nullptr); box; box = FindWindowExW(nullptr, box, L"MsgWnd", nullptr))
            if (CMsgWnd* wnd = CMsgWnd::FromHandle(box))
                boxes.push_back(wnd);
        return boxes;
    };
    auto openBoxes = [&ownBoxes] {
        std::vector<std::wstring> texts;
        for (CMsgWnd* wnd : ownBoxes())
            texts.push_back(wnd->m_pm.FindControl(L"MessageText")->GetText().GetData());
        return texts;
    };
    {
        // Writes fail only inside this block, where the guard leaves no disk room. Two settings
        // are changed in it, yet a single box is expected below.
        DiskRoomGuard full(0);
        ASSERT_TRUE(driver.Select(L"intell_save_power", false));
        ASSERT_TRUE(driver.Select(L"RippleControlEn", false));
    }
    EXPECT_EQ(folder.Read("Set.ini"), before);
    EXPECT_EQ(openBoxes(), std::vector<std::wstring>{L"Not saved"});
    // ownBoxes returns a finished list, so destroying windows here does not upset the search
    // through them.
    for (CMsgWnd* wnd : ownBoxes())
        DestroyWindow(wnd->GetHWND());

    // With disk room again the same option is stored as usual, and no further box appears.
    ASSERT_TRUE(driver.Select(L"RippleControlEn", true));
    EXPECT_EQ(Stored(L"RippleCtrlEn"), 1);
    EXPECT_TRUE(openBoxes().empty());
}
