#pragma once
// The shell's one seam to the outside world: processes, the registry, the
// HTTP query, file dialogs, waits and the program folder. Production uses the
// Windows implementation; tests install a recording fake (ShellEnvGuard).
#include <windows.h>

#include <string>
#include <vector>

struct ProcessEntry {
    DWORD id = 0;
    std::wstring exeName;    // file name of the executable, as the system lists it
    std::wstring imagePath;  // full path of the executable; empty when it cannot be read
};

struct StartedProcess {
    HANDLE handle = nullptr;  // owned by the caller (CloseHandle)
    DWORD id = 0;
    explicit operator bool() const { return handle != nullptr; }
};

class ShellEnv {
public:
    virtual ~ShellEnv() = default;

    // --- processes ------------------------------------------------------------
    // The running processes whose executable file name is exactly `exeName`
    // (case counts). Only their full paths are looked up: under some systems
    // every lookup is a round trip.
    virtual std::vector<ProcessEntry> Processes(const std::wstring& exeName) = 0;
    // Terminates with exit code 0; false when the process cannot be opened.
    virtual bool TerminateProcessById(DWORD id) = 0;
    // Starts a program through the shell, with the verb "runas" when elevated;
    // show is a SW_ value. Nothing waits for it. An empty result on failure.
    virtual StartedProcess StartProgram(const std::wstring& path, const std::wstring& parameters, bool elevated,
                                        int show) = 0;
    // Starts an executable by its absolute path, named as the application
    // (CreateProcessW), so no search rule decides which program runs; show is
    // a SW_ value. An empty result when it cannot be started.
    virtual StartedProcess StartExecutable(const std::wstring& path, int show) = 0;

    // --- registry -------------------------------------------------------------
    // RegOpenKeyExW for reading: ERROR_SUCCESS, ERROR_FILE_NOT_FOUND, ...
    virtual LONG OpenRegistryKey(HKEY root, const std::wstring& subKey) = 0;
    // A REG_SZ value of at most maxChars characters; false when missing,
    // unreadable or longer.
    virtual bool ReadRegistryText(HKEY root, const std::wstring& subKey, const std::wstring& name,
                                  size_t maxChars, std::wstring& value) = 0;
    // True when the value was there and is gone.
    virtual bool DeleteRegistryValue(HKEY root, const std::wstring& subKey, const std::wstring& name) = 0;

    // --- file dialogs -----------------------------------------------------------
    // filter as for OPENFILENAMEW (pairs separated by NUL); false when cancelled.
    virtual bool ChooseOpenFile(HWND owner, const wchar_t* filter, std::wstring& path) = 0;
    virtual bool ChooseSaveFile(HWND owner, const wchar_t* filter, const wchar_t* defaultExt,
                                std::wstring& path) = 0;

    // --- waits and places -------------------------------------------------------
    // The waits the shell makes on the UI thread (after a device change, ...).
    virtual void Delay(DWORD ms) = 0;
    // The executable's folder, without a trailing backslash.
    virtual std::wstring ProgramFolder() = 0;
};

// The environment in use: the Windows one unless another was installed.
ShellEnv& Env();
// The Windows environment, whatever is installed: for an environment that
// answers some questions itself and passes the others on.
ShellEnv& SystemEnv();
// Installs an environment (nullptr restores the Windows one); the caller
// keeps it alive.
void SetShellEnv(ShellEnv* env);

// Installs an environment for the lifetime of the guard.
class ShellEnvGuard {
public:
    explicit ShellEnvGuard(ShellEnv& env) { SetShellEnv(&env); }
    ~ShellEnvGuard() { SetShellEnv(nullptr); }
    ShellEnvGuard(const ShellEnvGuard&) = delete;
    ShellEnvGuard& operator=(const ShellEnvGuard&) = delete;
};
