/*
 * Stops and starts the bridge program and registers its library, going through Env() for
 * processes, registry access and program starts.
 */
#include "shell/BridgeProcess.h"

#include "base/StringHelpers.h"

#include <cstdio>

namespace {

// Compares whole paths without regard to case. An empty first path never matches, not even another
// empty one.
bool SamePath(const std::wstring& a, const std::wstring& b)
{
    return !a.empty() && CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

std::wstring BridgeProgramPath(const std::wstring& programFolder)
{
    return programFolder + L"\\" + kBridgeProgram;
}

bool KillBridgeProcesses(const std::wstring& bridgePath)
{
    // Both the name and the full path must match, so a program of the same name in another folder
    // keeps running.
    for (const ProcessEntry& p : Env().Processes(kBridgeProgram)) {
        if (p.exeName == kBridgeProgram && SamePath(p.imagePath, bridgePath))
            Env().TerminateProcessById(p.id);  // one that cannot be opened is skipped
    }
    return true;
}

StartedProcess StartBridgeProgram(const std::wstring& bridgePath)
{
    const DWORD attributes = GetFileAttributesW(bridgePath.c_str());
    StartedProcess started;
    // A missing file or a folder of that name is never launched; the result stays empty and is
    // reported like a failed start.
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        started = Env().StartProgram(bridgePath, L"", true, SW_HIDE);
    if (!started)
        std::fprintf(stderr, "Failed to start ZOZIZEVev.exe\n");
    return started;
}

int EnsureBleLibRegistered(const std::wstring& programFolder)
{
    const LONG status = Env().OpenRegistryKey(HKEY_CLASSES_ROOT, kBridgeLibraryRecord);
    if (status == ERROR_SUCCESS)
        return 1;
    // Only a missing record leads to registration; any other error, such as denied access, gives
    // 0.
    if (status != ERROR_FILE_NOT_FOUND)
        return 0;
    std::wstring installPath;
    if (!Env().ReadRegistryText(HKEY_LOCAL_MACHINE, kFrameworkSetupKey, L"InstallPath", kMaxInstallPath,
                                installPath))
        return 0;
    // Joined without a separator, so the path read from the registry has to end in a backslash.
    const std::wstring tool = installPath + L"RegAsm.exe";
    const std::wstring parameters = L"/C /codebase " + programFolder + L"\\" + kBridgeLibrary;
    // A text that does not fit is refused rather than cut to another path.
    if (tool.size() > kMaxToolText || parameters.size() > kMaxToolText)
        return 0;
    StartedProcess started = Env().StartProgram(tool, parameters, true, SW_HIDE);
    if (!started)
        return 0;
    // Closing the handle does not wait for the tool, so 1 here means that registration was
    // started, not that it has finished.
    CloseHandle(started.handle);
    return 1;
}

std::string BridgeDeviceNamesText(const std::vector<std::wstring>& names)
{
    std::string text;
    for (size_t i = 0; i < names.size(); ++i) {
        // The comma goes before each name but the first: "A" and "B" give "A,B", and an empty list
        // gives empty text.
        if (i)
            text += ',';
        text += WideToUtf8(names[i].c_str());
    }
    return text;
}
