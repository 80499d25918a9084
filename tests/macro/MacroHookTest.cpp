// Recording and key capture through real low-level keyboard hooks, fed with
// SendInput.
#include "macro/MacroRecording.h"

#include "base/WindowMessages.h"

#include "MacroTestSupport.h"
#include "support/PumpMessages.h"

#include <gtest/gtest.h>

#include <vector>

namespace {


// The scripted platform with the system's own hook.
class RealHookPlatform : public FakeMacroPlatform {
public:
    // The qualified call goes straight to the base class and past the scripted version, so a real
    // system hook is installed.
    HHOOK InstallRecordHook() override { return MacroPlatform::InstallRecordHook(); }
    // Has to be overridden along with the installer: a real hook handle must go back to the
    // system, or the hook would stay in place after the recording.
    void RemoveHook(HHOOK hook) override { MacroPlatform::RemoveHook(hook); }
};

struct KeyEvent {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// A window that keeps the key messages it receives, and hands them to the
// store when it has one (as the main window does while recording).
struct KeyWindow {
    // Windows needs a plain function, so it is static and finds its object through the window's
    // user data.
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // Null for the messages sent during creation, because the constructor stores the pointer
        // after CreateWindowExW returns. Those messages fall through to the default handling.
        auto* self = reinterpret_cast<KeyWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
        const bool key = message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN ||
                         message == WM_SYSKEYUP || message == WM_Recording_KeyUp;
        if (self && key) {
            self->events.push_back({message, wParam, lParam});
            if (self->store) {
                // Despite its name this message stands for Tab going down, so the store is given
                // WM_KEYDOWN. A Tab release arrives as an ordinary WM_KEYUP.
                const bool tab = message == WM_Recording_KeyUp;
                self->answers.push_back(
                    self->store->RecordKeyEvent(static_cast<uint32_t>(lParam), tab ? WM_KEYDOWN : message));
            }
            // Key messages stop here, so system keys do not reach the default handling and open a
            // menu.
            return 0;
        }
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }

    explicit KeyWindow(const wchar_t* title, MacroStore* recordInto = nullptr) : store(recordInto)
    {
        WNDCLASSW wc{};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"MacroHookTestWindow";
        // The second window in a test registers the same class again. That call fails, but the
        // class already exists and the window is created from it.
        RegisterClassW(&wc);
        // Created without WS_VISIBLE, so it does not show on screen; the keys reach it from the
        // hook and not through focus.
        hwnd = CreateWindowExW(0, wc.lpszClassName, title, WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr,
                               wc.hInstance, nullptr);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~KeyWindow() { DestroyWindow(hwnd); }

    HWND hwnd = nullptr;
    MacroStore* store = nullptr;
    std::vector<KeyEvent> events;
    std::vector<std::wstring> answers;
};

// Puts one key event into the system's input, where low-level hooks see it as if it had been
// typed. A press must be followed by its release, or the key stays down for the whole desktop.
void SendKey(WORD vk, WORD scan, bool up)
{
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = scan;
    input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &input, sizeof(input));
}

TEST(MacroHook, RecordingThroughTheSystemHook)
{
    StoreFixture f;
    RealHookPlatform platform;
    // Replaces the fixture's fake platform and must come before the recording starts, since that
    // is when the hook is installed.
    f.store.SetPlatform(&platform);
    f.store.m_groups.push_back(MakeGroup(L"G-1", L"One", {MakeMacro(L"M-1", L"Rec")}));
    f.store.RebuildMacroJson();
    f.store.SelectMacro(0, 0);
    KeyWindow window(L"main", &f.store);
    // The hook sends its messages to this window, so it is set before the first key.
    g_MacroHookHwnd = window.hwnd;
    ASSERT_TRUE(f.store.StartRecording(2));
    ASSERT_NE(f.store.m_recordHook, nullptr);

    SendKey('A', 0x1E, false);
    SendKey('A', 0x1E, true);
    SendKey(VK_TAB, 0x0F, false);
    SendKey(VK_TAB, 0x0F, true);
    // The system calls a low-level hook through the message loop of the thread that installed it,
    // so nothing arrives unless messages are pumped. Two keys, down and up, make four answers.
    EXPECT_TRUE(PumpMessagesUntil([&] { return window.answers.size() >= 4; }, std::chrono::milliseconds(5000)));
    ASSERT_EQ(window.events.size(), 4u);
    EXPECT_EQ(window.events[0].message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(window.events[0].wParam, static_cast<WPARAM>('A'));
    EXPECT_EQ(window.events[2].message, WM_Recording_KeyUp);  // Tab's key-down has a message of its own
    // The value is the scan code: 15 is 0x0F, as sent for Tab.
    EXPECT_EQ(window.events[2].lParam, 15);
    EXPECT_EQ(window.events[3].message, static_cast<UINT>(WM_KEYUP));

    // Committing both removes the hook and moves the recorded steps into the macro.
    ASSERT_TRUE(f.store.CommitRecording(0, 0));
    EXPECT_EQ(f.store.m_recordHook, nullptr);
    const MacroData& data = f.store.m_groups[0].macros[0].data;
    ASSERT_EQ(data.num, 4);
    // Key codes 0x04 for A and 0x2B for Tab, twice apiece: state 1 is the press and state 2 the
    // release.
    const uint8_t codes[] = {0x04, 0x04, 0x2B, 0x2B};
    const uint8_t states[] = {1, 2, 1, 2};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(data.macVal[i], codes[i]);
        EXPECT_EQ(data.macSta[i], states[i]);
    }

    // With the hook gone, keys no longer reach the window through it.
    window.events.clear();
    SendKey('B', 0x30, false);
    SendKey('B', 0x30, true);
    // The condition stays false, so this waits the full 200 ms and gives a stray message time to
    // show up.
    PumpMessagesUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_TRUE(window.events.empty());
    // The global outlives the test while the window does not, so it must not keep the handle.
    g_MacroHookHwnd = nullptr;
}

TEST(MacroHook, CaptureGoesOnlyToTheEditorsOwnWindow)
{
    KeyWindow editor(L"MacroMotifyWnd");
    // Has the same class and title as the editor, so finding the target by its title could pick
    // the wrong window.
    KeyWindow namesake(L"MacroMotifyWnd");
    HHOOK hook = InstallMacroCaptureHook(editor.hwnd);
    ASSERT_NE(hook, nullptr);
    SendKey(VK_RSHIFT, 0x36, false);
    SendKey(VK_RSHIFT, 0x36, true);
    EXPECT_TRUE(PumpMessagesUntil([&] { return editor.events.size() >= 2; }, std::chrono::milliseconds(5000)));
    RemoveMacroCaptureHook(hook);
    EXPECT_EQ(g_MacroCaptureHwnd, nullptr);
    ASSERT_EQ(editor.events.size(), 2u);
    // Scan code 0x36 arrives with the extended prefix 0xE0 in the high byte, giving 0xE036.
    EXPECT_EQ(editor.events[0].lParam, 0xE036);  // Right Shift, as the key tables know it
    EXPECT_TRUE(namesake.events.empty());
}

}  // namespace
