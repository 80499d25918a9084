// The keyboard hooks of recording and of the step editor's key capture.
#include "macro/MacroRecording.h"

#include "macro/MacroPlatform.h"

#include "base/WindowMessages.h"

// Turns low-level keyboard events into window messages for two users, recording and key capture,
// which differ in their target window. Both hook procedures run through PostAndSwallow, which
// translates the event and posts the report to the handle in their own global. The capture
// installer sets and clears its handle itself; InstallRecordHook does not touch g_MacroHookHwnd,
// so that must be set beforehand.
HWND g_MacroHookHwnd = nullptr;
HWND g_MacroCaptureHwnd = nullptr;
int32_t g_LastRecordedScanCode = 0;
int32_t g_LastRecordedMessage = 0;
int32_t g_LastRecordTime = 0;

namespace {

constexpr DWORD kTabScanCode = 15;
constexpr DWORD kDroppedSysScanCode = 0x21D;
constexpr DWORD kExtendedScanBase = 0xE000;
// Right Shift comes without the extended flag; the key tables know it as
// extended (0xE036), like the other right-hand modifiers.
constexpr DWORD kRightShiftScanCode = 0x36;

LRESULT PostAndSwallow(HWND target, int code, WPARAM wParam, LPARAM lParam)
{
    if (code < 0)
        return CallNextHookEx(nullptr, code, wParam, lParam);
    const HookReport report =
        TranslateHookEvent(wParam, *reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam), WM_Recording_KeyUp);
    if (report.report && target)
        PostMessageW(target, report.message, report.wParam, report.lParam);
    // The nonzero result swallows the key even when the event was dropped or the target is null.
    return 1;
}

} // namespace

HookReport TranslateHookEvent(WPARAM message, const KBDLLHOOKSTRUCT& event, UINT tabMessage)
{
    HookReport report;
    // Matches WM_KEYDOWN alone: Tab's release, and Tab pressed with Alt held (WM_SYSKEYDOWN), take
    // the last branch and keep their virtual key.
    if (message == WM_KEYDOWN && event.scanCode == kTabScanCode) {
        report = {true, tabMessage, 0, static_cast<LPARAM>(kTabScanCode)};
    } else if (message == WM_SYSKEYDOWN && event.scanCode == kDroppedSysScanCode) {
        report.report = false;
    } else {
        const bool extended = (event.flags & LLKHF_EXTENDED) || event.scanCode == kRightShiftScanCode;
        // The mask leaves the low byte before the base is added: right Ctrl, 0x1D with the
        // extended flag, gives 0xE01D.
        const DWORD scan = extended ? kExtendedScanBase + (event.scanCode & 0xFF) : event.scanCode;
        report = {true, static_cast<UINT>(message), static_cast<WPARAM>(event.vkCode), static_cast<LPARAM>(scan)};
    }
    return report;
}

LRESULT CALLBACK MacroRecordHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    return PostAndSwallow(g_MacroHookHwnd, code, wParam, lParam);
}

LRESULT CALLBACK MacroCaptureHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    return PostAndSwallow(g_MacroCaptureHwnd, code, wParam, lParam);
}

HHOOK InstallMacroCaptureHook(HWND editor)
{
    // Set before the hook exists, so that its first event already has a target.
    g_MacroCaptureHwnd = editor;
    HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, MacroCaptureHookProc, GetModuleHandleW(nullptr), 0);
    if (!hook)
        g_MacroCaptureHwnd = nullptr;
    return hook;
}

void RemoveMacroCaptureHook(HHOOK hook)
{
    if (hook)
        UnhookWindowsHookEx(hook);
    g_MacroCaptureHwnd = nullptr;
}

HHOOK MacroPlatform::InstallRecordHook()
{
    return SetWindowsHookExW(WH_KEYBOARD_LL, MacroRecordHookProc, GetModuleHandleW(nullptr), 0);
}

void MacroPlatform::RemoveHook(HHOOK hook)
{
    if (hook)
        UnhookWindowsHookEx(hook);
}
