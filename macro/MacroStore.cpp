// The store's paths, its constants and GUIDs.
#include "macro/MacroStore.h"

#include <cstdio>
#include <stdexcept>

// Basic pieces the store's operations build on: option and answer strings, file paths, name
// trimming, index checks and GUID text. The index checks belong before any access to m_groups.
// MakeGuidString throws on failure, and NewGuid turns that into an error box and false.
const wchar_t* const kLoopOptionUntilRelease = L"opt_Macro_CycleUntilRelease";
const wchar_t* const kLoopOptionUntilClick = L"opt_Macro_CycleUntilClick";
const wchar_t* const kLoopOptionTimes = L"opt_Macro_CycleTimes";
const wchar_t* const kRecordRefused = L"Error";
const wchar_t* const kRecordOver = L"Over";

void MacroStore::SetPaths(const std::wstring& configPath, const std::wstring& resetPath)
{
    m_configPath = configPath;
    m_resetPath = resetPath;
}

std::wstring TrimName(const std::wstring& name)
{
    const size_t first = name.find_first_not_of(L' ');
    if (first == std::wstring::npos)
        return L"";
    // For two blanks, "ab" and one blank, first is 2 and the last non-blank 3, so the length is 3
    // - 2 + 1 = 2.
    return name.substr(first, name.find_last_not_of(L' ') - first + 1);
}

std::wstring MakeGuidString(MacroPlatform& platform)
{
    GUID guid{};
    if (!platform.CreateGuid(guid))
        throw std::runtime_error("generate guid failed!");
    // The text takes 32 digits, 4 hyphens and the terminator, 37 of the 40 places.
    wchar_t text[40];
    swprintf(text, 40, L"%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", static_cast<unsigned long>(guid.Data1),
             guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4],
             guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return text;
}

bool MacroStore::ValidGroup(int g) const
{
    return g >= 0 && static_cast<size_t>(g) < m_groups.size();
}

bool MacroStore::ValidMacro(int g, int m) const
{
    return ValidGroup(g) && m >= 0 && static_cast<size_t>(m) < m_groups[static_cast<size_t>(g)].macros.size();
}

bool MacroStore::NewGuid(std::wstring& out, HWND owner)
{
    try {
        // On failure the assignment is never reached, so out keeps its old value.
        out = MakeGuidString(*m_platform);
        return true;
    } catch (const std::exception&) {
        m_platform->ShowError(owner, m_errorTitle, m_notices.guidFailed, m_okText);
        return false;
    }
}
