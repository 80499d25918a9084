#pragma once
// Small operations on the main window's controls that the mouse pages and
// the main window share: the selected member of an option group, a DPI slot's
// controls, and the lighting page's controls for a lighting mode.
#include "ui/UIlib.h"

#include <windows.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

// Index of the first selected option of the group; -1 when none is, or the
// group is empty or absent.
int GetSelectedOptionIndex(CPaintManagerUI& pm, const CDuiString& group);
// Makes option `index` of the group the selected one, deselecting and
// selecting it with notifications, so its handlers run even when it was
// selected already. An absent group or index does nothing. Always true.
bool SelectOptionByIndex(CPaintManagerUI& pm, const CDuiString& group, int index);
// Enables or disables the slot's selection option and colour button.
void EnableDpiSlotControls(CPaintManagerUI& pm, int slot, int enabled);

// Folder of the lighting modes' animated previews.
inline constexpr wchar_t kLedPreviewFolder[] = L"./res/MouseSkev/mouseled/";

class MousePageHelper {
public:
    // Rows of [LEDEN] of the device's model description, by lighting mode.
    std::map<int, std::vector<CDuiString>> ledRows;
    // Texts of the export and import notices.
    CDuiString errorTitle, importErrText, okText, cancelText;
    CDuiString exportErrText = L"The configuration could not be exported.";
    CDuiString resetErrText = L"The default configuration could not be restored.";
    CDuiString setSaveErrText = L"The settings could not be saved.";
    CDuiString configSaveErrText = L"The mouse configuration could not be saved; the next change tries again.";
    CDuiString idSaveErrText = L"The mouse's settings file is held by another program; the program keeps trying to save it.";

    // Saves the configuration file at `sourcePath` with the device's name to a
    // *.Mouse.Config file the user chooses. False when the user cancelled or
    // the source does not parse or the file cannot be written (the latter two
    // are told with the error notice).
    bool ExportMouseConfig(HWND owner, const CDuiString& deviceName, const CDuiString& sourcePath);
    // Lets the user choose a *.Mouse.Config file and, when it was made for this
    // device and holds a whole configuration, replaces the file at `destPath`
    // with it. False when the user cancelled (nothing shown) or the file was
    // refused or could not be written (the error notice is shown); the
    // destination is then untouched.
    bool ImportMouseConfig(HWND owner, const CDuiString& deviceName, const CDuiString& destPath);
    // The error notice over `owner` (it does not wait for the user).
    void ShowError(HWND owner, const CDuiString& text) const;
    // How a notice is shown: the shell's message box unless a test records it.
    using NoticeFn = std::function<void(HWND owner, const CDuiString& title, const CDuiString& text,
                                        const CDuiString& buttonText)>;
    NoticeFn showNotice;

    // Shows the lighting page's controls the mode's row asks for, and its
    // previews. A row of fewer than 31 elements changes nothing; a preview
    // name that is not a plain file name is not shown.
    void ShowLedModeControls(CPaintManagerUI& pm, int mode);
};

// True for a plain file name: no folder separators, no drive, not "." or "..".
bool IsPlainFileName(const std::wstring& name);
