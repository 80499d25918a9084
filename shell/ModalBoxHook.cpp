/*
 * Offers a request to the installed hook before a box blocks, and falls back to the real modal
 * call when there is none. The hook is shared between threads under one mutex.
 */
#include "shell/ModalBoxHook.h"

#include "ui/UIWindow.h"

#include <mutex>

namespace {
std::mutex g_hookLock;
ModalBoxHook g_hook;
}  // namespace

void SetModalBoxHook(ModalBoxHook hook)
{
    std::lock_guard<std::mutex> lock(g_hookLock);
    g_hook = std::move(hook);
}

std::optional<int> AnswerModalBoxByHook(const ModalBoxRequest& request)
{
    // The copy is called after the lock is released, so a hook may open another box or replace
    // itself without deadlocking.
    ModalBoxHook hook;
    {
        std::lock_guard<std::mutex> lock(g_hookLock);
        hook = g_hook;
    }
    if (!hook)
        return std::nullopt;
    return hook(request);
}

int ShowPlainMessageBox(HWND owner, const std::wstring& text, const std::wstring& caption, UINT type)
{
    ModalBoxRequest request;
    request.owner = owner;
    request.title = caption;
    request.message = text;
    request.layout = kPlainBoxLayout;
    if (std::optional<int> answer = AnswerModalBoxByHook(request))
        return *answer;
    return MessageBoxW(owner, text.c_str(), caption.c_str(), type);
}

int ShowModalDialog(DuiLib::CWindowWnd& dialog)
{
    const HWND hwnd = dialog.GetHWND();
    ModalBoxRequest request;
    request.owner = GetWindow(hwnd, GW_OWNER);
    request.layout = kDialogLayout;
    request.window = hwnd;
    wchar_t title[256] = {};
    GetWindowTextW(hwnd, title, 256);
    request.title = title;
    if (std::optional<int> answer = AnswerModalBoxByHook(request)) {
        // The hook may have closed the dialog already, so the saved handle is tested and the
        // dialog object is not touched again.
        if (IsWindow(hwnd))
            SendMessageW(hwnd, WM_CLOSE, static_cast<WPARAM>(*answer), 0);
        return *answer;
    }
    return static_cast<int>(dialog.ShowModal());
}
