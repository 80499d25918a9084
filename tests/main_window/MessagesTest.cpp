// The main window's custom messages: the table's handled rules, the tray and
// its menu, the silent start, masks, language and the apply progress.
#include "MainWindowFixture.h"
#include "shell/MsgWnd.h"

namespace main_window_test {
namespace {

using Link = SimulatedMouse::Link;

// The open tray menu window, or null.
CMenuWnd* OpenMenu()
{
    HWND menu = FindWindowW(L"MenuWnd", nullptr);
    auto* object = menu ? reinterpret_cast<CWindowWnd*>(GetWindowLongPtrW(menu, GWLP_USERDATA)) : nullptr;
    return dynamic_cast<CMenuWnd*>(object);
}

TEST_F(MainWindowTest, NumbersOutsideTheTableAreNotHandled)
{
    Open();
    for (UINT n : {1002u, 1006u, 1009u, 1012u, 1014u, 1019u, 1020u, 1022u, 1024u, 1025u, 1026u, 1028u, 1031u}) {
        SCOPED_TRACE(n);
        bool handled = true;
        wnd->HandleCustomMessage(WM_USER + n, 1, 1, handled);
        EXPECT_FALSE(handled);
    }
    // A menu click without an item is consumed and does nothing.
    bool handled = false;
    wnd->HandleCustomMessage(WM_MyMenuClick, 0, 0, handled);
    EXPECT_TRUE(handled);
    EXPECT_EQ(exitRequests, 0);
}

TEST_F(MainWindowTest, TrayMenuOpensOnceAndItsItemsAct)
{
    Open();
    ::SendMessageW(hwnd, WM_TrayIcon, 0, WM_RBUTTONUP);
    CMenuWnd* first = OpenMenu();
    ASSERT_NE(first, nullptr);
    HWND firstWnd = first->GetHWND();
    ::SendMessageW(hwnd, WM_TrayIcon, 0, WM_RBUTTONUP);  // the open menu goes, a new one comes
    Settle();
    EXPECT_FALSE(IsWindow(firstWnd));
    CMenuWnd* menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(CMenuWnd::IsAlive(menu));

    // "show" brings a hidden window back.
    wnd->ShowWindow(false, false);
    wnd->m_hidden = 1;
    {
        UITestDriver items(*menu->GetManager());
        ASSERT_TRUE(items.Click(L"show"));
    }
    ASSERT_TRUE(UITestDriver::PumpUntil([this] { return IsWindowVisible(hwnd) != FALSE; }));
    EXPECT_EQ(wnd->m_hidden, 0);

    // "exit" takes the one road out.
    ::SendMessageW(hwnd, WM_TrayIcon, 0, WM_RBUTTONUP);
    menu = OpenMenu();
    ASSERT_NE(menu, nullptr);
    {
        UITestDriver items(*menu->GetManager());
        ASSERT_TRUE(items.Click(L"exit"));
    }
    ASSERT_TRUE(UITestDriver::PumpUntil([this] { return exitRequests == 1; }));

    // A click message that no menu of ours issued reads nothing.
    MenuCmd forged = {};
    wcscpy(forged.szName, L"exit");
    ::SendMessageW(hwnd, WM_MyMenuClick, reinterpret_cast<WPARAM>(forged.szName), reinterpret_cast<LPARAM>(&forged));
    EXPECT_EQ(exitRequests, 1);
}

TEST_F(MainWindowTest, TrayDoubleClickRestoresAndRefreshes)
{
    mouse.Plug(Link::Wired, WiredDesc());
    Open();
    wnd->ShowWindow(false, false);
    wnd->m_hidden = 1;
    ::SendMessageW(hwnd, WM_TrayIcon, 0, WM_LBUTTONDBLCLK);
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_EQ(wnd->m_hidden, 0);
    EXPECT_EQ(wnd->m_deviceOnline, 1);
}

TEST_F(MainWindowTest, SilentStartHidesOnlyWhenAllAgree)
{
    struct Case {
        const wchar_t* open;
        const wchar_t* hide;
        const wchar_t* cmdLine;
        bool hidden;
    };
    const Case cases[] = {
        {L"1", L"1", L"-silent", true},
        {L"1", L"0", L"-silent", false},
        {L"0", L"1", L"-silent", false},
        {L"1", L"1", L"", false},
        {L"1", L"1", L"-silent -x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.open << c.hide);
        SetSetting(L"Set", L"AutomaticallyOpenEn", c.open);
        SetSetting(L"Set", L"AutomaticallyHideEn", c.hide);
        Open(c.cmdLine);
        EXPECT_EQ(IsWindowVisible(hwnd) == FALSE, c.hidden);
        // Hidden, the window knows it: a later connection change shows no box.
        EXPECT_EQ(wnd->m_hidden, c.hidden ? 1 : 0);
        if (c.hidden) {
            EXPECT_EQ(HeldBox(), nullptr);
        }
        Close();
    }
}

TEST_F(MainWindowTest, MasksAndApplyProgress)
{
    mouse.Plug(Link::Wired, WiredDesc());
    Open();
    Control(L"tranWnd_setting")->SetVisible(true);
    ::SendMessageW(hwnd, WM_ShowMask, 1, 0);
    EXPECT_TRUE(Visible(L"tranWnd"));
    EXPECT_FALSE(Visible(L"tranWnd_setting"));
    ::SendMessageW(hwnd, WM_ShowMask, 0, 0);
    EXPECT_FALSE(Visible(L"tranWnd"));

    struct Case {
        WPARAM show;
        LPARAM style;
        bool gif, bar, ring;
    };
    const Case cases[] = {
        {1, 0, true, true, false},
        {1, 1, true, false, true},
        {0, 0, false, false, false},
        {1, 0, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.show << "/" << c.style);
        ::SendMessageW(hwnd, WM_ApplyProgress, c.show, c.style);
        // Visible as set, whatever the parent shows.
        EXPECT_EQ(Control(L"gif_vertical")->IsVisible(), c.gif);
        EXPECT_EQ(Control(L"apply_progress")->IsVisible() && c.gif, c.bar);
        EXPECT_EQ(Control(L"ring")->IsVisible() && c.gif, c.ring);
        EXPECT_EQ(Control(L"text_apply")->IsVisible() && c.gif, c.ring);
    }
}

TEST_F(MainWindowTest, MessageBoxClosedToTheTray)
{
    Open();
    ASSERT_NE(HeldBox(), nullptr);
    HWND box = HeldBox()->GetHWND();
    ::SendMessageW(hwnd, WM_MsgWndClosed, 0, 0);
    EXPECT_EQ(HeldBox(), nullptr);
    EXPECT_EQ(wnd->m_hidden, 1);
    EXPECT_FALSE(IsWindowVisible(hwnd));
    Settle();
    EXPECT_FALSE(IsWindow(box));

    // While hidden a connection refresh shows no box.
    ::SendMessageW(hwnd, WM_RefreshConnectState, 0, 0);
    EXPECT_EQ(HeldBox(), nullptr);
}

TEST_F(MainWindowTest, LanguageChange)
{
    Open();
    ASSERT_NE(HeldBox(), nullptr);
    EXPECT_EQ(Setting(L"Set", L"Language"), L"1");

    // Unknown codes change nothing; codes are taken without regard to case.
    ::SendMessageW(hwnd, WM_ChangeLanguage, reinterpret_cast<WPARAM>(L"lan_xx"), 0);
    EXPECT_EQ(Setting(L"Set", L"Language"), L"1");
    ::SendMessageW(hwnd, WM_ChangeLanguage, reinterpret_cast<WPARAM>(L"LAN_DE"), 0);
    EXPECT_EQ(Setting(L"Set", L"Language"), L"4");
    EXPECT_EQ(wnd->m_language.m_curLangIndex, 4);
    // The kept box speaks the new language, by its kind.
    EXPECT_EQ(BoxText(L"MessageTitle"), L"Hinweis");
    EXPECT_NE(BoxText(L"MessageTextNoDevice").find(L"Maus"), std::wstring::npos);

    // A language code posted to the queue is dropped there: its address may
    // be anybody's.
    ::PostMessageW(hwnd, WM_ChangeLanguage, reinterpret_cast<WPARAM>(L"lan_en"), 0);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (!CPaintManagerUI::TranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    EXPECT_EQ(Setting(L"Set", L"Language"), L"4");
}

// A language that cannot be written to Set.ini (its temporary file cannot be
// made) is still shown, the file keeps the old one, and the user is told in
// the new language.
TEST_F(MainWindowTest, ALanguageThatCannotBeSavedIsTold)
{
    Open();
    const std::wstring blocker = harness.ResourceFolder() + L"Set.ini.tmp";
    ASSERT_TRUE(CreateDirectoryW(blocker.c_str(), nullptr));
    ::SendMessageW(hwnd, WM_ChangeLanguage, reinterpret_cast<WPARAM>(L"lan_de"), 0);
    RemoveDirectoryW(blocker.c_str());
    EXPECT_EQ(wnd->m_language.m_curLangIndex, 4);
    EXPECT_EQ(Setting(L"Set", L"Language"), L"1");
    std::vector<std::wstring> told;
    for (HWND box = FindWindowW(L"MsgWnd", nullptr); box; box = FindWindowExW(nullptr, box, L"MsgWnd", nullptr)) {
        CMsgWnd* msg = CMsgWnd::FromHandle(box);
        if (msg && msg != HeldBox())
            told.push_back(msg->m_pm.FindControl(L"MessageText")->GetText().GetData());
    }
    EXPECT_EQ(told, std::vector<std::wstring>{wnd->MouseText(L"SetSaveErr")});
    EXPECT_NE(told.front().find(L"Einstellungen"), std::wstring::npos) << "in the new language";
}

}  // namespace
}  // namespace main_window_test
