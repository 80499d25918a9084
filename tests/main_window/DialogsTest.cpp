// The dialogs the main window opens (settings window, close dialog, version
// window), their messages back, and start with Windows at start-up. Modal
// dialogs run through the modal hook: the test drives the open dialog there.
#include "MainWindowFixture.h"

#include "shell/AutoStart.h"
#include "shell/CloseWnd.h"
#include "shell/SettingWnd.h"
#include "shell/SoftVersion.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

namespace main_window_test {
namespace {

// The Run value's text, or nothing when it does not exist (the real registry).
std::optional<std::wstring> RunValue(const wchar_t* name)
{
    wchar_t text[1024] = {};
    DWORD bytes = sizeof text;
    if (RegGetValueW(HKEY_CURRENT_USER, kRunKeyPath, name, RRF_RT_REG_SZ, nullptr, text, &bytes) != ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(text);
}

std::wstring Executable()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

class DialogsTest : public MainWindowTest {
protected:
    using DialogScript = std::function<int(HWND dialog)>;

    void TearDown() override
    {
        SetModalBoxHook(nullptr);
        MainWindowTest::TearDown();
    }

    // Every modal dialog runs `script` on its open window instead of a modal
    // loop; the dialogs' titles are kept in order.
    void OnDialog(DialogScript script)
    {
        SetModalBoxHook([this, script](const ModalBoxRequest& request) {
            if (request.layout != kDialogLayout)
                return 0;
            dialogTitles.push_back(request.title);
            return script(request.window);
        });
    }

    std::string SetIniBytes()
    {
        std::ifstream file(std::filesystem::path(harness.ResourceFolder() + L"Set.ini"), std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }

    bool Selected(CPaintManagerUI& pm, const wchar_t* name)
    {
        auto* option = dynamic_cast<COptionUI*>(pm.FindControl(name));
        return option && option->IsSelected();
    }

    // The kept no-device box goes, so that a new one shows a fresh refresh.
    void DropHeldBox()
    {
        if (CMsgWnd* box = HeldBox())
            DestroyWindow(box->GetHWND());
        ASSERT_TRUE(UITestDriver::PumpUntil([this] { return HeldBox() == nullptr; }));
    }

    std::vector<std::wstring> dialogTitles;
};

// Each dialog opens over the main window from its button's method and runs
// through the modal hook; none is left behind.
TEST_F(DialogsTest, EachDialogOpensWithoutBlockingAndGoes)
{
    Open();
    struct Case {
        void (CQENMainWnd::*open)();
        const wchar_t* title;
        const wchar_t* windowClass;
        bool masked;
    } cases[] = {
        {&CQENMainWnd::OpenSettingWindow, L"setting", L"setting", true},
        {&CQENMainWnd::OnCloseButtonClick, L"CloseWnd", L"CloseWnd", true},
        {&CQENMainWnd::OpenVersionWindow, L"透明窗口演示", L"SoftVersion", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.windowClass);
        dialogTitles.clear();
        HWND seen = nullptr;
        bool maskShown = false;
        wchar_t windowClass[64] = {};
        OnDialog([&](HWND dialog) {
            seen = dialog;
            maskShown = Visible(L"tranWnd_setting");
            GetClassNameW(dialog, windowClass, 64);
            EXPECT_EQ(GetWindow(dialog, GW_OWNER), hwnd);
            return 0;
        });
        (wnd->*c.open)();
        Settle();
        ASSERT_EQ(dialogTitles, std::vector<std::wstring>{c.title});
        EXPECT_STREQ(windowClass, c.windowClass);
        EXPECT_FALSE(IsWindow(seen));
        EXPECT_EQ(maskShown, c.masked);
        EXPECT_FALSE(Visible(L"tranWnd_setting"));
        EXPECT_EQ(wnd->m_closeWnd, nullptr);
        EXPECT_EQ(wnd->m_settingWnd, nullptr);
        EXPECT_TRUE(IsWindowVisible(hwnd));
        EXPECT_EQ(exitRequests, 0);
    }
}

// With "Remind" 0 the close button acts at once by the stored choice.
TEST_F(DialogsTest, CloseButtonWithoutRemindHidesOrExits)
{
    struct Case {
        const wchar_t* option;
        bool hidden;
        int exits;
    } cases[] = {{L"0", true, 0}, {L"1", false, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "CloseOption " << c.option);
        SetSetting(L"CloseConfig", L"Remind", L"0");
        SetSetting(L"CloseConfig", L"CloseOption", c.option);
        Open();
        exitRequests = 0;
        dialogTitles.clear();
        OnDialog([](HWND) { return 0; });
        wnd->OnCloseButtonClick();
        Settle();
        EXPECT_TRUE(dialogTitles.empty());
        EXPECT_EQ(HeldBox(), nullptr);  // the no-device box went first
        EXPECT_EQ(IsWindowVisible(hwnd) == FALSE, c.hidden);
        EXPECT_EQ(wnd->m_hidden, c.hidden ? 1 : 0);
        EXPECT_EQ(exitRequests, c.exits);
        Close();
    }
}

// "OK" with "do not remind me again" stores both halves and acts; the next
// close acts at once.
TEST_F(DialogsTest, RememberedChoiceIsWrittenAndActedOn)
{
    struct Case {
        const wchar_t* choice;
        const wchar_t* storedOption;
        bool hidden;
        int exits;
    } cases[] = {{L"Exit", L"1", false, 1}, {L"Minimize", L"0", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.choice);
        SetSetting(L"CloseConfig", L"Remind", L"1");
        SetSetting(L"CloseConfig", L"CloseOption", std::wstring(c.storedOption) == L"1" ? L"0" : L"1");
        Open();
        exitRequests = 0;
        dialogTitles.clear();
        CCloseWnd* open = nullptr;
        OnDialog([&](HWND dialog) {
            open = CCloseWnd::FromHandle(dialog);
            EXPECT_NE(open, nullptr);
            EXPECT_EQ(wnd->m_closeWnd, open);
            UITestDriver ui(open->m_pm);
            ui.Click(c.choice);
            ui.Click(L"NotRemindAgain");
            ui.Click(L"OkButton");
            return 1;
        });
        wnd->OnCloseButtonClick();
        Settle();
        EXPECT_EQ(Setting(L"CloseConfig", L"CloseOption"), c.storedOption);
        EXPECT_EQ(Setting(L"CloseConfig", L"Remind"), L"0");
        EXPECT_EQ(IsWindowVisible(hwnd) == FALSE, c.hidden);
        EXPECT_EQ(exitRequests, c.exits);
        EXPECT_EQ(wnd->m_closeWnd, nullptr);
        EXPECT_FALSE(CCloseWnd::IsAlive(open));
        EXPECT_FALSE(Visible(L"tranWnd_setting"));

        wnd->ShowWindow(true, false);
        wnd->OnCloseButtonClick();  // no dialog this time
        Settle();
        EXPECT_EQ(dialogTitles.size(), 1u);
        EXPECT_EQ(exitRequests, c.exits * 2);
        Close();
    }
}

// Cancel, the dialog's close button, Alt+F4 and a dialog closed by the hook
// store nothing: res\Set.ini stays byte for byte as it was.
TEST_F(DialogsTest, EveryOtherWayOutOfTheCloseDialogStoresNothing)
{
    SetSetting(L"CloseConfig", L"CloseOption", L"1");
    SetSetting(L"CloseConfig", L"Remind", L"1");
    Open();
    const std::function<void(CCloseWnd&)> ways[] = {
        [](CCloseWnd& d) { UITestDriver(d.m_pm).Click(L"CancelButton"); },
        [](CCloseWnd& d) { UITestDriver(d.m_pm).Click(L"btn_close"); },
        [](CCloseWnd& d) { SendMessageW(d.GetHWND(), WM_SYSCOMMAND, SC_CLOSE, 0); },
        [](CCloseWnd&) {},
    };
    const std::string before = SetIniBytes();
    for (size_t i = 0; i < std::size(ways); ++i) {
        SCOPED_TRACE(i);
        OnDialog([&](HWND dialog) {
            CCloseWnd* open = CCloseWnd::FromHandle(dialog);
            EXPECT_NE(open, nullptr);
            UITestDriver(open->m_pm).Click(L"Minimize");
            UITestDriver(open->m_pm).Click(L"NotRemindAgain");
            ways[i](*open);
            return 0;
        });
        wnd->OnCloseButtonClick();
        Settle();
        EXPECT_EQ(SetIniBytes(), before);
        EXPECT_EQ(wnd->m_closeOption, 1);
        EXPECT_EQ(wnd->m_remind, 1);
        EXPECT_EQ(wnd->m_closeWnd, nullptr);
        EXPECT_FALSE(Visible(L"tranWnd_setting"));
        EXPECT_TRUE(IsWindowVisible(hwnd));
        EXPECT_EQ(exitRequests, 0);
    }
    EXPECT_EQ(dialogTitles.size(), std::size(ways));
}

// The word that a dialog closed names it: a late word of another dialog
// leaves the open one and its mask alone.
TEST_F(DialogsTest, LateCloseWordOfAnotherDialogIsIgnored)
{
    SetSetting(L"CloseConfig", L"Remind", L"1");
    Open();
    OnDialog([&](HWND dialog) {
        CCloseWnd* open = CCloseWnd::FromHandle(dialog);
        int other = 0;
        SendMessageW(hwnd, WM_CloseWndClosed, reinterpret_cast<WPARAM>(&other), 0);
        EXPECT_EQ(wnd->m_closeWnd, open);
        EXPECT_TRUE(CCloseWnd::IsAlive(open));
        EXPECT_TRUE(Visible(L"tranWnd_setting"));
        return 0;
    });
    wnd->OnCloseButtonClick();
    Settle();
    EXPECT_EQ(wnd->m_closeWnd, nullptr);
    EXPECT_FALSE(Visible(L"tranWnd_setting"));
}

// The settings window gets the close choice and the texts; its changes of the
// close choice reach the main window and the file; however it closes, the
// main window destroys it, takes the texts back, drops the mask and shows
// the connection anew.
TEST_F(DialogsTest, SettingWindowReportsBackAndClosingRestoresTheMainWindow)
{
    SetSetting(L"CloseConfig", L"CloseOption", L"0");
    SetSetting(L"CloseConfig", L"Remind", L"1");
    Open();
    const std::function<void(HWND)> ways[] = {
        [this](HWND dialog) {
            UITestDriver(Setting::FromHandle(dialog)->m_pm).Click(L"btn_close");
            // The main window destroys it on the posted word.
            EXPECT_TRUE(UITestDriver::PumpUntil([dialog] { return !IsWindow(dialog); }));
        },
        [](HWND dialog) { SendMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0); },
    };
    for (size_t i = 0; i < std::size(ways); ++i) {
        SCOPED_TRACE(i);
        DropHeldBox();
        const int choice = static_cast<int>(i % 2 == 0);
        OnDialog([&](HWND dialog) {
            auto* setting = Setting::FromHandle(dialog);
            EXPECT_NE(setting, nullptr);
            if (!setting)
                return 0;
            EXPECT_TRUE(UITestDriver::PumpUntil([setting] { return setting->m_mainWnd != nullptr; }));  // opened
            EXPECT_EQ(wnd->m_settingWnd, dialog);
            EXPECT_TRUE(Visible(L"tranWnd_setting"));
            EXPECT_EQ(CResourceManager::GetInstance()->GetTextQueryInterface(), setting);
            EXPECT_EQ(setting->m_closeChoice, 1 - choice);
            EXPECT_EQ(setting->m_remind, 1);
            {
                UITestDriver ui(setting->m_pm);
                ui.Click(choice ? L"Exit" : L"Minimize");
                ui.Click(L"RemindAgain");
            }
            ways[i](dialog);
            return 0;
        });
        wnd->OpenSettingWindow();
        ASSERT_TRUE(UITestDriver::PumpUntil([this] { return HeldBox() != nullptr; }));  // refreshed
        EXPECT_EQ(wnd->m_settingWnd, nullptr);
        EXPECT_FALSE(Visible(L"tranWnd_setting"));
        EXPECT_EQ(CResourceManager::GetInstance()->GetTextQueryInterface(), &wnd->m_language);
        EXPECT_EQ(wnd->m_closeOption, choice);
        EXPECT_EQ(wnd->m_remind, 0);
        EXPECT_EQ(Setting(L"CloseConfig", L"CloseOption"), std::to_wstring(choice));
        EXPECT_EQ(Setting(L"CloseConfig", L"Remind"), L"0");
        SetSetting(L"CloseConfig", L"Remind", L"1");
        wnd->m_remind = 1;
    }
}

// Whether `upper` lies above `lower` in the z-order.
bool DirectlyAbove(HWND upper, HWND lower)
{
    for (HWND w = GetWindow(upper, GW_HWNDNEXT); w; w = GetWindow(w, GW_HWNDNEXT))
        if (w == lower)
            return true;
    return false;
}

// The order settles once the window thread has taken its messages (a loaded
// desktop hands the windows' new places back later).
bool Above(HWND upper, HWND lower)
{
    const bool ok = UITestDriver::PumpUntil([&] { return DirectlyAbove(upper, lower); }, 2000);
    if (!ok)
        ADD_FAILURE() << "upper " << upper << ", lower " << lower << "\n" << WindowOrder();
    return ok;
}

// After a language and a skin change the settings window still closes by its
// own button.
TEST_F(DialogsTest, SettingWindowClosesByItsButtonAfterTheChanges)
{
    mouse.Plug(SimulatedMouse::Link::Wired, WiredDesc());
    Open();
    UserInput& user = harness.Input();
    OnDialog([&](HWND dialog) {
        auto* setting = Setting::FromHandle(dialog);
        if (!setting)
            return 0;
        EXPECT_TRUE(UITestDriver::PumpUntil([setting] { return setting->m_mainWnd != nullptr; }));
        auto* languages = dynamic_cast<CComboUI*>(setting->m_pm.FindControl(L"btn_language"));
        EXPECT_TRUE(user.Click(UserInput::At(languages)));
        EXPECT_TRUE(user.Click(UserInput::At(setting->m_pm, L"lan_de")));
        EXPECT_TRUE(driver->Click(L"ChangeSkin"));
        EXPECT_TRUE(user.Click(UserInput::At(setting->m_pm, L"btn_close")));
        EXPECT_TRUE(UITestDriver::PumpUntil([dialog] { return !IsWindow(dialog); }));
        return 0;
    });
    ASSERT_TRUE(user.Click(UserInput::At(wnd->m_pm, L"btn_set")));
}

// The settings window stays above the main window through a language change
// chosen in its list, a skin change and a repaint under it, so that the user
// keeps reaching it and never faces the masked main window alone.
TEST_F(DialogsTest, SettingWindowStaysAboveTheMainWindow)
{
    mouse.Plug(SimulatedMouse::Link::Wired, WiredDesc());  // no device box in the way
    Open();
    UserInput& user = harness.Input();
    int german = -1;
    ASSERT_TRUE(LanguageCodeToIndex(L"lan_de", german));
    OnDialog([&](HWND dialog) {
        auto* setting = Setting::FromHandle(dialog);
        EXPECT_NE(setting, nullptr);
        if (!setting)
            return 0;
        EXPECT_TRUE(UITestDriver::PumpUntil([setting] { return setting->m_mainWnd != nullptr; }));
        // Held as the window's modal loop holds it (the hook answers in its place).
        EnableWindow(hwnd, FALSE);
        CPaintManagerUI& pm = setting->m_pm;
        EXPECT_TRUE(Above(dialog, hwnd)) << "opened";
        auto* languages = dynamic_cast<CComboUI*>(pm.FindControl(L"btn_language"));
        EXPECT_TRUE(user.Click(UserInput::At(languages)));
        EXPECT_TRUE(languages && languages->IsDropOpen()) << "the click opens the list";
        EXPECT_TRUE(user.Click(UserInput::At(pm, L"lan_de")));
        EXPECT_EQ(wnd->m_language.m_curLangIndex, german);
        EXPECT_TRUE(Above(dialog, hwnd)) << "after the language change";
        EXPECT_TRUE(driver->Click(L"ChangeSkin"));
        EXPECT_TRUE(Above(dialog, hwnd)) << "after the skin change";
        RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        EXPECT_TRUE(Above(dialog, hwnd)) << "after the main window came to the top";
        EnableWindow(hwnd, TRUE);
        // Closing it with its own button after these changes is checked on its
        // own (SettingWindowClosesByItsButtonAfterTheChanges).
        return 0;
    });
    ASSERT_TRUE(user.Click(UserInput::At(wnd->m_pm, L"btn_set")));
    EXPECT_EQ(dialogTitles, std::vector<std::wstring>{L"setting"});
    EXPECT_FALSE(Visible(L"tranWnd_setting"));
}

// A device that goes while the settings window is open takes the window with it.
TEST_F(DialogsTest, OfflineRefreshClosesTheSettingWindow)
{
    Open();
    HWND seen = nullptr;
    OnDialog([&](HWND dialog) {
        seen = dialog;
        wnd->RefreshConnectState(0);  // no device: offline
        EXPECT_FALSE(IsWindow(dialog));
        return 0;
    });
    wnd->OpenSettingWindow();
    Settle();
    EXPECT_NE(seen, nullptr);
    EXPECT_EQ(wnd->m_settingWnd, nullptr);
    EXPECT_NE(HeldBox(), nullptr);
    EXPECT_EQ(CResourceManager::GetInstance()->GetTextQueryInterface(), &wnd->m_language);
}

// "windowinit" writes or removes the Run value named by SoftName as the
// settings file says (the real registry under Wine).
TEST_F(DialogsTest, StartWithWindowsIsAppliedAtStartUp)
{
    constexpr wchar_t kName[] = L"MouseConfiguratorStartUpTest";
    const std::wstring quoted = L"\"" + Executable() + L"\"";
    struct Case {
        const wchar_t* open;
        const wchar_t* hide;
        std::optional<std::wstring> value;
    } cases[] = {
        {L"1", L"0", quoted},
        {L"1", L"1", quoted + L" -silent"},
        {L"0", L"1", std::nullopt},
    };
    SetSetting(L"Set", L"SoftName", kName);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.open << c.hide);
        SetAutoStartValue(true, kName, false);  // an earlier run's value
        SetSetting(L"Set", L"AutomaticallyOpenEn", c.open);
        SetSetting(L"Set", L"AutomaticallyHideEn", c.hide);
        Open();
        EXPECT_EQ(RunValue(kName), c.value);
        Close();
    }
    SetAutoStartValue(false, kName, false);

    // Without a value name nothing is written, not even the key's default value.
    SetSetting(L"Set", L"SoftName", L"");
    SetSetting(L"Set", L"AutomaticallyOpenEn", L"1");
    Open();
    EXPECT_EQ(RunValue(nullptr), std::nullopt);
}

}  // namespace
}  // namespace main_window_test

namespace main_window_test {
namespace {

// Without a device table no device folder is ever chosen: closing to the
// notification area, reloading and saving the device write nothing (an empty
// folder would put "\Config\..." at the drive's root).
TEST_F(DialogsTest, NothingIsSavedWithoutADeviceFolder)
{
    std::filesystem::remove(harness.ResourceFolder() + L"Home\\Icons\\Ndevice.zip");
    const std::filesystem::path root = std::filesystem::current_path().root_path() / L"Config";
    const std::filesystem::path files[] = {root / L"MouseConfig.json", root / L"DeviceFeature.ini"};
    for (const auto& file : files)
        ASSERT_FALSE(std::filesystem::exists(file)) << file;  // left by someone else: nothing to learn here
    // With the folder there, a write to it would succeed and show.
    std::error_code error;
    const bool made = std::filesystem::create_directory(root, error);
    struct RemoveAfter {
        std::filesystem::path folder;
        bool made;
        ~RemoveAfter()
        {
            std::error_code ignored;
            if (made)
                std::filesystem::remove_all(folder, ignored);
        }
    } removeAfter{root, made};
    if (!std::filesystem::is_directory(root))
        GTEST_SKIP() << "cannot make " << root;
    SetSetting(L"CloseConfig", L"Remind", L"0");
    SetSetting(L"CloseConfig", L"CloseOption", L"0");
    Open();
    SendMessageW(hwnd, WM_DeviceConfig, 1, 1);  // reload the device
    SendMessageW(hwnd, WM_DeviceConfig, 1, 2);  // save configuration and macros
    wnd->OnCloseButtonClick();                  // hides and saves
    Settle();
    EXPECT_FALSE(IsWindowVisible(hwnd));
    for (const auto& file : files)
        EXPECT_FALSE(std::filesystem::exists(file)) << file;
}

}  // namespace
}  // namespace main_window_test
