/*
 * Chooses between showing an updater that already runs and starting a new one. LaunchAutoUpdate
 * lists the processes, lets RunningUpdater judge the list, and builds the updater's path only when
 * that finds none.
 */
#include "shell/UpdateLauncher.h"

#include "base/Trace.h"

#include <algorithm>

namespace {

constexpr wchar_t kUpdaterExe[] = L"AutoUpdate.exe";
constexpr wchar_t kUpdaterWindowClass[] = L"CQENMainWnd";
constexpr wchar_t kUpdaterWindowTitle[] = L"AutoUpdate";

}  // namespace

std::wstring UpdaterPath(const std::wstring& programFolder)
{
    return programFolder + L"\\AutoUpdate\\" + kUpdaterExe;
}

std::optional<DWORD> RunningUpdater(const std::vector<ProcessEntry>& processes)
{
    const auto found = std::find_if(processes.begin(), processes.end(),
                                    [](const ProcessEntry& p) { return p.exeName == kUpdaterExe; });
    // Only the first match is judged. An id of 0x80000000 or more turns negative as a LONG and
    // counts as not running.
    if (found == processes.end() || static_cast<LONG>(found->id) <= 0)
        return std::nullopt;
    return found->id;
}

bool LaunchAutoUpdate()
{
    if (RunningUpdater(Env().Processes(kUpdaterExe))) {
        // The updater may be between creating its window and naming it: one
        // more look at once.
        HWND window = ::FindWindowW(kUpdaterWindowClass, kUpdaterWindowTitle);
        if (!window)
            window = ::FindWindowW(kUpdaterWindowClass, kUpdaterWindowTitle);
        if (window)
            ::ShowWindow(window, ::IsIconic(window) ? SW_RESTORE : SW_SHOWNORMAL);
        // A running updater is a success even when neither look found its window.
        return true;
    }
    const std::wstring path = UpdaterPath(Env().ProgramFolder());
    const StartedProcess started = Env().StartExecutable(path, SW_SHOW);
    if (!started) {
        Trace(L"updater not started: " + path + L"\n");
        return false;
    }
    ::CloseHandle(started.handle);
    return true;
}
