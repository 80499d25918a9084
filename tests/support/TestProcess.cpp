/*
 * Kills a test's child process and resets its record, so a repeated call does nothing.
 */
#include "support/TestProcess.h"

void EndTestProcess(PROCESS_INFORMATION& process)
{
    if (!process.hProcess)
        return;
    TerminateProcess(process.hProcess, 0);
    WaitForSingleObject(process.hProcess, 10000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    process = {};
}
