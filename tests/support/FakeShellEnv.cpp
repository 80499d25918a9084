/*
 * Answers the program's questions to the shell from plain containers that the test fills, and logs
 * what was asked. Each override takes m_lock before it touches those containers, so the program
 * may call from several threads. Both ways of starting a program end in RecordStart, and both file
 * dialogs end in TakeAnswer. The registry methods share KeyPath to turn a root and subkey into one
 * map key.
 */
#include "support/FakeShellEnv.h"

#include <algorithm>
#include <iterator>

FakeShellEnv::FakeShellEnv() = default;

FakeShellEnv::~FakeShellEnv()
{
    // Only the originals are closed here; the duplicates handed out by RecordStart belong to their
    // callers.
    for (HANDLE h : m_handles)
        CloseHandle(h);
}

std::wstring FakeShellEnv::KeyPath(HKEY root, const std::wstring& subKey)
{
    // HKEY_CURRENT_USER with Software\Demo gives HKCU\Software\Demo. Other roots than these three
    // share the prefix HK?. The maps compare case-sensitively, so a test must spell keys as the
    // program does.
    const wchar_t* name = root == HKEY_CLASSES_ROOT    ? L"HKCR"
                          : root == HKEY_CURRENT_USER  ? L"HKCU"
                          : root == HKEY_LOCAL_MACHINE ? L"HKLM"
                                                       : L"HK?";
    return std::wstring(name) + L"\\" + subKey;
}

std::vector<ProcessEntry> FakeShellEnv::Processes(const std::wstring& exeName)
{
    std::lock_guard<std::mutex> hold(m_lock);
    std::vector<ProcessEntry> named;
    std::copy_if(processes.begin(), processes.end(), std::back_inserter(named),
                 [&](const ProcessEntry& p) { return p.exeName == exeName; });
    return named;
}

bool FakeShellEnv::TerminateProcessById(DWORD id)
{
    std::lock_guard<std::mutex> hold(m_lock);
    // Logged before the lookup, so an id that is not in the list still shows up as asked for.
    terminated.push_back(id);
    const auto it = std::find_if(processes.begin(), processes.end(), [id](const ProcessEntry& p) { return p.id == id; });
    if (it == processes.end())
        return false;
    processes.erase(it);
    return true;
}

StartedProcess FakeShellEnv::StartProgram(const std::wstring& path, const std::wstring& parameters, bool elevated,
                                          int show)
{
    return RecordStart({path, parameters, elevated, show, false});
}

StartedProcess FakeShellEnv::StartExecutable(const std::wstring& path, int show)
{
    return RecordStart({path, L"", false, show, true});
}

StartedProcess FakeShellEnv::RecordStart(Start start)
{
    std::lock_guard<std::mutex> hold(m_lock);
    // Failed starts are logged too, because this comes before the startSucceeds check.
    starts.push_back(std::move(start));
    if (!startSucceeds)
        return {};
    // A real handle the caller may close: an event stands in for the process.
    HANDLE handle = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // The caller and this object each close their own handle. The event is created unsignalled, so
    // a wait on it behaves as for a process that is still running.
    HANDLE copy = nullptr;
    DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS);
    m_handles.push_back(handle);
    return {copy, nextProcessId++};
}

LONG FakeShellEnv::OpenRegistryKey(HKEY root, const std::wstring& subKey)
{
    std::lock_guard<std::mutex> hold(m_lock);
    const std::wstring key = KeyPath(root, subKey);
    // A planned error wins even when the key also exists in the registry map.
    if (const auto e = keyErrors.find(key); e != keyErrors.end())
        return e->second;
    return registry.count(key) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

bool FakeShellEnv::ReadRegistryText(HKEY root, const std::wstring& subKey, const std::wstring& name, size_t maxChars,
                                    std::wstring& value)
{
    std::lock_guard<std::mutex> hold(m_lock);
    const auto key = registry.find(KeyPath(root, subKey));
    if (key == registry.end())
        return false;
    const auto v = key->second.find(name);
    // A text of exactly maxChars still fits: with a limit of 3, "abc" is read and "abcd" is
    // refused. On failure value keeps what it had.
    if (v == key->second.end() || v->second.size() > maxChars)
        return false;
    value = v->second;
    return true;
}

bool FakeShellEnv::DeleteRegistryValue(HKEY root, const std::wstring& subKey, const std::wstring& name)
{
    std::lock_guard<std::mutex> hold(m_lock);
    const auto key = registry.find(KeyPath(root, subKey));
    // Erasing the last value leaves the key itself, so OpenRegistryKey still finds it.
    return key != registry.end() && key->second.erase(name) > 0;
}

bool FakeShellEnv::TakeAnswer(std::vector<std::wstring>& answers, std::wstring& path)
{
    std::lock_guard<std::mutex> hold(m_lock);
    if (answers.empty())
        return false;
    path = answers.front();
    answers.erase(answers.begin());
    // An empty answer is used up and counts as cancelled, which lets a test cancel one dialog and
    // answer the next.
    return !path.empty();
}

bool FakeShellEnv::ChooseOpenFile(HWND, const wchar_t*, std::wstring& path)
{
    return TakeAnswer(openAnswers, path);
}

bool FakeShellEnv::ChooseSaveFile(HWND, const wchar_t*, const wchar_t*, std::wstring& path)
{
    return TakeAnswer(saveAnswers, path);
}

void FakeShellEnv::Delay(DWORD ms)
{
    {
        // The inner block frees the lock before onDelay runs; the callback may call methods that
        // take this non-recursive mutex.
        std::lock_guard<std::mutex> hold(m_lock);
        delays.push_back(ms);
    }
    if (onDelay)
        onDelay(ms);
}
