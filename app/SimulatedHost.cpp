// A second host of the application for trying and testing it without the
// mouse: the same application code with the simulated mouse as its HID
// backend, and for Bluetooth the simulated bridge and a registered bridge
// library, in this process only.
//
//   MouseConfiguratorSim.exe [--simulated wired|receiver|bluetooth|none] [--skin FOLDER] [--page macro]
//                            [--count-wakeups FILE] [--probe FOLDER] [--no-panel] [-silent]
//
// The file dialogs are the system's, so configurations and macro groups can be
// exported and imported. A cable or receiver mouse comes with a small window
// of its own ("Simulated mouse") that shows what the mouse holds and pulls it
// out and plugs it in again; "--simulated none" offers the cable mouse there,
// unplugged. With --no-panel there is no such window: the program runs as it
// does with a real mouse (bench_MainWindowBench measures it so).
//
// With --page macro the host clicks the macro tab once the start-up has settled,
// as a user would. With --count-wakeups the window thread's wake-ups (every
// message it takes from its queue: timers, posted messages, paints, input)
// are counted, and FILE is rewritten with their number and the messages that
// woke it most whenever the event kWakeupReport is set (bench_MainWindowBench
// asks so, and reads it). With --probe a driver outside the process reads the
// windows and the mouse and plugs the mouse through FOLDER (HostProbe.h).
#include "HostProbe.h"

#include "shell/main/Application.h"

#include "device/BridgeLink.h"
#include "device/HidBackend.h"
#include "shell/BridgeProcess.h"
#include "shell/ShellEnv.h"
#include "shell/Startup.h"

#include "support/FakeShellEnv.h"
#include "support/SimulatedBridge.h"
#include "support/SimulatedMouse.h"
#include "support/SimulatedMousePanel.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct HostArguments {
    std::wstring link = L"wired";
    std::wstring skin;
    std::wstring page;
    std::wstring wakeupFile;
    std::wstring probeFolder;
    bool panel = true;          // the "Simulated mouse" window
    std::wstring appArguments;  // what the application sees
};

HostArguments ParseArguments(PCWSTR cmdLine)
{
    HostArguments args;
    std::wistringstream in(cmdLine ? cmdLine : L"");
    std::vector<std::wstring> rest;
    for (std::wstring word; in >> word;) {
        if (word == L"--simulated" && in >> word)
            args.link = word;
        else if (word == L"--skin" && in >> word)
            args.skin = word;
        else if (word == L"--page" && in >> word)
            args.page = word;
        else if (word == L"--count-wakeups" && in >> word)
            args.wakeupFile = word;
        else if (word == L"--probe" && in >> word)
            args.probeFolder = word;
        else if (word == L"--no-panel")
            args.panel = false;
        else
            rest.push_back(word);
    }
    for (size_t i = 0; i < rest.size(); ++i)
        args.appArguments += (i ? L" " : L"") + rest[i];
    return args;
}

// The outside world of this host: the real one, except that the bridge
// library counts as registered and no program is started.
class SimulatedHostEnv : public FakeShellEnv {
public:
    SimulatedHostEnv()
    {
        programFolder = ::ProgramFolder();
        registry[KeyPath(HKEY_CLASSES_ROOT, kBridgeLibraryRecord)];
        startSucceeds = false;
    }
    void Delay(DWORD ms) override { Sleep(ms); }
    bool ChooseOpenFile(HWND owner, const wchar_t* filter, std::wstring& path) override
    {
        return SystemEnv().ChooseOpenFile(owner, filter, path);
    }
    bool ChooseSaveFile(HWND owner, const wchar_t* filter, const wchar_t* defaultExt, std::wstring& path) override
    {
        return SystemEnv().ChooseSaveFile(owner, filter, defaultExt, path);
    }
};

// The main window of this process, once it is shown.
BOOL CALLBACK FindMainWindowProc(HWND hwnd, LPARAM found)
{
    DWORD process = 0;
    ::GetWindowThreadProcessId(hwnd, &process);
    wchar_t cls[260] = {};
    ::GetClassNameW(hwnd, cls, 260);
    if (process != ::GetCurrentProcessId() || !::IsWindowVisible(hwnd) || g_MutexName[0] == 0 ||
        wcscmp(cls, g_MutexName) != 0)
        return TRUE;
    *reinterpret_cast<HWND*>(found) = hwnd;
    return FALSE;
}

HWND FindMainWindow()
{
    HWND found = nullptr;
    ::EnumWindows(FindMainWindowProc, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Clicks the macro tab button of the frame ("btn_Mac") once the start-up run is over.
void ClickMacroTab()
{
    constexpr POINT kMacroTab = {575, 30};
    HWND main = nullptr;
    for (int i = 0; i < 300 && !main; ++i) {
        ::Sleep(100);
        main = FindMainWindow();
    }
    if (!main)
        return;
    ::Sleep(5000);
    const LPARAM at = MAKELPARAM(kMacroTab.x, kMacroTab.y);
    ::PostMessageW(main, WM_MOUSEMOVE, 0, at);
    ::PostMessageW(main, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageW(main, WM_LBUTTONUP, 0, at);
}

// Set by whoever wants the wake-up count written.
constexpr wchar_t kWakeupReport[] = L"Local\\MouseConfiguratorSimWakeups";

// The window thread's wake-ups, counted by a hook on its queue.
class WakeupCounter {
public:
    explicit WakeupCounter(std::wstring file) : m_file(std::move(file))
    {
        s_counter = this;
        m_hook = ::SetWindowsHookExW(WH_GETMESSAGE, &WakeupCounter::Hook, nullptr, ::GetCurrentThreadId());
        m_asked = ::CreateEventW(nullptr, FALSE, FALSE, kWakeupReport);
        m_writer = std::thread([this] {
            while (m_asked && ::WaitForSingleObject(m_asked, INFINITE) == WAIT_OBJECT_0 && !m_stop.load())
                Write();
        });
    }
    ~WakeupCounter()
    {
        m_stop = true;
        if (m_asked)
            ::SetEvent(m_asked);
        m_writer.join();
        if (m_asked)
            ::CloseHandle(m_asked);
        if (m_hook)
            ::UnhookWindowsHookEx(m_hook);
        s_counter = nullptr;
    }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wParam, LPARAM lParam)
    {
        if (code == HC_ACTION && wParam == PM_REMOVE && s_counter) {
            const MSG& msg = *reinterpret_cast<const MSG*>(lParam);
            // Timers by their id, other messages by their number.
            const unsigned long long key = static_cast<unsigned long long>(msg.message) << 32 |
                                           (msg.message == WM_TIMER ? static_cast<DWORD>(msg.wParam) : 0);
            std::lock_guard<std::mutex> hold(s_counter->m_lock);
            ++s_counter->m_total;
            ++s_counter->m_byMessage[key];
        }
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
    }
    void Write()
    {
        std::vector<std::pair<unsigned long long, unsigned long long>> top;
        unsigned long long total = 0;
        {
            std::lock_guard<std::mutex> hold(m_lock);
            total = m_total;
            top.assign(m_byMessage.begin(), m_byMessage.end());
        }
        std::sort(top.begin(), top.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
        const std::wstring temp = m_file + L".new";
        if (FILE* f = _wfopen(temp.c_str(), L"w")) {
            std::fprintf(f, "%llu\n", total);
            for (size_t i = 0; i < top.size() && i < 8; ++i)
                std::fprintf(f, "message 0x%04llx timer %llu: %llu\n", top[i].first >> 32, top[i].first & 0xFFFFFFFF,
                             top[i].second);
            std::fclose(f);
            ::MoveFileExW(temp.c_str(), m_file.c_str(), MOVEFILE_REPLACE_EXISTING);
        }
    }

    static inline WakeupCounter* s_counter = nullptr;
    std::wstring m_file;
    HHOOK m_hook = nullptr;
    std::mutex m_lock;
    unsigned long long m_total = 0;
    std::map<unsigned long long, unsigned long long> m_byMessage;
    std::atomic<bool> m_stop{false};
    HANDLE m_asked = nullptr;
    std::thread m_writer;
};

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR cmdLine, int)
{
    const HostArguments args = ParseArguments(cmdLine);
    SimulatedHostEnv env;
    ShellEnvGuard envGuard(env);

    SimulatedMouse mouse;
    mouse.SetStatus(1, 0x80 | 76, 0);
    const bool receiver = args.link == L"receiver";
    const SimulatedMouse::Link link = receiver ? SimulatedMouse::Link::Receiver : SimulatedMouse::Link::Wired;
    const SimulatedMouse::LinkDesc desc = SimulatedLinkDesc(link);
    if (args.link == L"wired" || receiver)
        mouse.Plug(link, desc);
    SetHidBackend(&mouse);
    std::unique_ptr<SimulatedMousePanel> panel;
    if (args.link != L"bluetooth" && args.panel) {
        panel = std::make_unique<SimulatedMousePanel>(mouse, link, desc, [] {
            // Told of device changes shown or hidden, as the system tells it.
            return g_MutexName[0] ? ::FindWindowW(g_MutexName, nullptr) : nullptr;
        });
        panel->Start();
    }

    ApplicationOptions options;
    options.skinFolder = args.skin;
    std::unique_ptr<SimulatedBridge> bridge;
    std::thread bridgeDevice;
    if (args.link == L"bluetooth") {
        bridge = std::make_unique<SimulatedBridge>();
        options.bridgeLink = bridge->LinkSettings();
        SetTrustedBridgeProcess(GetCurrentProcessId());
        bridgeDevice = std::thread([&bridge] {
            if (!bridge->WaitForSubscriber(std::chrono::seconds(60)))
                return;
            bridge->StartHeartbeats();
            bridge->PublishConnected();
            bridge->PublishBattery(76);
        });
    }

    std::thread pageClick;
    if (args.page == L"macro")
        pageClick = std::thread(ClickMacroTab);
    std::unique_ptr<WakeupCounter> wakeups;
    if (!args.wakeupFile.empty())
        wakeups = std::make_unique<WakeupCounter>(args.wakeupFile);
    std::unique_ptr<HostProbe> probe;
    if (!args.probeFolder.empty())
        probe = std::make_unique<HostProbe>(args.probeFolder, mouse);
    const int code = RunApplication(instance, args.appArguments.c_str(), options);
    probe.reset();
    wakeups.reset();
    if (pageClick.joinable())
        pageClick.join();

    if (bridgeDevice.joinable())
        bridgeDevice.join();
    if (bridge)
        bridge->StopHeartbeats();
    ShutdownBridgeLink();
    panel.reset();
    SetHidBackend(nullptr);
    return code;
}
