// How fast the macro store loads and saves a large macroConfig.json (100
// groups of 10 macros of 500 steps), against a plain parse and dump of the
// same bytes, and how much memory each needs. Each measurement runs in a
// process of its own so that its peak memory is its own.
#include "macro/MacroJson.h"
#include "macro/MacroStore.h"

#include <windows.h>
#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
// Builds a big macro file, then starts this same program once for each measurement and compares
// the times. Without an argument, main is the parent: it writes the file, runs the children one
// after the other and deletes the files. With an argument, it is a child that measures one way of
// loading and saving. The name is relative, so the children find the file through the working
// directory they inherit.
const wchar_t* const kFile = L"bench_macroConfig.json";

double Ms(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The peak covers the whole life of the process and never falls, so a second measurement in the
// same process would report at least the first one's peak.
double PeakMiB()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    return counters.PeakPagefileUsage / (1024.0 * 1024.0);
}

void WriteStore()
{
    MacroStore store;
    store.SetPaths(kFile, L"");
    for (int g = 0; g < 100; ++g) {
        MacroGroup group(L"GROUP-" + std::to_wstring(g), L"Group " + std::to_wstring(g), {});
        for (int m = 0; m < 10; ++m) {
            MacroRecord macro;
            macro.guid = L"MACRO-" + std::to_wstring(g) + L"-" + std::to_wstring(m);
            macro.name = L"Macro " + std::to_wstring(m);
            for (int s = 0; s < kMacroMaxSteps; ++s) {
                // The patterns make neighbouring steps differ. Step 27 gets 4 + 1 = 5 as its
                // value, 1 + 1 = 2 as its state and 10 + 27 = 37 as its delay.
                macro.data.macVal[s] = static_cast<uint8_t>(4 + s % 26);
                macro.data.macSta[s] = static_cast<uint8_t>(1 + s % 2);
                macro.data.macDly[s] = static_cast<uint32_t>(10 + s);
            }
            macro.data.num = kMacroMaxSteps;
            group.macros.push_back(macro);
        }
        store.m_groups.push_back(std::move(group));
    }
    // The groups went straight into the member list, so the JSON is rebuilt from them before it is
    // saved.
    store.RebuildMacroJson();
    store.SaveMacroConfig();
}

// One measurement: prints its time and its own peak memory.
int Measure(const std::string& what)
{
    const Clock::time_point start = Clock::now();
    if (what == "raw") {
        std::ifstream in(std::filesystem::path(kFile), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        const nlohmann::json doc = nlohmann::json::parse(text);
        // Clearing alone may keep the buffer. Shrinking it as well asks for the memory back, so
        // that the input text need not add to the peak while the dump is built.
        text.clear();
        text.shrink_to_fit();
        std::ofstream out(std::filesystem::path(L"bench_raw.json"), std::ios::binary);
        out << doc.dump(4);
        // Closing flushes the file, so the time printed next includes the whole write.
        out.close();
        std::printf("plain parse + dump:        %8.0f ms, peak %6.0f MiB\n", Ms(start), PeakMiB());
    } else {
        MacroStore store;
        store.SetPaths(kFile, L"");
        const bool loaded = store.LoadMacroConfig() == MacroLoadResult::Loaded;
        // Taken between loading and saving; the total printed below counts from the same start and
        // so includes this part.
        const double loadMs = Ms(start);
        const bool saved = store.SaveMacroConfig();
        std::printf("store load + save:         %8.0f ms (load %.0f ms), peak %6.0f MiB%s\n", Ms(start), loadMs,
                    PeakMiB(), loaded && saved && store.m_groups.size() == 100 ? "" : "  FAILED");
    }
    return 0;
}

// Returns the time from before the start of the process until its end, so loading the program
// counts too, or -1 if it could not be started.
double RunChild(const wchar_t* what)
{
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    // The quotes keep a program path with spaces together as one argument. CreateProcessW may
    // write into the command line, so it has to be a modifiable string.
    std::wstring command = std::wstring(L"\"") + exe + L"\" " + what;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process{};
    const Clock::time_point start = Clock::now();
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return -1;
    // Waiting here also keeps the two measurements from overlapping and slowing each other down.
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return Ms(start);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1)
        return Measure(argv[1]);
    WriteStore();
    WIN32_FILE_ATTRIBUTE_DATA info{};
    GetFileAttributesExW(kFile, GetFileExInfoStandard, &info);
    // The shift by 20 turns bytes into whole MiB: 3145728 would be printed as 3.
    std::printf("macroConfig.json of 100 groups x 10 macros x 500 steps: %.1f MiB (limit %u MiB)\n",
                info.nFileSizeLow / (1024.0 * 1024.0), static_cast<unsigned>(MacroConfigLimits().maxBytes >> 20));
    const double raw = RunChild(L"raw");
    const double store = RunChild(L"store");
    // Both figures include process start-up. With 300 ms for the store and 200 ms for the plain
    // way, this prints 1.50.
    std::printf("store / plain (whole processes): %.2f (goal at most 2)\n", store / raw);
    // Both children have ended by now, so neither still holds these files open.
    DeleteFileW(kFile);
    DeleteFileW(L"bench_raw.json");
    return 0;
}
