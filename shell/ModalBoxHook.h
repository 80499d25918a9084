#pragma once
// Modal boxes block until somebody answers them. Unattended tests install a
// hook that answers instead: while it is set, no modal box is shown and the
// hook's result is returned as the box's result.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>

struct ModalBoxRequest {
    HWND owner = nullptr;
    std::wstring title;
    std::wstring message;
    int layout = 0;              // the message box layout; -1 for a plain system box
    std::wstring confirmText;
    std::wstring cancelText;
};

using ModalBoxHook = std::function<int(const ModalBoxRequest&)>;

// Installs the hook (an empty function removes it).
void SetModalBoxHook(ModalBoxHook hook);
// The hook's answer, or nothing when no hook is set.
std::optional<int> AnswerModalBoxByHook(const ModalBoxRequest& request);

// MessageBoxW, answered by the hook when one is set.
int ShowPlainMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type);
