#pragma once
// Recording macros from the keyboard: the low-level keyboard hooks, the
// last-event memory of the recorder and the size rule of a macro.
//
// The hooks only post: each key event goes to its window as a posted message
// and the hook returns at once (the key is swallowed). The window procedure
// hands the event to MacroStore::RecordKeyEvent (recording) or takes the key
// (the step editor's key field).
#include "macro/MacroData.h"

#include <windows.h>

#include <cstdint>

// Receives the recording hook's key messages (the main window); set by the
// macro page.
extern HWND g_MacroHookHwnd;
// Receives the key-capture hook's key messages (the step editor); set by the
// step editor while it captures, null otherwise.
extern HWND g_MacroCaptureHwnd;

// The scan code and key message of the last recorded event, and the time of
// day (ms) of the last event not refused. Forgotten when a recording starts.
extern int32_t g_LastRecordedScanCode;
extern int32_t g_LastRecordedMessage;
extern int32_t g_LastRecordTime;

// What a hook reports for one key event: message, wParam, lParam.
struct HookReport {
    bool report = false;  // false: the event is dropped
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

// The report of a hook for the key message and its event: Tab's key-down
// becomes tabMessage (0, 15); WM_SYSKEYDOWN of scan 0x21D is dropped; any
// other event is (message, virtual key, scan code with 0xE000 for extended
// keys).
HookReport TranslateHookEvent(WPARAM message, const KBDLLHOOKSTRUCT& event, UINT tabMessage);

// The WH_KEYBOARD_LL procedures of recording and of the step editor's key
// capture: a negative code goes on to the next hook; every other event is
// posted to g_MacroHookHwnd / g_MacroCaptureHwnd and swallowed.
LRESULT CALLBACK MacroRecordHookProc(int code, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK MacroCaptureHookProc(int code, WPARAM wParam, LPARAM lParam);

// Installs the capture hook for the step editor's window and returns it (null
// when refused); RemoveMacroCaptureHook undoes both.
HHOOK InstallMacroCaptureHook(HWND editor);
void RemoveMacroCaptureHook(HHOOK hook);

// The length of the macro's device stream: 4 plus, per step, 1 and the bytes
// after its code (keys and buttons 1 or 5 by the delay, DPI 1 or 5, moves 5
// or 9, other codes as the step before).
int MacroStreamBytes(const MacroData& block);
// True when that stream is longer than 500 bytes.
bool MacroTooBig(const MacroData& block);
