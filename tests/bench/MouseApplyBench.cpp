// The mouse page's writes to the device with the protocol's real waits, in
// the main window with the simulated wired mouse:
//
//   - a full-profile apply (forced, as after an import or a reset), from the
//     request to the end of the run, beside the protocol's floor: every report
//     sent costs its fixed waits, 30 ms before and 50 ms after, so a run can
//     take no less than reports x 80 ms (goal: at most 1.01 x the floor);
//     a read request also waits 80 ms for its answer, so the ratio to the
//     floor with those waits added is printed too;
//   - the window's responsiveness during that apply: a probe thread posts the
//     window's thread a message every 10 ms, stamped with its sending time,
//     and the thread records how late each is handled (goal: never more than
//     100 ms);
//   - one DPI-stage change, from the click on the stage to the last report
//     that reached the mouse: its time and the number of reports.
//
// The start-up run of the window (the device read and written the first time)
// ends before anything is measured.
//
//   bench_MouseApplyBench.exe [--runs N]   (full applies measured, default 3)
#include "shell/main/Application.h"
#include "shell/main/MainWnd.h"

#include "base/WindowMessages.h"
#include "device/DeviceCommands.h"
#include "device/ProtocolSleep.h"
#include "shell/AppExit.h"
#include "shell/Startup.h"

#include "support/FakeShellEnv.h"
#include "support/MainWindowHarness.h"

#include "ui/UITestDriver.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Link = SimulatedMouse::Link;

constexpr DWORD kRunBoundMs = 120000;
constexpr double kReportFloorMs = 80.0;   // 30 ms before and 50 ms after each report
constexpr double kAnswerWaitMs = 80.0;    // a read's wait between its request and the answer

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Runs the thread's message loop until `done` holds (false after the bound).
template <class Done>
bool PumpUntil(Done done, DWORD boundMs = kRunBoundMs)
{
    return DuiLib::UITestDriver::PumpUntil(done, boundMs);
}

// --- The responsiveness probe ------------------------------------------------------

// A message-only window of the UI thread; a thread of its own posts it a
// message every 10 ms with the time of posting, and the window records, when
// the message is handled, how long it waited in the queue.
class Probe {
public:
    Probe()
    {
        static const ATOM atom = [] {
            WNDCLASSW wc = {};
            wc.lpfnWndProc = Proc;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = L"MouseApplyBenchProbe";
            return RegisterClassW(&wc);
        }();
        m_hwnd = CreateWindowExW(0, reinterpret_cast<LPCWSTR>(static_cast<uintptr_t>(atom)), L"", 0, 0, 0, 0, 0,
                                 HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), nullptr);
        SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~Probe()
    {
        Stop();
        DestroyWindow(m_hwnd);
    }

    void Start()
    {
        m_delays.clear();
        m_sent = 0;
        m_running = true;
        m_poster = std::thread([this] {
            for (int n = 0; m_running && n < kMaxProbes; ++n) {
                m_posted[n] = Clock::now().time_since_epoch().count();
                PostMessageW(m_hwnd, kProbeMessage, static_cast<WPARAM>(n), 0);
                ++m_sent;
                Sleep(10);
            }
        });
    }
    void Stop()
    {
        if (!m_poster.joinable())
            return;
        m_running = false;
        m_poster.join();
        PumpUntil([this] { return m_delays.size() >= static_cast<size_t>(m_sent.load()); }, 5000);
    }

    int Sent() const { return m_sent; }
    // Delays in milliseconds, in the order handled.
    const std::vector<double>& Delays() const { return m_delays; }

private:
    static constexpr UINT kProbeMessage = WM_APP + 0x3B1;
    static constexpr int kMaxProbes = 60000;   // ten minutes

    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* probe = reinterpret_cast<Probe*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        if (probe && message == kProbeMessage) {
            const Clock::time_point posted{Clock::duration(probe->m_posted[wParam].load())};
            probe->m_delays.push_back(Ms(Clock::now() - posted));
            return 0;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }

    HWND m_hwnd = nullptr;
    std::thread m_poster;
    std::atomic<bool> m_running{false};
    std::atomic<int> m_sent{0};
    std::unique_ptr<std::atomic<Clock::rep>[]> m_posted{new std::atomic<Clock::rep>[kMaxProbes]};
    std::vector<double> m_delays;
};

// --- The window ---------------------------------------------------------------------

// The main window as the program makes it, over the shared harness, with the
// real protocol waits instead of the harness's counted ones.
class Bench {
public:
    Bench()
    {
        SetProtocolSleeper(nullptr);
        m_oldDir = std::filesystem::current_path();
        std::filesystem::current_path(m_harness.ProgramFolder());
        m_env.programFolder = m_harness.ProgramFolder();
        wcscpy(g_MutexName, L"MouseApplyBenchWnd");
        g_ResPath = L"./res/skin/dark";
        DuiLib::CPaintManagerUI::SetResourcePath((m_harness.ResourceFolder() + L"skin\\dark").c_str());
        m_harness.SetModalAnswer(0);
        SetApplicationExitHandler([] {});
    }
    ~Bench()
    {
        if (m_hwnd && IsWindow(m_hwnd))
            DestroyWindow(m_hwnd);
        PumpUntil([] { return false; }, 200);
        SetApplicationExitHandler(nullptr);
        std::filesystem::current_path(m_oldDir);
    }

    bool Open()
    {
        SimulatedMouse::LinkDesc wired;   // the wired record of the shipped device table
        wired.vendorId = 0x3A7C;
        wired.productId = 0xA7E1;
        wired.product = L"MouseA Gaming Mouse";
        Mouse().Plug(Link::Wired, wired);
        Mouse().SetStatus(0, 80, 0);
        m_wnd = new CQENMainWnd(L"");
        m_hwnd = m_wnd->Create(nullptr, g_MutexName, kMainWindowStyle, 0, 0, 0, kMainWindowWidth, kMainWindowHeight);
        if (!m_hwnd || !PumpUntil([this] { return m_wnd->WindowInitDone(); }))
            return false;
        m_driver = &m_harness.Driver(m_wnd->m_pm);
        PumpUntil([this] { return m_wnd->m_deviceOnline != 0; }, 20000);
        PumpUntil([] { return false; }, 150);
        return Idle() && m_wnd->m_deviceOnline != 0;
    }

    bool Idle() { return Page().WaitForApplyIdle(kRunBoundMs); }
    MousePage& Page() { return m_wnd->m_mousePage; }
    SimulatedMouse& Mouse() { return m_harness.Mouse(); }
    DuiLib::UITestDriver& Ui() { return *m_driver; }
    HWND Hwnd() const { return m_hwnd; }

private:
    MainWindowHarness m_harness;
    FakeShellEnv m_env;
    ShellEnvGuard m_envGuard{m_env};
    std::filesystem::path m_oldDir;
    CQENMainWnd* m_wnd = nullptr;
    HWND m_hwnd = nullptr;
    DuiLib::UITestDriver* m_driver = nullptr;
};

// The reports that reached the mouse since the log was cleared, and the time
// the last of them was set.
struct Sent {
    std::vector<std::vector<uint8_t>> reports;
    Clock::time_point last{};
};

Sent SentReports(const SimulatedMouse& mouse)
{
    Sent sent;
    sent.reports = mouse.SetReports();
    for (const SimulatedMouse::LogEntry& entry : mouse.Log())
        if (entry.direction == SimulatedMouse::Direction::SetFeature)
            sent.last = entry.time;
    return sent;
}

int ReadRequests(const std::vector<std::vector<uint8_t>>& reports)
{
    return static_cast<int>(std::count_if(reports.begin(), reports.end(),
                                          [](const auto& r) { return r.size() > 3 && (r[3] & 0x80); }));
}

// "command x count" for each command of the reports (byte 3 of the report).
std::string ReportsByCommand(const std::vector<std::vector<uint8_t>>& reports)
{
    std::map<int, int> counts;
    for (const auto& report : reports)
        if (report.size() > 3)
            ++counts[report[3]];
    std::string text;
    for (const auto& [command, count] : counts) {
        char item[48];
        std::snprintf(item, sizeof item, "%s%s%d x%d", text.empty() ? "" : ", ",
                      command & 0x80 ? "read " : "", command & 0x7F, count);
        text += item;
    }
    return text;
}

double Percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t index = static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

// --- The figures -----------------------------------------------------------------

bool FullApplies(Bench& bench, int runs)
{
    std::printf("full-profile apply (forced), %d run(s):\n", runs);
    std::printf("  run  reports   time ms   floor ms   time / floor   probe: handled  worst ms  p99 ms\n");
    double worstRatio = 0, worstWithReads = 0, worstDelay = 0, worstP99 = 0;
    Probe probe;
    for (int run = 1; run <= runs; ++run) {
        MousePage& page = bench.Page();
        bench.Mouse().ClearLog();
        probe.Start();
        PumpUntil([] { return false; }, 100);   // the probe's first figures come from an idle window
        const Clock::time_point start = Clock::now();
        page.m_forceWrite = 1;
        SendMessageW(bench.Hwnd(), WM_ApplySettings, ApplySettingsWParam(kGroupPower, true), page.m_curProfile);
        const bool ended = PumpUntil([&] { return !page.ApplyRunning(); });
        const Clock::time_point end = Clock::now();
        probe.Stop();
        if (!ended) {
            std::printf("  the run did not end within %lu ms\n", kRunBoundMs);
            return false;
        }
        const Sent sent = SentReports(bench.Mouse());
        const double time = Ms(end - start);
        const double floor = static_cast<double>(sent.reports.size()) * kReportFloorMs;
        const double worst = probe.Delays().empty() ? 0 : *std::max_element(probe.Delays().begin(), probe.Delays().end());
        const double p99 = Percentile(probe.Delays(), 0.99);
        std::printf("  %3d  %7zu  %8.0f  %9.0f   %8.4f x     %7zu/%-5d  %8.1f  %6.1f\n", run, sent.reports.size(), time,
                    floor, time / floor, probe.Delays().size(), probe.Sent(), worst, p99);
        if (run == 1) {
            std::printf("       reports by command: %s\n", ReportsByCommand(sent.reports).c_str());
            std::printf("       request to last report set: %.0f ms; last report to the page's end: %.0f ms\n",
                        Ms(sent.last - start), Ms(end - sent.last));
        }
        worstRatio = std::max(worstRatio, time / floor);
        worstWithReads = std::max(worstWithReads, time / (floor + ReadRequests(sent.reports) * kAnswerWaitMs));
        worstDelay = std::max(worstDelay, worst);
        worstP99 = std::max(worstP99, p99);
    }
    std::printf("full apply / floor (worst run)   %8.4f x  (goal: at most 1.01 x)\n", worstRatio);
    std::printf("  the floor with the reads' answer waits (%.0f ms each) added: %.4f x\n", kAnswerWaitMs,
                worstWithReads);
    std::printf("probe delay during the apply     worst %.1f ms, 99th percentile %.1f ms  (goal: never more than 100 ms)\n",
                worstDelay, worstP99);
    return true;
}

bool DpiStageChange(Bench& bench)
{
    DuiLib::UITestDriver& ui = bench.Ui();
    MousePage& page = bench.Page();
    if (!ui.Click(L"opt_MouseTab_Adv"))
        return false;
    PumpUntil([] { return false; }, 200);
    std::printf("one DPI-stage change, click to the last report:\n");
    for (const int stage : {2, 1, 3}) {
        const std::wstring name = L"chk_MouseAdv_SelDPI" + std::to_wstring(stage);
        auto* option = ui.Get<DuiLib::COptionUI>(name.c_str());
        if (!option || !option->IsEnabled()) {
            std::printf("  stage %d cannot be chosen\n", stage + 1);
            continue;
        }
        bench.Mouse().ClearLog();
        const Clock::time_point click = Clock::now();
        if (!ui.Click(name.c_str()))
            return false;
        PumpUntil([&] { return !page.ApplyRunning() && !SentReports(bench.Mouse()).reports.empty(); }, 10000);
        if (!bench.Idle())
            return false;
        const Clock::time_point end = Clock::now();
        const Sent sent = SentReports(bench.Mouse());
        if (sent.reports.empty()) {
            std::printf("  stage %d: nothing reached the mouse\n", stage + 1);
            continue;
        }
        std::printf("  stage %d: %.0f ms to the last report (%zu reports: %s; floor %.0f ms), %.0f ms to the page's end\n",
                    stage + 1, Ms(sent.last - click), sent.reports.size(), ReportsByCommand(sent.reports).c_str(),
                    static_cast<double>(sent.reports.size()) * kReportFloorMs, Ms(end - click));
    }
    return true;
}

// What the end of every run costs the window's thread: the page saves its
// record (MouseConfig.json, written whole and flushed to the disk).
void SaveAtRunEnd(Bench& bench)
{
    std::vector<double> times;
    for (int i = 0; i < 20; ++i) {
        const Clock::time_point start = Clock::now();
        bench.Page().SaveConfig();
        times.push_back(Ms(Clock::now() - start));
    }
    std::printf("the record's save at the end of a run (window thread), 20 saves: median %.1f ms, worst %.1f ms\n",
                Percentile(times, 0.5), *std::max_element(times.begin(), times.end()));
}

int Runs(int argc, char** argv)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--runs")
            return std::max(1, std::atoi(argv[i + 1]));
    return 3;
}

} // namespace

int main(int argc, char** argv)
{
    const Clock::time_point start = Clock::now();
    Bench bench;
    if (!bench.Open()) {
        std::printf("the main window did not start with the simulated mouse\n");
        return 1;
    }
    std::printf("start-up with the device's first read and write: %.0f ms\n", Ms(Clock::now() - start));
    if (!FullApplies(bench, Runs(argc, argv)))
        return 1;
    if (!DpiStageChange(bench)) {
        std::printf("the DPI stages could not be clicked\n");
        return 1;
    }
    SaveAtRunEnd(bench);
    return 0;
}
