/*
 * Answers the macro store's requests to Windows: file dialogs, message boxes, new GUIDs and the
 * time of day. Both file choosers run through one helper and differ in filter, flags and
 * direction. No results are kept between calls, and callers share one instance.
 */
#include "macro/MacroPlatform.h"

#include <commdlg.h>
#include <objbase.h>

namespace {

// Each filter is a label and a pattern, both ending in a zero; the literal's own terminator
// supplies the extra zero that closes the list.
constexpr wchar_t kExportFilter[] = L"Config Flie(*.Macro.Config)\0*.Macro.Config\0";
constexpr wchar_t kImportFilter[] = L"Config Flie(*.Macro.Config)\0*.Macro.Config\0Dat File(*.dat)\0*.dat\0";

bool RunFileDialog(HWND owner, const wchar_t* filter, DWORD flags, bool save, MacroFileChoice& out)
{
    // The buffer must start with a zero, or the dialog would take its contents as the initial file
    // name.
    wchar_t path[MAX_PATH] = {};
    wchar_t title[MAX_PATH] = {};
    OPENFILENAMEW dialog = {};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filter;
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = path;
    dialog.nMaxFile = MAX_PATH;
    dialog.lpstrFileTitle = title;
    dialog.nMaxFileTitle = MAX_PATH;
    dialog.lpstrDefExt = L"Config";
    dialog.Flags = flags;
    // Cancelling and a dialog error both end here, with out unchanged.
    if (!(save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog)))
        return false;
    out.path = path;
    out.title = title;
    out.filterIndex = static_cast<int>(dialog.nFilterIndex);
    return !out.path.empty();
}

} // namespace

bool MacroPlatform::ChooseExportFile(HWND owner, MacroFileChoice& out)
{
    // A save dialog: the file need not exist, and one file is chosen.
    return RunFileDialog(owner, kExportFilter,
                         OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY,
                         true, out);
}

bool MacroPlatform::ChooseImportFile(HWND owner, MacroFileChoice& out)
{
    return RunFileDialog(owner, kImportFilter,
                         OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_ALLOWMULTISELECT |
                             OFN_NOCHANGEDIR | OFN_HIDEREADONLY,
                         false, out);
}

void MacroPlatform::ShowNotice(HWND owner, const std::wstring& caption, const std::wstring& text)
{
    MessageBoxW(owner, text.c_str(), caption.c_str(), MB_OK);
}

void MacroPlatform::ShowError(HWND owner, const std::wstring& title, const std::wstring& text,
                              const std::wstring& buttonText)
{
    MessageBoxW(owner, text.c_str(), title.c_str(), MB_OK | MB_ICONERROR);
}

bool MacroPlatform::CreateGuid(GUID& out)
{
    return CoCreateGuid(&out) == S_OK;
}

uint32_t MacroPlatform::TimeOfDayMs()
{
    SYSTEMTIME now{};
    GetSystemTime(&now);
    // 01:02:03.004 gives 3723004, and the largest value of an ordinary day is 86399999. The value
    // drops back to 0 at midnight UTC, which RecordKeyEvent corrects by adding a day.
    return ((now.wHour * 60u + now.wMinute) * 60u + now.wSecond) * 1000u + now.wMilliseconds;
}

MacroPlatform& WindowsMacroPlatform()
{
    static MacroPlatform platform;
    return platform;
}
