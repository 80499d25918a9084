#pragma once
// A recording stand-in for the shell's outside world (shell/ShellEnv.h):
// a process list the test writes, a registry of keys and values in memory,
// canned HTTP answers, file-dialog answers and counted waits. Everything the
// program asked of it is logged.
//
//     FakeShellEnv env;
//     ShellEnvGuard guard(env);   // installed until the guard ends
#include "shell/ShellEnv.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class FakeShellEnv : public ShellEnv {
public:
    FakeShellEnv();
    ~FakeShellEnv() override;

    // --- processes ------------------------------------------------------------
    std::vector<ProcessEntry> processes;  // what the system lists; Processes(name) picks by name
    std::vector<DWORD> terminated;         // ids asked to terminate, in order
    struct Start {
        std::wstring path, parameters;
        bool elevated = false;
        int show = 0;
        bool direct = false;  // StartExecutable: by absolute path, no shell
    };
    std::vector<Start> starts;  // StartProgram calls, in order
    bool startSucceeds = true;
    DWORD nextProcessId = 4100;

    // --- registry: "ROOT\subkey" -> value name -> text ---------------------------
    std::map<std::wstring, std::map<std::wstring, std::wstring>> registry;
    std::map<std::wstring, LONG> keyErrors;  // OpenRegistryKey results other than found / not found
    static std::wstring KeyPath(HKEY root, const std::wstring& subKey);

    // --- dialogs ----------------------------------------------------------------
    std::vector<std::wstring> openAnswers, saveAnswers;  // taken from the front; empty: cancelled

    // --- waits and places -------------------------------------------------------
    std::vector<DWORD> delays;
    std::function<void(DWORD ms)> onDelay;  // runs after a wait is logged (outside the lock)
    std::wstring programFolder;

    std::vector<ProcessEntry> Processes(const std::wstring& exeName) override;
    bool TerminateProcessById(DWORD id) override;
    StartedProcess StartProgram(const std::wstring& path, const std::wstring& parameters, bool elevated,
                                int show) override;
    StartedProcess StartExecutable(const std::wstring& path, int show) override;
    LONG OpenRegistryKey(HKEY root, const std::wstring& subKey) override;
    bool ReadRegistryText(HKEY root, const std::wstring& subKey, const std::wstring& name, size_t maxChars,
                          std::wstring& value) override;
    bool DeleteRegistryValue(HKEY root, const std::wstring& subKey, const std::wstring& name) override;
    bool ChooseOpenFile(HWND owner, const wchar_t* filter, std::wstring& path) override;
    bool ChooseSaveFile(HWND owner, const wchar_t* filter, const wchar_t* defaultExt, std::wstring& path) override;
    void Delay(DWORD ms) override;
    std::wstring ProgramFolder() override { return programFolder; }

private:
    StartedProcess RecordStart(Start start);
    bool TakeAnswer(std::vector<std::wstring>& answers, std::wstring& path);

    std::mutex m_lock;
    std::vector<HANDLE> m_handles;  // events standing in for started processes
};
