// Messages to the real main window that no other test sends it: moving the
// window, activation by a click, the pointer over the mouse picture, the data
// warning, a DPI value from the device, the save request of the device
// configuration, the sync request, and the key and lighting maps the readers
// rebuild.
#include "MainWindowFixture.h"

#include "base/IniFile.h"
#include "mouse/page/PageDecisions.h"

#include <atomic>
#include <fstream>
#include <thread>

namespace main_window_test {
namespace {

using Link = SimulatedMouse::Link;

struct ForeignTexts : IQueryControlText {
    LPCTSTR QueryControlText(LPCTSTR, LPCTSTR) override { return L"#foreign"; }
};

POINT Centre(const RECT& r)
{
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

struct OwnedSearch {
    HWND owner;
    const wchar_t* title;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectOwned(HWND w, LPARAM p)
{
    auto* s = reinterpret_cast<OwnedSearch*>(p);
    wchar_t text[64] = {};
    GetWindowTextW(w, text, 64);
    if (GetWindow(w, GW_OWNER) == s->owner && wcscmp(text, s->title) == 0)
        s->found.push_back(w);
    return TRUE;
}

// The windows this thread owns below `owner` with the title `title`.
std::vector<HWND> OwnedWindows(HWND owner, const wchar_t* title)
{
    OwnedSearch search{owner, title, {}};
    EnumThreadWindows(GetCurrentThreadId(), CollectOwned, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

class WindowMessagesTest : public MainWindowTest {
protected:
    void TearDown() override
    {
        if (CResourceManager::GetInstance()->GetTextQueryInterface() == &foreign)
            RestoreControlTexts();
        MainWindowTest::TearDown();
    }
    void OpenWired()
    {
        mouse.Plug(Link::Wired, WiredDesc());
        mouse.SetStatus(0, 80, 0);
        Open();
        ASSERT_TRUE(wnd->m_mousePage.WaitForApplyIdle(20000));
    }
    MouseConfig& Config() { return wnd->m_mousePage.m_config; }
    // The control texts as a foreign provider answers them.
    void ForeignControlTexts()
    {
        CResourceManager::GetInstance()->SetTextQueryInterface(&foreign);
        CResourceManager::GetInstance()->ReloadText();
    }
    std::wstring NavText() { return Control(L"btn_Null")->GetText().str(); }

    ForeignTexts foreign;
};

// Moving the main window takes the kept message box along, centred on it.
TEST_F(WindowMessagesTest, MovingTheWindowKeepsTheBoxCentred)
{
    mouse.Plug(Link::Receiver, ReceiverDesc());
    mouse.SetStatus(0, 50, 0);  // the receiver's mouse is off: the box shows
    Open();
    ASSERT_NE(HeldBox(), nullptr);
    const HWND box = HeldBox()->GetHWND();
    RECT before = {};
    GetWindowRect(hwnd, &before);
    MoveWindow(hwnd, before.left + 140, before.top + 70, before.right - before.left, before.bottom - before.top, TRUE);
    RECT main = {}, boxRect = {};
    GetWindowRect(hwnd, &main);
    GetWindowRect(box, &boxRect);
    ASSERT_NE(main.left, before.left);
    EXPECT_NEAR(Centre(boxRect).x, Centre(main).x, 1);
    EXPECT_NEAR(Centre(boxRect).y, Centre(main).y, 1);
}

// A click that activates the window asks for the control texts again while
// the mouse tab shows; on the macro tab it leaves them.
TEST_F(WindowMessagesTest, ActivationByAClickReloadsTheTextsOnTheMouseTab)
{
    OpenWired();
    struct Case {
        const wchar_t* tab;
        bool reloaded;
    };
    const Case cases[] = {{L"btn_Null", true}, {L"btn_Mac", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tab);
        ASSERT_TRUE(driver->Click(c.tab));
        ForeignControlTexts();
        ASSERT_EQ(NavText(), L"#foreign");
        ::SendMessageW(hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
        EXPECT_EQ(NavText(), c.reloaded ? L"Mouse" : L"#foreign");
    }
}

// The pointer over the mouse picture puts the key highlights right: a mark
// left checked by the pointer loses its check while the assignment panel is
// closed. The window does it itself, so it holds on the macro tab as well,
// where the page router hands the notification to the macro page.
TEST_F(WindowMessagesTest, PointerOverTheMousePictureRestoresTheKeyHighlights)
{
    OpenWired();
    auto* mark = dynamic_cast<COptionUI*>(Control(L"btn_MouseKey_Mark0"));
    ASSERT_NE(mark, nullptr);
    ASSERT_FALSE(Visible(L"ver_mousekeysel"));
    struct Case {
        const wchar_t* tab;
        const wchar_t* area;  // the picture, or the area the macro tab shows there
    };
    const Case cases[] = {{L"btn_Null", L"mouse_click"}, {L"btn_Mac", L"ver_macropage"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tab);
        ASSERT_TRUE(driver->Click(c.tab));
        Settle();
        CControlUI* area = Control(c.area);
        ASSERT_NE(area, nullptr);
        const CDuiString name = area->GetName();
        if (name != L"mouse_click")
            area->SetName(L"mouse_click_back");  // the picture's stand-in behind another page
        ASSERT_TRUE(area->IsVisible());
        wnd->m_pm.SendNotify(Control(c.tab), L"selectchanged");  // a notification: the mouse is the device again
        mark->Selected(true, false);
        ASSERT_TRUE(harness.Input().Move(UserInput::At(area)));
        EXPECT_FALSE(mark->IsSelected());
        area->SetName(name);
    }
}

// The data warning: a box of its own with the mouse page's texts.
TEST_F(WindowMessagesTest, DataWarningShowsItsBox)
{
    OpenWired();
    ASSERT_TRUE(OwnedWindows(hwnd, L"msgwnd").empty());
    ::SendMessageW(hwnd, WM_MaxDataWarn, 0, 0);
    const std::vector<HWND> boxes = OwnedWindows(hwnd, L"msgwnd");
    ASSERT_EQ(boxes.size(), 1u);
    auto* box = dynamic_cast<CMsgWnd*>(reinterpret_cast<CWindowWnd*>(GetWindowLongPtrW(boxes[0], GWLP_USERDATA)));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(IsWindowVisible(boxes[0]));
    auto text = [box](const wchar_t* name) {
        CControlUI* c = box->m_pm.FindControl(name);
        return c ? c->GetText().str() : L"<missing>";
    };
    EXPECT_EQ(text(L"MessageTitle"), L"Notice");
    EXPECT_EQ(text(L"MessageText"), L"The data is too large for the device.");
    EXPECT_EQ(text(L"cancel_btn"), L"OK");
    EXPECT_NE(HeldBox(), box);  // not the kept connection box
    DestroyWindow(boxes[0]);
    Settle();
}

// A DPI value typed into the mouse's own tool is taken only from a linked
// device: an open record or the bridge. The slot's gear and the chip's DPI
// table follow, and the notice shows the slot.
TEST_F(WindowMessagesTest, DpiValueFromTheDeviceOnlyWhenLinked)
{
    SetSetting(L"Set", L"DpiPopEn", L"1");
    OpenWired();
    const int p = wnd->m_mousePage.m_curProfile;
    const int slot = Config().adv[p].cruseldpi;
    const int gear = FindGearForDpiText(Config().feature, L"3200");
    ASSERT_GT(gear, 0);
    const int before = Config().adv[p].slots[static_cast<size_t>(slot)].gearIndex;
    ASSERT_NE(before, gear);
    struct Case {
        LPARAM device;
        int bridge;
        bool taken;
    };
    const Case cases[] = {{1, 0, false}, {1, 1, true}, {0, 0, true}};
    wnd->m_reportDpi = 3210;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.device << " " << c.bridge);
        Config().adv[p].slots[static_cast<size_t>(slot)].gearIndex = before;
        wnd->m_dpiToast.sliderValue = 0;
        g_BridgeConnected = c.bridge;
        ::SendMessageW(hwnd, WM_DeviceDpiValue, 0, c.device);
        g_BridgeConnected = 0;
        EXPECT_EQ(Config().adv[p].slots[static_cast<size_t>(slot)].gearIndex, c.taken ? gear : before);
        EXPECT_EQ(wnd->m_dpiToast.sliderValue, c.taken ? gear : 0);
    }
    EXPECT_EQ(wnd->m_dpiToast.level, slot + 1);
    const std::wstring table = IniFile(harness.ResourceFolder() + L"MouseSkev\\MouseA\\Config\\DeviceFeature.ini")
                                   .Text(L"ChipReset" + std::to_wstring(Config().chip), L"profile" + std::to_wstring(p));
    EXPECT_NE(table.find(wnd->m_mousePage.GetGearText(gear).GetData()), std::wstring::npos) << table;
}

// The save request of the device configuration (lParam 2) writes the mouse's
// configuration and, once the window has its turn, the macro file; only with
// wParam 1.
TEST_F(WindowMessagesTest, DeviceConfigSaveRequestWritesBothFiles)
{
    OpenWired();
    const std::filesystem::path config =
        std::filesystem::path(harness.ResourceFolder()) / L"MouseSkev" / L"MouseA" / L"Config" / L"MouseConfig.json";
    const std::filesystem::path macros = wnd->m_macroPage.m_store.m_configPath;
    for (const WPARAM wParam : {WPARAM{0}, WPARAM{1}}) {
        SCOPED_TRACE(wParam);
        std::filesystem::remove(config);
        std::filesystem::remove(macros);
        ::SendMessageW(hwnd, WM_DeviceConfig, wParam, 2);
        Settle();
        EXPECT_EQ(std::filesystem::exists(config), wParam == 1);
        EXPECT_EQ(std::filesystem::exists(macros), wParam == 1);
    }
}

// The request to bring the device in line (no sender in the program but the
// macro road): a full run with the ring progress while a device is online;
// without one the macro page's change stays marked.
TEST_F(WindowMessagesTest, SyncRequestRunsOnlyWithADevice)
{
    OpenWired();
    for (const int online : {0, 1}) {
        SCOPED_TRACE(online);
        wnd->m_deviceOnline = online;
        wnd->m_applyProgressMode = 0;
        wnd->m_macroPage.m_bindingsDirty = 1;
        ::SendMessageW(hwnd, WM_SyncDevice, 0, 0);
        EXPECT_EQ(wnd->m_applyProgressMode, online);
        EXPECT_EQ(wnd->m_macroPage.m_bindingsDirty, online ? 0 : 1);
        ASSERT_TRUE(wnd->m_mousePage.WaitForApplyIdle(20000));
    }
}

// The maps a reader rebuilds before it classifies a button: doubled, missing
// and broken entries, and rebuilds on other threads while the window looks up.
TEST_F(WindowMessagesTest, KeyAndLightingMapsTakeEveryEntryAndOneLock)
{
    OpenWired();
    auto writeFolder = [this](const wchar_t* name, const char* keymap, const char* ledmap) {
        const std::filesystem::path folder = std::filesystem::path(harness.ProgramFolder()) / name;
        std::filesystem::create_directories(folder / L"Config");
        std::ofstream(folder / L"Config" / L"DeviceFeature.ini") << "[KEYMAP]\n" << keymap << "[LEDMAP]\n" << ledmap;
        return folder.wstring();
    };
    // K1 and K2 share key 5; K3 is broken and K4 missing (both key 0); LED1 missing.
    const std::wstring odd = writeFolder(L"odd", "K1_MAP=5\nK2_MAP=5\nK3_MAP=abc\nK5_MAP=9\n", "LED0_MAP=130\nLED2_MAP=77\n");
    wnd->LoadKeyLedMaps(odd);
    struct KeyCase {
        int key;
        bool known;
        int button;
    };
    const KeyCase keys[] = {{5, true, 0}, {0, true, 2}, {9, true, 4}, {7, false, 0}};
    for (const KeyCase& k : keys) {
        int32_t button = -1;
        EXPECT_EQ(wnd->LookupKeyMap(k.key, &button), k.known) << k.key;
        EXPECT_EQ(button, k.known ? k.button : -1) << k.key;
    }
    EXPECT_EQ(wnd->LedModeForCode(130), 0);
    EXPECT_EQ(wnd->LedModeForCode(77), 2);
    EXPECT_EQ(wnd->LedModeForCode(0), 1);     // the missing entry carries code 0
    EXPECT_EQ(wnd->LedModeForCode(200), 0);   // no mode carries it

    // Readers rebuild from two folders while the window looks up: every
    // lookup sees one whole map or the other.
    const std::wstring plain = writeFolder(L"plain", "K1_MAP=5\n", "LED0_MAP=130\n");
    std::atomic<bool> stop{false};
    std::vector<std::thread> readers;
    for (const std::wstring* folder : {&odd, &plain})
        readers.emplace_back([&, folder] {
            while (!stop)
                wnd->LoadKeyLedMaps(*folder);
        });
    int torn = 0;
    for (int i = 0; i < 2000; ++i) {
        int32_t button = -1;
        if (!wnd->LookupKeyMap(5, &button) || button != 0)
            ++torn;
        if (wnd->LedModeForCode(130) != 0)
            ++torn;
    }
    stop = true;
    for (std::thread& t : readers)
        t.join();
    EXPECT_EQ(torn, 0);
}

}  // namespace
}  // namespace main_window_test
