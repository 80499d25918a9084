#pragma once
// A process a test started: ended at once and its handles closed.
#include <windows.h>

// Terminates the process (when there is one), waits for it and closes both
// handles; `process` is empty afterwards.
void EndTestProcess(PROCESS_INFORMATION& process);
