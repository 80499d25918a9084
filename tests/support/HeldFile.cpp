/*
 * Starts a second process from this program's own executable, opens the file here and moves the
 * handle into that process, so the file stays open until the process ends.
 */
#include "support/HeldFile.h"

#include "support/TestProcess.h"

HeldFile::HeldFile(const std::wstring& path)
{
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    // The child stays suspended, so it never runs any test code of its own.
    if (!CreateProcessW(self, nullptr, nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr, &startup,
                        &m_process))
        return;
    // Delete sharing is left out, which is what makes replacing, renaming or deleting the file
    // fail.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    HANDLE inChild = nullptr;
    // The handle moves to the child: this process keeps none.
    m_held = DuplicateHandle(GetCurrentProcess(), file, m_process.hProcess, &inChild, 0, FALSE,
                             DUPLICATE_SAME_ACCESS | DUPLICATE_CLOSE_SOURCE) != FALSE;
}

HeldFile::~HeldFile()
{
    Release();
}

void HeldFile::Release()
{
    if (!m_process.hProcess)
        return;
    EndTestProcess(m_process);
    m_held = false;
}
