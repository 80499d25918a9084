#pragma once
// Modal boxes block until somebody answers them. Unattended tests install a
// hook that answers instead: while it is set, no modal box is shown and the
// hook's result is returned as the box's result.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>

namespace DuiLib {
class CWindowWnd;
}

struct ModalBoxRequest {
    HWND owner = nullptr;
    std::wstring title;
    std::wstring message;
    int layout = 0;              // the message box layout; -1 for a plain system box, -2 for a dialog
    std::wstring confirmText;
    std::wstring cancelText;
    HWND window = nullptr;       // a dialog: its open window (title in `title`)
};

constexpr int kPlainBoxLayout = -1;
constexpr int kDialogLayout = -2;

using ModalBoxHook = std::function<int(const ModalBoxRequest&)>;

// Installs the hook (an empty function removes it).
void SetModalBoxHook(ModalBoxHook hook);
// The hook's answer, or nothing when no hook is set.
std::optional<int> AnswerModalBoxByHook(const ModalBoxRequest& request);

// MessageBoxW, answered by the hook when one is set.
int ShowPlainMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type);

// Runs a created dialog modally and returns its close code. With a hook set,
// the hook gets the open window instead of a modal loop (it may drive its
// controls); a dialog still open afterwards is closed as a user closes it
// (WM_CLOSE), and the hook's answer is the result.
int ShowModalDialog(DuiLib::CWindowWnd& dialog);
