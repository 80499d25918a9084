// The main window's start-up, idle load and memory, measured from outside as
// a user sees them:
//
//   - start-up: from process creation to the first painted main window of
//     the program, against a bare Win32 program that creates and paints one
//     window (this executable with --bare), both started the same way and in
//     turn, the median of several runs each (goal: at most 1.5 times the bare
//     program);
//   - start-up with a wired mouse plugged in: the second host with the
//     simulated wired mouse, measured the same way, in the same rounds (goal:
//     at most 1.5 times the bare program);
//   - idle CPU: the second host with the simulated wired mouse connected,
//     the window shown, for 30 s (goal: at most 0.5 % of one core);
//   - idle wake-ups: the messages the window thread of that host took from
//     its queue meanwhile (goal: none but the 20 s status timer);
//   - peak working set of the running program (goal: at most 40 MB).
//
// The programs run from a scratch copy of the program folder, so that the
// build's own resource folder is not touched.
//
//   bench_MainWindowBench.exe [--runs N] [--idle-seconds S]
#include <windows.h>
#include <psapi.h>
#include <tlhelp32.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr wchar_t kBareClass[] = L"MainWindowBenchBare";
constexpr wchar_t kProgramClass[] = L"MouseConfiguratorInstance";  // the shipped instance name
constexpr DWORD kStartBoundMs = 60000;

// --- The bare program -----------------------------------------------------------

LRESULT CALLBACK BareProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT rc;
        GetClientRect(hwnd, &rc);
        HBRUSH brush = CreateSolidBrush(RGB(0x1B, 0x1E, 0x24));
        FillRect(dc, &rc, brush);
        DeleteObject(brush);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0xE6, 0xE8, 0xEE));
        DrawTextW(dc, L"Bare window", -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

int RunBareWindow()
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = BareProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kBareClass;
    RegisterClassW(&wc);
    HWND hwnd = CreateWindowExW(0, kBareClass, L"Bare window", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 990,
                                690, nullptr, nullptr, wc.hInstance, nullptr);
    ShowWindow(hwnd, SW_SHOW);
    UpdateWindow(hwnd);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}

// --- Measuring from outside --------------------------------------------------------

fs::path OwnFolder()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return fs::path(path).parent_path();
}

struct Child {
    PROCESS_INFORMATION pi = {};
    Clock::time_point started;
    explicit operator bool() const { return pi.hProcess != nullptr; }
};

Child Start(const fs::path& program, const std::wstring& arguments)
{
    Child child;
    std::wstring line = L"\"" + program.wstring() + L"\" " + arguments;
    STARTUPINFOW si = {sizeof si};
    child.started = Clock::now();
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        program.parent_path().c_str(), &si, &child.pi)) {
        std::fwprintf(stderr, L"cannot start %ls (%lu)\n", program.c_str(), GetLastError());
        child.pi = {};
    }
    return child;
}

// The child's top-level window of `windowClass` once it is shown and has
// painted: it answers a message and has nothing left to paint.
HWND WaitForPaintedWindow(const Child& child, const wchar_t* windowClass)
{
    const auto end = Clock::now() + std::chrono::milliseconds(kStartBoundMs);
    while (Clock::now() < end) {
        HWND hwnd = FindWindowW(windowClass, nullptr);
        DWORD owner = 0;
        if (hwnd)
            GetWindowThreadProcessId(hwnd, &owner);
        DWORD_PTR answer = 0;
        if (hwnd && owner == child.pi.dwProcessId && IsWindowVisible(hwnd) &&
            SendMessageTimeoutW(hwnd, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer) &&
            !GetUpdateRect(hwnd, nullptr, FALSE))
            return hwnd;
        if (WaitForSingleObject(child.pi.hProcess, 1) == WAIT_OBJECT_0)
            return nullptr;
    }
    return nullptr;
}

// Ends the child as a user closes it, or by force after a bound.
void End(Child& child, HWND hwnd)
{
    if (!child)
        return;
    if (hwnd)
        PostMessageW(hwnd, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(child.pi.hProcess, 10000) != WAIT_OBJECT_0) {
        TerminateProcess(child.pi.hProcess, 0);
        WaitForSingleObject(child.pi.hProcess, 10000);
    }
    CloseHandle(child.pi.hProcess);
    CloseHandle(child.pi.hThread);
    child = {};
}

double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double MiB(SIZE_T bytes)
{
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

double CpuSeconds(HANDLE process)
{
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user))
        return 0;
    auto seconds = [](const FILETIME& t) {
        return (static_cast<unsigned long long>(t.dwHighDateTime) << 32 | t.dwLowDateTime) / 1e7;
    };
    return seconds(kernel) + seconds(user);
}

PROCESS_MEMORY_COUNTERS Memory(HANDLE process)
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(process, &counters, sizeof counters);
    return counters;
}

// The number of threads of a process: under Wine each one holds about 1 MiB
// of its stack in the working set, whatever stack size it asked for.
int ThreadCount(DWORD processId)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    int count = 0;
    THREADENTRY32 entry = {sizeof entry};
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        count += entry.th32OwnerProcessID == processId ? 1 : 0;
    CloseHandle(snapshot);
    return count;
}

// A scratch program folder: the two programs and the resource folder.
fs::path MakeScratchFolder()
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const fs::path folder = fs::path(temp) / (L"MainWindowBench" + std::to_wstring(GetCurrentProcessId()));
    fs::create_directories(folder);
    const fs::path own = OwnFolder();
    for (const wchar_t* file : {L"MouseConfigurator.exe", L"MouseConfiguratorSim.exe", L"UiFeatureEffect.dll"}) {
        if (fs::exists(own / file))
            fs::copy_file(own / file, folder / file, fs::copy_options::overwrite_existing);
    }
    fs::copy(own / L"res", folder / L"res", fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return folder;
}

// What the host's wake-up counter (--count-wakeups) last wrote: the number of
// messages its window thread took, then the messages that woke it most.
struct WakeupCount {
    unsigned long long total = 0;
    std::string top;
};

WakeupCount Wakeups(const fs::path& file)
{
    WakeupCount count;
    if (HANDLE ask = OpenEventW(EVENT_MODIFY_STATE, FALSE, L"Local\\MouseConfiguratorSimWakeups")) {
        SetEvent(ask);
        CloseHandle(ask);
        Sleep(300);  // written meanwhile
    }
    if (FILE* f = _wfopen(file.c_str(), L"r")) {
        char line[256];
        if (std::fgets(line, sizeof line, f))
            count.total = std::strtoull(line, nullptr, 10);
        while (std::fgets(line, sizeof line, f))
            count.top += std::string("    ") + line;
        std::fclose(f);
    }
    return count;
}

// Start-up times of one program, in ms: the median of its starts, and the
// peak working set of the last one.
struct StartUp {
    std::vector<double> times;
    double peakMiB = 0;
    int failures = 0;
    double MedianMs() const { return Median(times); }
};

void MeasureOneStart(const fs::path& program, const std::wstring& arguments, const wchar_t* windowClass,
                     StartUp& result)
{
    Child child = Start(program, arguments);
    if (!child) {
        ++result.failures;
        return;
    }
    HWND hwnd = WaitForPaintedWindow(child, windowClass);
    if (hwnd) {
        result.times.push_back(Ms(Clock::now() - child.started));
        result.peakMiB = MiB(Memory(child.pi.hProcess).PeakWorkingSetSize);
    } else {
        ++result.failures;
    }
    End(child, hwnd);
}

int Run(int runs, int idleSeconds)
{
    const fs::path folder = MakeScratchFolder();
    const fs::path self = [] {
        wchar_t path[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, path, MAX_PATH);
        return fs::path(path);
    }();

    std::printf("Start-up to the first painted window, median of %d runs each, the three started in turn:\n", runs);
    // One start of each first, so that all find Wine and the files warm;
    // then the three in turn, so that all see the machine as it is.
    StartUp bare, program, plugged, warm;
    const fs::path product = folder / L"MouseConfigurator.exe", host = folder / L"MouseConfiguratorSim.exe";
    MeasureOneStart(self, L"--bare", kBareClass, warm);
    MeasureOneStart(product, L"", kProgramClass, warm);
    MeasureOneStart(host, L"--simulated wired --no-panel", kProgramClass, warm);
    for (int i = 0; i < runs; ++i) {
        MeasureOneStart(self, L"--bare", kBareClass, bare);
        MeasureOneStart(product, L"", kProgramClass, program);
        MeasureOneStart(host, L"--simulated wired --no-panel", kProgramClass, plugged);
    }
    auto line = [&bare](const char* what, const StartUp& s) {
        std::printf("  %-34s %8.1f ms", what, s.MedianMs());
        if (&s != &bare && bare.MedianMs() > 0)
            std::printf("  %5.2f x the bare window (goal <= 1.5 x)", s.MedianMs() / bare.MedianMs());
        std::printf("%s\n", s.failures ? "  (some runs failed)" : "");
    };
    line("bare Win32 window", bare);
    line("main window, no device", program);
    line("main window, wired mouse plugged in", plugged);
    std::printf("  (wired mouse: the host with the simulated mouse, which the product's code drives)\n");

    std::printf("Idle, simulated wired mouse connected, window shown, %d s:\n", idleSeconds);
    const fs::path wakeupFile = folder / L"wakeups.txt";
    // The host splits its arguments at blanks: the scratch folder has none.
    Child idle = Start(host, L"--simulated wired --no-panel --count-wakeups " + wakeupFile.wstring());
    HWND hwnd = idle ? WaitForPaintedWindow(idle, kProgramClass) : nullptr;
    if (!hwnd) {
        std::printf("  the simulated host showed no window\n");
        End(idle, nullptr);
        return 1;
    }
    Sleep(3000);  // start-up work (device load, first status read) is over
    const double cpuBefore = CpuSeconds(idle.pi.hProcess);
    const unsigned long long wakeupsBefore = Wakeups(wakeupFile).total;
    const auto idleStart = Clock::now();
    Sleep(static_cast<DWORD>(idleSeconds) * 1000);
    const double cpu = CpuSeconds(idle.pi.hProcess) - cpuBefore;
    const double wall = Ms(Clock::now() - idleStart) / 1000.0;
    const WakeupCount wakeups = Wakeups(wakeupFile);
    const PROCESS_MEMORY_COUNTERS memory = Memory(idle.pi.hProcess);
    std::printf("  CPU                     %8.3f %% of one core (%.3f s in %.1f s; goal <= 0.5 %%)\n",
                100.0 * cpu / wall, cpu, wall);
    const unsigned long long woke = wakeups.total - wakeupsBefore;
    std::printf("  window thread woke      %8llu times (%.2f a second; goal: the 20 s status timer only)\n", woke,
                woke / wall);
    std::printf("  (since its start, what woke it most:)\n%s", wakeups.top.c_str());
    std::printf("  (start-up before it     %8.3f s of CPU)\n", cpuBefore);
    std::printf("Working set:\n");
    std::printf("  simulated host, peak    %8.1f MiB (now %.1f MiB; goal <= 40 MB)\n",
                MiB(memory.PeakWorkingSetSize), MiB(memory.WorkingSetSize));
    std::printf("  (its threads now        %8d; scripts/working-set shows where the memory goes)\n",
                ThreadCount(idle.pi.dwProcessId));
    std::printf("  program, peak at start  %8.1f MiB\n", program.peakMiB);
    std::printf("  host with the wired mouse, peak at start %.1f MiB\n", plugged.peakMiB);
    std::printf("  bare Win32 window, peak %8.1f MiB (what any window costs under this system)\n", bare.peakMiB);
    End(idle, hwnd);

    std::error_code ignored;
    fs::remove_all(folder, ignored);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    int runs = 5, idleSeconds = 30;
    for (int i = 1; i < argc; ++i) {
        const std::wstring arg = argv[i];
        if (arg == L"--bare")
            return RunBareWindow();
        if (arg == L"--runs" && i + 1 < argc)
            runs = std::max(1, _wtoi(argv[++i]));
        else if (arg == L"--idle-seconds" && i + 1 < argc)
            idleSeconds = std::max(1, _wtoi(argv[++i]));
    }
    return Run(runs, idleSeconds);
}
