/*
 * Carries out the shell's system calls on Windows and holds the pointer that decides which
 * environment answers them. Callers go through Env(), which follows g_env; that points at the
 * static Windows object until SetShellEnv puts another in its place, while SystemEnv() goes
 * straight to the Windows object. System handles are closed before a call returns, except the
 * process handle of a started program, which passes to the caller. Failures come back as an empty
 * list or result, false, or a status code.
 */
#include "shell/ShellEnv.h"

#include "shell/Startup.h"

#include <commdlg.h>
#include <shellapi.h>
#include <tlhelp32.h>

#include <iterator>

namespace {

// Empty when the process cannot be opened or queried; Processes still lists such an entry, with
// its id and name.
std::wstring FullImagePath(DWORD id)
{
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    if (!process)
        return {};
    wchar_t path[MAX_PATH * 2] = {};
    DWORD size = static_cast<DWORD>(std::size(path));
    std::wstring result;
    // Going in, size is the buffer's capacity in characters; on success it is the path's length
    // without the terminator, which assign relies on.
    if (QueryFullProcessImageNameW(process, 0, path, &size))
        result.assign(path, size);
    CloseHandle(process);
    return result;
}

// Shared by both dialog methods; path changes only when the user confirms a file. The buffer
// starts as an empty string because the dialog takes its content as the initial file name.
bool ChooseFile(HWND owner, const wchar_t* filter, const wchar_t* defaultExt, bool save, std::wstring& path)
{
    wchar_t buffer[MAX_PATH] = {};
    OPENFILENAMEW ofn = {};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = owner;
    ofn.lpstrFilter = filter;
    ofn.lpstrFile = buffer;
    ofn.nMaxFile = MAX_PATH;
    ofn.lpstrDefExt = defaultExt;
    ofn.Flags = OFN_NOCHANGEDIR | (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST);
    if (!(save ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn)))
        return false;
    path = buffer;
    return true;
}

class WindowsShellEnv final : public ShellEnv {
public:
    std::vector<ProcessEntry> Processes(const std::wstring& exeName) override
    {
        std::vector<ProcessEntry> list;
        HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        if (snapshot == INVALID_HANDLE_VALUE)
            return list;
        PROCESSENTRY32W entry = {};
        // Process32FirstW fails unless dwSize is set beforehand.
        entry.dwSize = sizeof entry;
        for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
            if (exeName == entry.szExeFile)
                list.push_back({entry.th32ProcessID, entry.szExeFile, FullImagePath(entry.th32ProcessID)});
        }
        CloseHandle(snapshot);
        return list;
    }

    bool TerminateProcessById(DWORD id) override
    {
        HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, id);
        if (!process)
            return false;
        const bool ok = TerminateProcess(process, 0) != FALSE;
        CloseHandle(process);
        return ok;
    }

    StartedProcess StartProgram(const std::wstring& path, const std::wstring& parameters, bool elevated,
                                int show) override
    {
        SHELLEXECUTEINFOW info = {};
        info.cbSize = sizeof info;
        // NOASYNC: the calling thread may end as soon as this returns.
        info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI | SEE_MASK_NOASYNC;
        info.lpVerb = elevated ? L"runas" : L"open";
        info.lpFile = path.c_str();
        info.lpParameters = parameters.empty() ? nullptr : parameters.c_str();
        info.nShow = show;
        // The shell can succeed without giving a process handle, for instance when a running
        // program takes over the request. That counts as a failure here, since StartedProcess is
        // judged by its handle.
        if (!ShellExecuteExW(&info) || !info.hProcess)
            return {};
        return {info.hProcess, GetProcessId(info.hProcess)};
    }

    StartedProcess StartExecutable(const std::wstring& path, int show) override
    {
        STARTUPINFOW startup = {};
        startup.cb = sizeof startup;
        // Without this flag wShowWindow is ignored.
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = static_cast<WORD>(show);
        // Quoted so that a path with spaces stays one argument, the new program's argv[0]. The
        // string must be writable because CreateProcessW may modify it.
        std::wstring commandLine = L"\"" + path + L"\"";
        PROCESS_INFORMATION process = {};
        if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &process))
            return {};
        // Only the process handle is handed out, so the thread handle would leak if it stayed
        // open.
        CloseHandle(process.hThread);
        return {process.hProcess, process.dwProcessId};
    }

    LONG OpenRegistryKey(HKEY root, const std::wstring& subKey) override
    {
        HKEY key = nullptr;
        const LONG status = RegOpenKeyExW(root, subKey.c_str(), 0, KEY_READ, &key);
        if (status == ERROR_SUCCESS)
            RegCloseKey(key);
        return status;
    }

    bool ReadRegistryText(HKEY root, const std::wstring& subKey, const std::wstring& name, size_t maxChars,
                          std::wstring& value) override
    {
        // One character more than maxChars, for the terminator: maxChars 259 gives 260 characters,
        // or 520 bytes. A value that does not fit fails the query with ERROR_MORE_DATA, and the
        // method returns false.
        std::vector<wchar_t> buffer(maxChars + 1, L'\0');
        DWORD bytes = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
        DWORD type = 0;
        HKEY key = nullptr;
        if (RegOpenKeyExW(root, subKey.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        const LONG status =
            RegQueryValueExW(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()), &bytes);
        RegCloseKey(key);
        if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
            return false;
        // Registry text may be stored without a terminator. The zero-filled buffer ends a shorter
        // value; this line ends one that fills the buffer.
        buffer.back() = L'\0';
        value = buffer.data();
        return true;
    }

    bool DeleteRegistryValue(HKEY root, const std::wstring& subKey, const std::wstring& name) override
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(root, subKey.c_str(), 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
            return false;
        const LONG status = RegDeleteValueW(key, name.c_str());
        RegCloseKey(key);
        return status == ERROR_SUCCESS;
    }

    bool ChooseOpenFile(HWND owner, const wchar_t* filter, std::wstring& path) override
    {
        return ChooseFile(owner, filter, nullptr, false, path);
    }

    bool ChooseSaveFile(HWND owner, const wchar_t* filter, const wchar_t* defaultExt, std::wstring& path) override
    {
        return ChooseFile(owner, filter, defaultExt, true, path);
    }

    void Delay(DWORD ms) override { Sleep(ms); }

    // The :: selects the free function from Startup; without it the method would call itself
    // endlessly.
    std::wstring ProgramFolder() override { return ::ProgramFolder(); }
};

WindowsShellEnv g_windowsEnv;
ShellEnv* g_env = &g_windowsEnv;

}  // namespace

ShellEnv& Env()
{
    return *g_env;
}

ShellEnv& SystemEnv()
{
    return g_windowsEnv;
}

void SetShellEnv(ShellEnv* env)
{
    // Falling back here keeps g_env non-null, so Env() can dereference it unchecked.
    g_env = env ? env : &g_windowsEnv;
}
