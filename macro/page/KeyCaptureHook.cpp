#include "macro/page/KeyCaptureHook.h"

#include "base/WindowMessages.h"

namespace {

// The window that receives the captured keys: the step editor's own handle,
// never a window looked up by its title.
HWND g_captureTarget = nullptr;

constexpr DWORD kTabScanCode = 15;
constexpr DWORD kExtendedScanBase = 0xE000;
constexpr DWORD kAltGrControlScan = 0x21D;  // the left Control that AltGr fakes

// Posts the key to the editor and swallows it. Tab comes as its own message,
// because the dialog manager would otherwise move the focus with it.
LRESULT CALLBACK CaptureProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code < 0)
        return CallNextHookEx(nullptr, code, wParam, lParam);
    const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    if (!g_captureTarget || !IsWindow(g_captureTarget))
        return 1;
    if (wParam == WM_KEYDOWN && key->scanCode == kTabScanCode) {
        PostMessageW(g_captureTarget, WM_Recording_KeyUp, 0, kTabScanCode);
        return 1;
    }
    if (wParam == WM_SYSKEYDOWN && key->scanCode == kAltGrControlScan)
        return 1;
    DWORD scan = key->scanCode;
    if (key->flags & LLKHF_EXTENDED)
        scan += kExtendedScanBase;
    PostMessageW(g_captureTarget, static_cast<UINT>(wParam), key->vkCode, scan);
    return 1;
}

HHOOK InstallRealHook(HWND target)
{
    g_captureTarget = target;
    HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, &CaptureProc, GetModuleHandleW(nullptr), 0);
    if (!hook)
        g_captureTarget = nullptr;
    return hook;
}

void RemoveRealHook(HHOOK hook)
{
    if (hook)
        UnhookWindowsHookEx(hook);
    g_captureTarget = nullptr;
}

KeyCaptureHooks& Hooks()
{
    static KeyCaptureHooks hooks{&InstallRealHook, &RemoveRealHook};
    return hooks;
}

}  // namespace

const KeyCaptureHooks& CurrentKeyCaptureHooks()
{
    return Hooks();
}

void SetKeyCaptureHooks(KeyCaptureHooks hooks)
{
    if (!hooks.install || !hooks.remove)
        hooks = {&InstallRealHook, &RemoveRealHook};
    Hooks() = std::move(hooks);
}
