#include "shell/ModalBoxHook.h"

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
    request.layout = -1;
    if (std::optional<int> answer = AnswerModalBoxByHook(request))
        return *answer;
    return MessageBoxW(owner, text.c_str(), caption.c_str(), type);
}
