#pragma once
// Hands over to the companion updater program in <program folder>\AutoUpdate:
// brings its window forward when it already runs, starts it otherwise. The
// updater is not part of this program; when it is missing nothing happens.
#include "shell/ShellEnv.h"

#include <optional>
#include <string>
#include <vector>

// The updater's executable below a program folder.
std::wstring UpdaterPath(const std::wstring& programFolder);

// The running updater's process id: the first process whose executable name
// is exactly "AutoUpdate.exe" (case matters), when its id is positive.
std::optional<DWORD> RunningUpdater(const std::vector<ProcessEntry>& processes);

// Brings the running updater's window (class "CQENMainWnd", title
// "AutoUpdate") forward, restoring it when minimised, or starts the updater of
// the program folder by its absolute path when none runs. False when no
// updater runs afterwards (it is missing or could not be started).
bool LaunchAutoUpdate();
