#pragma once
// A main window on the shared harness (a scratch copy of the resource folder
// as the program folder, the simulated mouse, counted protocol waits, the
// modal-box hook), with the recording environment and the exit road counted.
#include "shell/main/Application.h"
#include "shell/main/MainWnd.h"

#include "base/WindowMessages.h"
#include "device/BridgeLink.h"
#include "device/BridgeState.h"
#include "device/HidTransport.h"
#include "device/InputEvents.h"
#include "mouse/page/MouseKeyPopup.h"
#include "shell/AppExit.h"
#include "shell/ModalBoxHook.h"
#include "shell/Startup.h"

#include "support/FakeShellEnv.h"
#include "support/MainWindowHarness.h"
#include "support/SimulatedBridge.h"
#include "support/SimulatedMouse.h"

#include "ui/UIResourceManager.h"
#include "ui/UITestDriver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

namespace main_window_test {

constexpr uint16_t kVid = 0x3A7C;
constexpr uint16_t kWiredPid = 0xA7E1;
constexpr uint16_t kReceiverPid = 0xA7E2;

inline SimulatedMouse::LinkDesc Desc(uint16_t productId, const wchar_t* product)
{
    SimulatedMouse::LinkDesc d;
    d.vendorId = kVid;
    d.productId = productId;
    d.product = product;
    return d;
}
// The two records of the shipped device table.
inline SimulatedMouse::LinkDesc WiredDesc()
{
    return Desc(kWiredPid, L"MouseA Gaming Mouse");
}
inline SimulatedMouse::LinkDesc ReceiverDesc()
{
    return Desc(kReceiverPid, L"MouseA 2.4G Receiver");
}

// A device-interface notification for a path, as the system sends it.
struct DeviceNotification {
    explicit DeviceNotification(const std::wstring& path)
        : bytes(sizeof(DEV_BROADCAST_DEVICEINTERFACE_W) + path.size() * sizeof(wchar_t))
    {
        auto* h = reinterpret_cast<DEV_BROADCAST_DEVICEINTERFACE_W*>(bytes.data());
        h->dbcc_size = static_cast<DWORD>(bytes.size());
        h->dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
        wcscpy(h->dbcc_name, path.c_str());
    }
    LPARAM lParam() { return reinterpret_cast<LPARAM>(bytes.data()); }
    std::vector<uint8_t> bytes;
};

// The key recorder's hook as a count while it lives: a real system-wide hook
// would take the keys of everything else running on the desktop.
inline int g_hooks = 0;
struct CountedHooks {
    CountedHooks() { g_KeyHookPlatform = {Install, Remove}; }
    ~CountedHooks() { g_KeyHookPlatform = real; }
    static HHOOK Install() { return reinterpret_cast<HHOOK>(static_cast<uintptr_t>(0x6B00 + ++g_hooks)); }
    static void Remove(HHOOK) { --g_hooks; }
    KeyHookPlatform real = g_KeyHookPlatform;
};

// The process's top-level windows, top first, with what decides their order
// and the active, foreground and focus windows: for a failure's message.
inline std::string WindowOrder()
{
    std::ostringstream out;
    out << "active=" << GetActiveWindow() << " fg=" << GetForegroundWindow() << " focus=" << GetFocus() << "\n";
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        if (pid != GetCurrentProcessId())
            continue;
        char name[64] = {};
        GetClassNameA(w, name, 64);
        out << "  " << w << " " << name << " vis=" << IsWindowVisible(w) << " en=" << IsWindowEnabled(w)
            << " top=" << ((GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0) << " owner=" << GetWindow(w, GW_OWNER)
            << "\n";
    }
    return out.str();
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_oldDir = std::filesystem::current_path();
        std::filesystem::current_path(harness.ProgramFolder());  // as the program makes it
        env.programFolder = harness.ProgramFolder();
        // The bridge library counts as registered unless a test says otherwise.
        env.registry[FakeShellEnv::KeyPath(HKEY_CLASSES_ROOT, L"Record\\{6C3F1B2A-8E4D-4F7A-9B21-5D0E7C94A3B6}\\1.0.0.0")];
        wcscpy(g_MutexName, L"MainWindowTestWnd");
        g_ResPath = L"./res/skin/dark";
        CPaintManagerUI::SetResourcePath((harness.ResourceFolder() + L"skin\\dark").c_str());
        harness.SetModalAnswer(0);
        SetApplicationExitHandler([this] { ++exitRequests; });
    }

    void TearDown() override
    {
        Close();
        SetApplicationExitHandler(nullptr);
        SetTrustedBridgeProcess(0);  // a bridge "started" by a test is not trusted by the next
        std::filesystem::current_path(m_oldDir);
    }

    // The window's own language answers the control texts again, and a text
    // it does not know is its id, as at its first look-up: texts another
    // provider gave do not outlive the test in the shared text table.
    void RestoreControlTexts()
    {
        struct Ids : IQueryControlText {
            LPCTSTR QueryControlText(LPCTSTR id, LPCTSTR) override { return id; }
        } ids;
        CResourceManager* texts = CResourceManager::GetInstance();
        texts->SetTextQueryInterface(&ids);
        texts->ReloadText();
        texts->SetTextQueryInterface(wnd ? &wnd->m_language : nullptr);
        texts->ReloadText();
    }

    // Writes a key of the scratch res\Set.ini.
    void SetSetting(const wchar_t* section, const wchar_t* key, const wchar_t* value)
    {
        WritePrivateProfileStringW(section, key, value, (harness.ResourceFolder() + L"Set.ini").c_str());
    }
    std::wstring Setting(const wchar_t* section, const wchar_t* key)
    {
        wchar_t buffer[260] = {};
        GetPrivateProfileStringW(section, key, L"", buffer, 260, (harness.ResourceFolder() + L"Set.ini").c_str());
        return buffer;
    }

    // Creates the main window and runs its start-up.
    CQENMainWnd& Open(const std::wstring& cmdLine = L"", const std::function<void(CQENMainWnd&)>& before = {})
    {
        wnd = new CQENMainWnd(cmdLine);
        if (before)
            before(*wnd);
        hwnd = wnd->Create(nullptr, g_MutexName, kMainWindowStyle, 0, 0, 0, kMainWindowWidth, kMainWindowHeight);
        EXPECT_TRUE(hwnd);
        EXPECT_TRUE(UITestDriver::PumpUntil([this] { return wnd->WindowInitDone(); }));
        WaitForDeviceAnswers();
        Settle();
        driver = std::make_unique<UITestDriver>(wnd->m_pm);
        return *wnd;
    }

    // Creates the main window linked to `bridge` (as the window's own bridge
    // process) and has the bridge report a connected mouse.
    void OpenWithBridge(SimulatedBridge& bridge)
    {
        SetTrustedBridgeProcess(GetCurrentProcessId());  // as when the window started the bridge
        Open(L"", [&](CQENMainWnd& w) { w.m_bridgeLink = bridge.LinkSettings(); });
        ASSERT_TRUE(bridge.WaitForSubscriber());
        bridge.SetDefaultReply(SimulatedBridge::StatusReply(200));
        bridge.PublishConnected();
        ASSERT_TRUE(UITestDriver::PumpUntil([this] { return wnd->m_deviceOnline == 1; }));
        ASSERT_TRUE(wnd->m_mousePage.WaitForApplyIdle(10000));
        Settle();
    }

    void Close()
    {
        driver.reset();
        if (hwnd && IsWindow(hwnd))
            DestroyWindow(hwnd);
        hwnd = nullptr;
        wnd = nullptr;
        Settle();
    }

    // Runs the message loop until the status reads and the device load asked
    // for have their answers from the exchange worker.
    void WaitForDeviceAnswers()
    {
        EXPECT_TRUE(UITestDriver::PumpUntil([this] { return !wnd->DeviceAnswersPending(); }));
    }

    // Runs the message loop until nothing is left to do for a moment.
    static void Settle(DWORD ms = 150)
    {
        const DWORD end = GetTickCount() + ms;
        UITestDriver::PumpUntil([end] { return GetTickCount() >= end; }, ms + 1000);
    }

    CControlUI* Control(const wchar_t* name) { return wnd->m_pm.FindControl(name); }
    // Whether the option of that name is selected.
    bool Lit(const std::wstring& name)
    {
        auto* option = dynamic_cast<COptionUI*>(Control(name.c_str()));
        return option && option->IsSelected();
    }
    // The marked buttons of the mouse picture ("btn_MouseKey_Click<n>" or
    // "btn_MouseKey_Mark<n>" lit).
    std::vector<int> MarkedButtons()
    {
        std::vector<int> marked;
        for (int n = 0; n < 13; ++n)
            if (Lit(L"btn_MouseKey_Click" + std::to_wstring(n)) || Lit(L"btn_MouseKey_Mark" + std::to_wstring(n)))
                marked.push_back(n);
        return marked;
    }
    // A point of the window whose control is a plain layout area outside `rect`.
    POINT EmptyLayoutOutside(const RECT& rect)
    {
        const RECT root = wnd->m_pm.GetRoot()->GetPos();
        for (int y = root.top + 70; y < root.bottom; y += 9) {
            for (int x = root.left + 5; x < root.right; x += 9) {
                const POINT p = {x, y};
                CControlUI* c = wnd->m_pm.FindControl(p);
                const std::wstring cls = c ? c->GetClass() : L"";
                if ((cls == L"VerticalLayoutUI" || cls == L"HorizontalLayoutUI") && !PtInRect(&rect, p))
                    return p;
            }
        }
        return {-1, -1};
    }
    bool Visible(const wchar_t* name)
    {
        CControlUI* c = Control(name);
        return c && c->IsVisible();
    }
    std::wstring Image(const wchar_t* name)
    {
        CControlUI* c = Control(name);
        return c ? std::wstring(c->GetBkImage()) : L"<missing>";
    }
    // The message box the main window keeps, when it is shown.
    CMsgWnd* HeldBox() { return wnd->m_msgWnd; }
    std::wstring BoxText(const wchar_t* name)
    {
        CMsgWnd* box = HeldBox();
        CControlUI* c = box ? box->m_pm.FindControl(name) : nullptr;
        return c ? c->GetText().str() : L"<missing>";
    }

    MainWindowHarness harness;
    SimulatedMouse& mouse = harness.Mouse();
    FakeShellEnv env;
    ShellEnvGuard envGuard{env};
    CQENMainWnd* wnd = nullptr;
    HWND hwnd = nullptr;
    std::unique_ptr<UITestDriver> driver;
    int exitRequests = 0;

private:
    std::filesystem::path m_oldDir;
};

}  // namespace main_window_test
