#pragma once
// What the macro store asks of the system besides files: the file dialogs,
// message boxes, new GUIDs, the clock of recording and the keyboard hook of
// recording. Production uses WindowsMacroPlatform(); tests install their own.
#include <windows.h>

#include <cstdint>
#include <string>

// The answer of an open or save dialog.
struct MacroFileChoice {
    std::wstring path;    // full path
    std::wstring title;   // the file name without its folder
    int filterIndex = 0;  // 1-based index of the chosen filter
};

class MacroPlatform {
public:
    virtual ~MacroPlatform() = default;

    // The save dialog of a group export ("*.Macro.Config"); false when the
    // user cancels.
    virtual bool ChooseExportFile(HWND owner, MacroFileChoice& out);
    // The open dialog of an import (filter 1 "*.Macro.Config", filter 2
    // "*.dat"); false when the user cancels.
    virtual bool ChooseImportFile(HWND owner, MacroFileChoice& out);

    // A plain message box with one OK button.
    virtual void ShowNotice(HWND owner, const std::wstring& caption, const std::wstring& text);
    // The store's error box: a title, a message and the text of its button.
    // The macro page routes it to the application's own message box.
    virtual void ShowError(HWND owner, const std::wstring& title, const std::wstring& text,
                           const std::wstring& buttonText);

    // A new GUID; false when the system cannot make one.
    virtual bool CreateGuid(GUID& out);

    // The time of day in UTC, in milliseconds since midnight.
    virtual uint32_t TimeOfDayMs();

    // Installs the low-level keyboard hook of recording (MacroRecordHookProc);
    // null when the system refuses it.
    virtual HHOOK InstallRecordHook();
    virtual void RemoveHook(HHOOK hook);
};

// The real dialogs, boxes, GUIDs, clock and hooks.
MacroPlatform& WindowsMacroPlatform();
