// Notifications and navigation of the main window: the skin change at run
// time, the page buttons, the buttons refused during a keys-only run, device
// buttons and the caption hit test.
#include "MainWindowFixture.h"

#include "base/IniFile.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <string>
#include <vector>

namespace main_window_test {
namespace {

using Link = SimulatedMouse::Link;

BOOL CALLBACK CollectWindow(HWND window, LPARAM list)
{
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

// The top-level windows of the test's thread.
std::vector<HWND> ThreadWindows()
{
    std::vector<HWND> windows;
    EnumThreadWindows(GetCurrentThreadId(), CollectWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

// The window as its paint manager draws it, one 0x00RRGGBB value per pixel.
std::vector<uint32_t> Pixels(CPaintManagerUI& pm)
{
    CControlUI* root = pm.GetRoot();
    const RECT rc = root->GetPos();
    HBITMAP bitmap = CRenderEngine::GenerateBitmap(&pm, root, rc);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = rc.right - rc.left;
    info.bmiHeader.biHeight = -(rc.bottom - rc.top);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<uint32_t> pixels(static_cast<size_t>(info.bmiHeader.biWidth) * (rc.bottom - rc.top));
    HDC dc = GetDC(nullptr);
    GetDIBits(dc, bitmap, 0, rc.bottom - rc.top, pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    DeleteObject(bitmap);
    for (uint32_t& p : pixels)
        p &= 0xFFFFFF;
    return pixels;
}

// Holds every animated image of the tree at its first frame, so that two
// pictures of a page do not differ by the moment they were taken.
void StopAnimations(CControlUI* c)
{
    if (auto* gif = static_cast<CGifAnimUI*>(c->GetInterface(L"GifAnim")))
        gif->StopGif();
    if (auto* items = static_cast<IContainerUI*>(c->GetInterface(L"IContainer")))
        for (int i = 0; i < items->GetCount(); ++i)
            StopAnimations(items->GetItemAt(i));
}

// Empty when the pictures are equal, else how many pixels differ and where.
std::string PixelDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width)
{
    if (a.size() != b.size())
        return "sizes differ";
    size_t count = 0;
    int left = width, top = INT_MAX, right = -1, bottom = -1;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i])
            continue;
        ++count;
        const int x = static_cast<int>(i % width), y = static_cast<int>(i / width);
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
    if (count == 0)
        return {};
    return std::to_string(count) + " pixels differ within " + std::to_string(left) + "," + std::to_string(top) +
           " - " + std::to_string(right) + "," + std::to_string(bottom);
}

class NavigationTest : public MainWindowTest {
protected:
    std::wstring FeatureIni() const
    {
        return harness.ResourceFolder() + L"MouseSkev\\MouseA\\Config\\DeviceFeature.ini";
    }
    std::wstring StoredSkin() const { return IniFile(FeatureIni()).Text(L"Config", L"ResPath"); }
    std::wstring SkinImage(const wchar_t* skin, const wchar_t* image) const
    {
        return std::wstring(L"./res/skin/") + skin + image;
    }
    // A click notification from a control of the window.
    void Click(const wchar_t* name)
    {
        CControlUI* control = Control(name);
        ASSERT_NE(control, nullptr) << name;
        TNotifyUI msg;
        msg.sType = L"click";
        msg.pSender = control;
        wnd->Notify(msg);
    }
    // A click from a control the layout does not have.
    void ClickFrom(const wchar_t* name)
    {
        CControlUI sender;
        sender.SetName(name);
        TNotifyUI msg;
        msg.sType = L"click";
        msg.pSender = &sender;
        wnd->Notify(msg);
    }
    std::filesystem::path MouseConfigFile() const
    {
        return std::filesystem::path(harness.ResourceFolder()) / L"MouseSkev" / L"MouseA" / L"Config" /
               L"MouseConfig.json";
    }
};

TEST_F(NavigationTest, SkinChangeGoesToTheOtherFolderAndBack)
{
    mouse.Plug(Link::Wired, WiredDesc());
    mouse.SetStatus(1, 0x80 | 76, 0);
    Open();
    ASSERT_EQ(wnd->m_deviceOnline, 1);
    CPopPush* firstNotice = wnd->m_popPush;
    const HWND firstNoticeWnd = firstNotice->GetHWND();
    auto* bar = static_cast<CProgressUI*>(Control(L"battery_progress"));
    const int level = bar->GetValue();
    const std::wstring levelText = Control(L"battery_Text")->GetText().str();
    const bool charging = Visible(L"in_charge");
    ASSERT_GT(level, 0);

    Click(L"ChangeSkin");
    EXPECT_EQ(g_ResPath, L"./res/skin/light");
    EXPECT_EQ(StoredSkin(), L"res/skin/light");
    EXPECT_EQ(Image(L"connect_state"), SkinImage(L"light", L"/Home/UsbConnect.png"));
    std::wstring resources = CPaintManagerUI::GetResourcePath().GetData();
    std::replace(resources.begin(), resources.end(), L'/', L'\\');
    EXPECT_TRUE(resources.ends_with(L"\\res\\skin\\light\\"));
    // The notice is made anew from the new folder; the old one is gone.
    EXPECT_FALSE(IsWindow(firstNoticeWnd));
    ASSERT_NE(wnd->m_popPush, nullptr);
    EXPECT_TRUE(IsWindow(wnd->m_popPush->GetHWND()));
    EXPECT_FALSE(IsWindowVisible(wnd->m_popPush->GetHWND()));
    EXPECT_EQ(wnd->m_mousePage.m_skinRoot, L"./res/skin/light");
    EXPECT_EQ(wnd->m_macroPage.m_resPath, L"./res/skin/light");
    EXPECT_EQ(wnd->m_skinChanged, 0);  // the device selection took it
    EXPECT_EQ(wnd->m_deviceOnline, 1);
    // What the status bar showed stays, in the colours of the new skin.
    EXPECT_EQ(bar->GetValue(), level);
    EXPECT_EQ(Control(L"battery_Text")->GetText().str(), levelText);
    EXPECT_EQ(Visible(L"in_charge"), charging);
    EXPECT_EQ(bar->GetForeColor(), Control(L"battery_progress2")->GetBkColor());
    EXPECT_FALSE(Visible(L"tranWnd"));

    Click(L"ChangeSkin");
    EXPECT_EQ(g_ResPath, L"./res/skin/dark");
    EXPECT_EQ(StoredSkin(), L"res/skin/dark");
    EXPECT_EQ(Image(L"connect_state"), SkinImage(L"dark", L"/Home/UsbConnect.png"));
}

// A skin changed at run time gives exactly the pages a start in that skin
// gives: the pages of the mouse and the macro page, pixel by pixel.
TEST_F(NavigationTest, RunTimeSkinChangeLooksLikeAStartInThatSkin)
{
    mouse.Plug(Link::Wired, WiredDesc());
    mouse.SetStatus(1, 0x80 | 76, 0);
    const wchar_t* const pages[] = {L"opt_MouseTab_Key", L"opt_MouseTab_Adv", L"opt_MouseTab_Light", L"btn_Mac",
                                    L"btn_Null", L"btn_MouseKey_Click1"};
    // A button's panel opened and left for another tab, as a user does.
    auto click = [&](const wchar_t* name) {
        EXPECT_TRUE(harness.Input().Click(UserInput::At(wnd->m_pm, name)))
            << std::string(name, name + wcslen(name));
    };
    auto visitPanel = [&] {
        click(L"btn_MouseKey_Click1");
        click(L"opt_MouseTab_Adv");
    };
    auto photograph = [&] {
        std::vector<std::vector<uint32_t>> shots;
        for (const wchar_t* page : pages) {
            click(page);
            Settle();
            StopAnimations(wnd->m_pm.GetRoot());
            shots.push_back(Pixels(wnd->m_pm));
        }
        return shots;
    };
    Open();
    visitPanel();
    click(L"ChangeSkin");
    Settle();
    ASSERT_EQ(g_ResPath, L"./res/skin/light");
    const auto changed = photograph();
    Close();

    CPaintManagerUI::SetResourcePath((harness.ResourceFolder() + L"skin\\light").c_str());
    Open();
    visitPanel();
    const auto started = photograph();
    const int width = wnd->m_pm.GetRoot()->GetPos().right - wnd->m_pm.GetRoot()->GetPos().left;
    for (size_t i = 0; i < std::size(pages); ++i)
        EXPECT_EQ(PixelDifference(changed[i], started[i], width), "") << "page " << i;
}

// The title bar's buttons tell what they do, and the status bar's connection
// and battery what they show, in the user's language when the pointer rests
// on them (with a mouse connected: without one the window lies under its mask
// and the connection box).
TEST_F(NavigationTest, TitleAndStatusBarTooltipsAreTheLanguagesTexts)
{
    mouse.Plug(Link::Wired, WiredDesc());
    SetSetting(L"Set", L"Language", L"4");  // German
    Open();
    auto tooltipOf = [this](const wchar_t* name) -> std::wstring {
        const RECT r = Control(name)->GetPos();
        EXPECT_TRUE(harness.Input().Move(UserInput::At(wnd->m_pm, name)));
        // What the system sends once the pointer has rested for the hover time.
        SendMessageW(hwnd, WM_MOUSEHOVER, 0, MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        HWND tip = nullptr;
        for (HWND w : ThreadWindows())
            if (wchar_t cls[64] = {}; GetClassNameW(w, cls, 64) && _wcsicmp(cls, TOOLTIPS_CLASSW) == 0 &&
                                      GetWindow(w, GW_OWNER) == hwnd)
                tip = w;
        if (!tip)
            return L"<no tooltip>";
        wchar_t text[256] = {};
        TOOLINFOW info = {};
        info.cbSize = sizeof(info);
        info.hwnd = hwnd;
        info.uId = reinterpret_cast<UINT_PTR>(hwnd);
        info.lpszText = text;
        SendMessageW(tip, TTM_GETTEXTW, std::size(text), reinterpret_cast<LPARAM>(&info));
        return text;
    };
    const std::wstring file = harness.ResourceFolder() + L"Language\\lan_de.ini";
    const std::pair<const wchar_t*, const wchar_t*> buttons[] = {
        {L"ChangeSkin", L"Btn_Skin"}, {L"btn_set", L"Btn_Setting"}, {L"btn_min", L"Btn_Minimize"},
        {L"btn_close", L"Btn_Close"}, {L"connect_state", L"Conn_Wired"}, {L"battery_layout", L"Conn_Battery"}};
    for (const auto& [name, id] : buttons) {
        wchar_t german[256] = {};
        GetPrivateProfileStringW(L"OthersUI", id, L"", german, 256, file.c_str());
        ASSERT_STRNE(german, L"") << id;
        EXPECT_EQ(tooltipOf(name), german) << id;
    }
}

// A target folder without the main layout would leave the program without a
// window on its next start: nothing changes and nothing is written.
TEST_F(NavigationTest, SkinChangeRefusesAFolderWithoutTheMainLayout)
{
    std::filesystem::create_directories(std::filesystem::path(harness.ResourceFolder()) / L"skin" / L"empty");
    const wchar_t* targets[] = {L"res/skin/empty", L"res/skin/missing", L""};
    Open();
    for (const wchar_t* target : targets) {
        SCOPED_TRACE(testing::Message() << "'" << std::string(target, target + wcslen(target)) << "'");
        wnd->m_preResPath2 = target;
        Click(L"ChangeSkin");
        EXPECT_EQ(g_ResPath, L"./res/skin/dark");
        EXPECT_EQ(StoredSkin(), L"res/skin/dark");
        EXPECT_EQ(Image(L"connect_state").rfind(L"./res/skin/dark/", 0), 0u);
    }
}

// While a keys-only run is under way, the settings, close and minimise
// buttons do nothing at all.
TEST_F(NavigationTest, ButtonsRefusedDuringAKeysOnlyRun)
{
    mouse.Plug(Link::Wired, WiredDesc());
    Open();
    SetSetting(L"CloseConfig", L"Remind", L"0");
    wnd->m_remind = 0;
    wnd->m_mousePage.m_keysOnly = 1;
    for (const wchar_t* name : {L"btn_min", L"btn_close", L"btn_set", L"BTN_SET"}) {
        SCOPED_TRACE(testing::Message() << std::wstring(name).size());
        ClickFrom(name);
        Settle();
        EXPECT_TRUE(IsWindowVisible(hwnd));
        EXPECT_FALSE(IsIconic(hwnd));
        EXPECT_EQ(wnd->m_hidden, 0);
        EXPECT_FALSE(Visible(L"tranWnd_setting"));
    }
    wnd->m_mousePage.m_keysOnly = 0;
    Click(L"btn_min");
    EXPECT_TRUE(IsIconic(hwnd));
    EXPECT_GT(wnd->m_windowRect.right, wnd->m_windowRect.left);
    ShowWindow(hwnd, SW_RESTORE);
    // Not asked, close choice 0: the close button hides to the tray.
    wnd->m_closeOption = 0;
    Click(L"btn_close");
    EXPECT_FALSE(IsWindowVisible(hwnd));
    EXPECT_EQ(wnd->m_hidden, 1);
    EXPECT_EQ(exitRequests, 0);
}

// The first macro-tab click never saves; leaving the mouse tab for the macro
// tab saves the configuration.
TEST_F(NavigationTest, PageButtonsSaveWhenLeavingTheMouseTab)
{
    mouse.Plug(Link::Wired, WiredDesc());
    Open();
    ASSERT_EQ(wnd->m_navName, L"NULL");
    std::filesystem::remove(MouseConfigFile());
    wnd->m_macroPage.m_bindingsDirty = 1;
    Click(L"btn_Mac");
    EXPECT_EQ(wnd->m_navName, L"btn_Mac");
    EXPECT_EQ(wnd->m_curDevType, 0);
    EXPECT_FALSE(std::filesystem::exists(MouseConfigFile()));
    EXPECT_EQ(wnd->m_macroPage.m_bindingsDirty, 1);

    g_DeviceWriteHandle = nullptr;
    Click(L"btn_Null");
    EXPECT_EQ(wnd->m_navName, L"btn_Null");
    EXPECT_EQ(wnd->m_curDevType, 1);
    EXPECT_EQ(g_DeviceWriteHandle, wnd->m_findDev.devices[0].writeHandle);

    Click(L"btn_Mac");
    EXPECT_TRUE(std::filesystem::exists(MouseConfigFile()));
    EXPECT_EQ(wnd->m_macroPage.m_bindingsDirty, 0);
    // The next notification is handled as the mouse's again.
    ClickFrom(L"nothing");
    EXPECT_EQ(wnd->m_curDevType, 1);
}

// A device button of a record that is not a mouse only takes its write handle.
TEST_F(NavigationTest, DeviceButtonsOfOtherDevicesOnlyTakeTheWriteHandle)
{
    mouse.Plug(Link::Wired, WiredDesc());
    Open();
    struct Case {
        int devType;
        bool selectsMouseTab;
    };
    for (const Case c : {Case{2, false}, Case{1, true}}) {
        SCOPED_TRACE(c.devType);
        DeviceRecord& record = wnd->m_findDev.devices[static_cast<size_t>(wnd->m_curDevIndex)];
        const int type = record.DevType;
        record.DevType = c.devType;
        wnd->m_navName = L"NULL";
        g_DeviceWriteHandle = nullptr;
        ClickFrom(L"home_btn_display_1");
        EXPECT_EQ(g_DeviceWriteHandle, record.writeHandle);
        EXPECT_EQ(wnd->m_navName, c.selectsMouseTab ? L"btn_Null" : L"NULL");
        record.DevType = type;
    }
}

// Every notification passes the page router first: on the macro tab the
// macro page takes it, on the mouse tab it does not.
TEST_F(NavigationTest, RouterHandsNotificationsToThePageOfTheTab)
{
    mouse.Plug(Link::Wired, WiredDesc());
    Open();
    const std::vector<MacroGroup>& groups = wnd->m_macroPage.m_store.m_groups;
    const size_t before = groups.size();
    ClickFrom(L"opt_Macro_AddMacGroup");
    EXPECT_EQ(groups.size(), before);

    auto* macroTab = dynamic_cast<COptionUI*>(Control(L"btn_Mac"));
    ASSERT_NE(macroTab, nullptr);
    macroTab->Selected(true, true);
    Settle();
    ClickFrom(L"opt_Macro_AddMacGroup");
    EXPECT_EQ(groups.size(), before + 1);
    // The mouse page's profile selector is the mouse page's on either tab.
    ClickFrom(L"btn_Mouse_SelProfile");
    EXPECT_EQ(groups.size(), before + 1);
}

TEST_F(NavigationTest, CaptionDragsOnlyOnStaticControls)
{
    mouse.Plug(Link::Wired, WiredDesc());  // no connection mask over the window
    Open();
    const RECT caption = wnd->m_pm.GetCaptionRect();
    ASSERT_GT(caption.bottom, 0);
    const RECT client = wnd->m_pm.GetRoot()->GetPos();
    auto hitTest = [this](POINT point) {
        ClientToScreen(hwnd, &point);
        bool handled = false;
        return wnd->OnNcHitTest(WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y), handled);
    };
    // Along a line of the caption and one below it: a static control drags
    // the window only inside the caption; any other control is the client's.
    int statics = 0, others = 0;
    for (const int y : {static_cast<int>(caption.bottom) / 2, static_cast<int>(caption.bottom) + 40}) {
        for (int x = 10; x < client.right - 10; x += 7) {
            const POINT p = {x, y};
            CControlUI* control = wnd->m_pm.FindControl(p);
            const bool isStatic = WindowImplBase::IsInStaticControl(control);
            const bool inCaption = y < caption.bottom;
            SCOPED_TRACE(testing::Message() << x << "," << y);
            EXPECT_EQ(hitTest(p) == HTCAPTION, isStatic && inCaption);
            if (inCaption)
                (isStatic ? statics : others) += 1;
        }
    }
    EXPECT_GT(statics, 0);
    EXPECT_GT(others, 0);  // the caption's buttons
}

}  // namespace
}  // namespace main_window_test
