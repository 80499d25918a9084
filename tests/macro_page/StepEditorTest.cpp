// The step editor as a window: fields by step kind, number fields, key
// capture through posted key messages, apply and cancel to the owner.
#include "macro/page/KeyCaptureHook.h"
#include "macro/page/PopMacroSetWnd.h"
#include "macro/page/StepEditRules.h"

#include "base/WindowMessages.h"
#include "base/KeyCodeTables.h"
#include "macro/MacroStore.h"

#include "support/UserInput.h"
#include "ui/UITestDriver.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Stands in for the main window: keeps what the editor sends.
class EditorOwner {
public:
    // The window class stays registered for the life of the process. For a later owner
    // RegisterClassW therefore fails, and CreateWindowW uses the class that is already there,
    // which has the same procedure.
    EditorOwner()
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = &EditorOwner::Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"StepEditorTestOwner";
        RegisterClassW(&wc);
        hwnd = CreateWindowW(wc.lpszClassName, L"owner", WS_POPUP, 0, 0, 400, 400, nullptr, nullptr,
                             wc.hInstance, nullptr);
        // Set after CreateWindowW, so messages that arrive during creation find a null pointer;
        // Proc checks for that and passes them on.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~EditorOwner() { DestroyWindow(hwnd); }

    HWND hwnd = nullptr;
    std::vector<std::pair<int, StepView>> applied;  // mode and a copy of the step
    int cancelled = 0;

private:
    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l)
    {
        auto* self = reinterpret_cast<EditorOwner*>(GetWindowLongPtrW(h, GWLP_USERDATA));
        // wParam carries the mode and lParam points to the sender's step. The step is copied while
        // the message is being handled, so tests can read it after the editor has closed.
        if (self && m == WM_macsetclose)
            self->applied.emplace_back(static_cast<int>(w), *reinterpret_cast<const StepView*>(l));
        else if (self && m == WM_macsetcancel)
            ++self->cancelled;
        return DefWindowProcW(h, m, w, l);
    }
};

// A test calls Open, works the controls through driver, lets apply or cancel close the window,
// waits in Closed and then looks at what owner received. The capture hook is replaced by functions
// that count, so no real keyboard hook is installed and captured keys have to be posted to the
// window by the test.
class StepEditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CPaintManagerUI::SetResourcePath((CPaintManagerUI::GetInstancePath() + L"res\\skin\\dark").GetData());
        // The English texts are loaded because the tests compare labels and step names with
        // English words such as "Edit step" and "Middle Click".
        texts = ReadIniSection(L"MacroPopUI",
                               (CPaintManagerUI::GetInstancePath() + L"res\\Language\\lan_en.ini").GetData());
        // The install function returns a made-up handle that is not null, so a test can recognise
        // it in store.m_captureHook. Both functions hold this fixture's pointer and must not stay
        // set after the test.
        SetKeyCaptureHooks({[this](HWND target) {
                                hookTarget = target;
                                ++installs;
                                return reinterpret_cast<HHOOK>(0x1234);
                            },
                            [this](HHOOK) { ++removes; }});
    }
    void TearDown() override
    {
        // The editor has to go first: if it is still capturing, it removes its hook while closing,
        // and that call must reach the counting function. After that the functions are cleared, as
        // they point into this fixture.
        Destroy();
        SetKeyCaptureHooks({});
    }

    // Never shown unless asked: the tests of other suites keep the activation.
    CPopMacroSetWnd& Open(const StepView& step, int mode = kStepEdit, DWORD style = WS_POPUP)
    {
        editor = new CPopMacroSetWnd();
        editor->m_texts = texts;
        EXPECT_TRUE(editor->CreateFor(owner.hwnd, step, &store, mode, style));
        // Kept apart from the editor pointer, so Closed and Destroy can ask whether the window
        // still exists without touching the editor object.
        editorHwnd = editor->GetHWND();
        driver = std::make_unique<UITestDriver>(editor->m_pm);
        return *editor;
    }
    // The driver leaves the editor's manager before the window goes.
    bool Closed()
    {
        driver.reset();
        // The window closes while messages are pumped, not at once on the click. If it is still
        // there after 5 seconds the result is false and the calling test fails.
        return UITestDriver::PumpUntil([&] { return !IsWindow(editorHwnd); }, 5000);
    }
    void Destroy()
    {
        // May be called again after Closed: resetting an empty driver does nothing, and the
        // IsWindow check skips a window that has already gone. TearDown relies on this.
        driver.reset();
        if (IsWindow(editorHwnd))
            DestroyWindow(editorHwnd);
    }
    std::wstring Text(LPCTSTR name) { return driver->Find(name)->GetText().GetData(); }
    bool Visible(LPCTSTR name) { return driver->Find(name)->IsVisible(); }
    int Selected(LPCTSTR combo) { return driver->Get<CComboUI>(combo)->GetCurSel(); }
    bool Checked(LPCTSTR box) { return driver->Get<CCheckBoxUI>(box)->GetCheck(); }
    void PostAndPump(UINT message, WPARAM wParam, LPARAM lParam)
    {
        // Posted, not sent, so the message passes through the message loop as a real key would; a
        // sent message would go straight to the window procedure.
        PostMessageW(editorHwnd, message, wParam, lParam);
        UITestDriver::PumpUntil([&] {
            MSG m;
            // PM_NOREMOVE only looks, leaving the message in the queue for the pump to dispatch.
            // If the message closed the editor, the handle is no longer valid, PeekMessageW
            // returns 0 and the wait ends as well.
            return !PeekMessageW(&m, editorHwnd, 0, 0, PM_NOREMOVE);
        }, 2000);
    }

    EditorOwner owner;
    // Given to the editor by address in Open; the editor keeps the handle of its capture hook in
    // m_captureHook here.
    MacroStore store;
    LanguageTextList texts;
    CPopMacroSetWnd* editor = nullptr;
    HWND editorHwnd = nullptr;
    std::unique_ptr<UITestDriver> driver;
    HWND hookTarget = nullptr;
    int installs = 0;
    int removes = 0;
};

TEST_F(StepEditorTest, FieldsFollowTheKindOfTheStep)
{
    // kindItem is the position in the kind list: 0 mouse, 1 keyboard, 2 movement. A move has no
    // press or release box, because its state holds the direction (3 to 6) instead of 1 or 2.
    struct Case {
        StepView step;
        int mode;
        const wchar_t* title;
        const wchar_t* typeName;
        int kindItem;
        bool mouse, move, key, status;
    } cases[] = {
        {{241, L"Left Click", 1, 10}, kStepInsertAfter, L"Insert step", L"Mouse button", 0, true, false, false, true},
        {{243, L"Right Click", 2, 10}, kStepEdit, L"Edit step", L"Mouse button", 0, true, false, false, true},
        {{4, L"A", 1, 10}, kStepInsertBefore, L"Insert step", L"Keyboard key", 1, false, false, true, true},
        {{246, FormatMoveText(4, 0, 1), 4, 10}, kStepEdit, L"Edit step", L"Pointer movement", 2, false, true, false,
         false},
    };
    for (const Case& c : cases) {
        Open(c.step, c.mode);
        EXPECT_EQ(Text(L"lab_Motify_Title"), c.title) << c.step.code;
        EXPECT_EQ(Text(L"lab_Motify_TypeName"), c.typeName) << c.step.code;
        EXPECT_EQ(Selected(L"btn_Modify_ListKeyType"), c.kindItem) << c.step.code;
        EXPECT_EQ(Visible(L"btn_Modify_MouseType"), c.mouse) << c.step.code;
        EXPECT_EQ(Visible(L"btn_Motify_XYType"), c.move) << c.step.code;
        EXPECT_EQ(Visible(L"Layout_Motify_XYValue"), c.move) << c.step.code;
        EXPECT_EQ(Visible(L"chk_Modify_KeyboardValue"), c.key) << c.step.code;
        EXPECT_EQ(Visible(L"btn_Motify_Status"), c.status) << c.step.code;
        EXPECT_EQ(Text(L"edit_Motify_Delay"), L"10");
        if (c.mouse) {
            // The mouse list starts at code 241, so 243 selects item 2.
            EXPECT_EQ(Selected(L"btn_Modify_MouseType"), c.step.code - 241);
        }
        if (c.key) {
            EXPECT_EQ(Text(L"chk_Modify_KeyboardValue"), c.step.text);
        }
        if (c.status) {
            // State 1 is a press and leaves the box clear; state 2 is a release and checks it.
            EXPECT_EQ(Checked(L"btn_Motify_Status"), c.step.state == 2);
        }
        // Open overwrites driver and editorHwnd, so the window of this round must be gone before
        // the next one is made.
        Destroy();
    }
}

TEST_F(StepEditorTest, MoveStepShowsItsDistancesAndDirectionAndAppliesNewOnes)
{
    Open({246, FormatMoveText(4, 3, 9), 4, 10});
    EXPECT_EQ(Text(L"edit_Motify_Xvalue"), L"3");
    EXPECT_EQ(Text(L"edit_Motify_Yvalue"), L"9");
    // The list runs in the order of the states from 3, so state 4 is item 1. Left and down leave
    // both direction boxes clear.
    EXPECT_EQ(Selected(L"btn_Motify_XYType"), 1);
    EXPECT_FALSE(Checked(L"chk_Motify_XDirect"));
    EXPECT_FALSE(Checked(L"chk_Motify_YDirect"));

    ASSERT_TRUE(driver->SelectItem(L"btn_Motify_XYType", 2));  // right and up
    // The boxes follow the list without being clicked: a checked X box means right and a checked Y
    // box means up.
    EXPECT_TRUE(Checked(L"chk_Motify_XDirect"));
    EXPECT_TRUE(Checked(L"chk_Motify_YDirect"));
    ASSERT_TRUE(driver->TypeText(L"edit_Motify_Xvalue", L"0070000"));
    // The number is corrected in the field while typing, before apply is clicked, so the user sees
    // the value that will be sent.
    EXPECT_EQ(Text(L"edit_Motify_Xvalue"), L"65535");
    ASSERT_TRUE(driver->TypeText(L"edit_Motify_Yvalue", L"7"));
    ASSERT_TRUE(driver->TypeText(L"edit_Motify_Delay", L"99999"));
    EXPECT_EQ(Text(L"edit_Motify_Delay"), L"50000");
    ASSERT_TRUE(driver->Click(L"btn_Motify_Apply"));
    ASSERT_TRUE(Closed());

    ASSERT_EQ(owner.applied.size(), 1u);
    EXPECT_EQ(owner.applied[0].first, kStepEdit);
    const StepView& step = owner.applied[0].second;
    EXPECT_EQ(step.code, 246);
    // Item 2 gives state 2 + 3 = 5. The text is rebuilt from the same direction and the new
    // distances, so state and arrows agree.
    EXPECT_EQ(step.state, 5);
    EXPECT_EQ(step.text, FormatMoveText(5, 65535, 7));
    EXPECT_EQ(step.delay, 50000);
    EXPECT_EQ(owner.cancelled, 0);
}

TEST_F(StepEditorTest, MouseAndKeyboardStepsApplyButtonAndPressOrRelease)
{
    Open({241, L"", 1, 10}, kStepInsertBefore);
    // Item 1 gives code 241 + 1 = 242. The step came with an empty text, so the name has to come
    // from the chosen button.
    ASSERT_TRUE(driver->SelectItem(L"btn_Modify_MouseType", 1));
    ASSERT_TRUE(driver->Check(L"btn_Motify_Status"));
    ASSERT_TRUE(driver->Click(L"btn_Motify_Apply"));
    ASSERT_TRUE(Closed());
    ASSERT_EQ(owner.applied.size(), 1u);
    EXPECT_EQ(owner.applied[0].first, kStepInsertBefore);
    EXPECT_EQ(owner.applied[0].second.code, 242);
    EXPECT_EQ(owner.applied[0].second.text, L"Middle Click");
    EXPECT_EQ(owner.applied[0].second.state, 2);

    // Another kind chosen by the user shows that kind's fields and becomes
    // a step of that kind.
    Open({241, L"", 1, 10}, kStepInsertAfter);
    ASSERT_TRUE(driver->SelectItem(L"btn_Modify_ListKeyType", 1));
    EXPECT_TRUE(Visible(L"chk_Modify_KeyboardValue"));
    EXPECT_FALSE(Visible(L"btn_Modify_MouseType"));
    ASSERT_TRUE(driver->Click(L"btn_Motify_Apply"));
    ASSERT_TRUE(Closed());
    ASSERT_EQ(owner.applied.size(), 2u);
    // No key was captured after the change of kind, so the step gets code 4, the key A among the
    // HID usages. The mouse code must not be carried over.
    EXPECT_EQ(owner.applied[1].second.code, 4);
    EXPECT_EQ(owner.applied[1].second.state, 1);
}

TEST_F(StepEditorTest, StepsTheFieldsCannotShowKeepCodeAndStateAndChangeOnlyTheDelay)
{
    // States such as 9 and 13 have no place in the press box or the direction list, so they must
    // pass through unread. 244 shows that a mouse code can be locked too.
    const StepView steps[] = {{248, L"[DPI]:800 ", 9, 0}, {0, L"[Delay]", 0, 100}, {244, L"", 1, 5},
                              {249, L"LED  1 ", 13, 7}};
    for (const StepView& original : steps) {
        Open(original);
        EXPECT_FALSE(driver->Find(L"btn_Modify_ListKeyType")->IsEnabled()) << original.code;
        EXPECT_FALSE(driver->Click(L"chk_Modify_KeyboardValue")) << original.code;  // no capture
        ASSERT_TRUE(driver->TypeText(L"edit_Motify_Delay", L"250"));
        ASSERT_TRUE(driver->Click(L"btn_Motify_Apply"));
        ASSERT_TRUE(Closed());
        // The owner gathers the steps of all rounds, so the newest one is at the back.
        const StepView& step = owner.applied.back().second;
        EXPECT_EQ(step.code, original.code);
        EXPECT_EQ(step.state, original.state);
        EXPECT_EQ(step.text, original.text);
        EXPECT_EQ(step.delay, 250);
    }
    EXPECT_EQ(installs, 0);
}

TEST_F(StepEditorTest, CapturedKeysBecomeTheStepsKey)
{
    // The text is looked up from the code by way of its scan code, the same path that names a
    // captured key below.
    Open({4, ScanCodeKeyName(HidUsageToScanCode(4)), 1, 10});
    ASSERT_TRUE(driver->Click(L"chk_Modify_KeyboardValue"));
    EXPECT_TRUE(editor->IsCapturing());
    EXPECT_TRUE(Checked(L"chk_Modify_KeyboardValue"));
    EXPECT_EQ(installs, 1);
    EXPECT_EQ(hookTarget, editorHwnd);  // the hook posts to this editor, found by handle
    EXPECT_EQ(store.m_captureHook, reinterpret_cast<HHOOK>(0x1234));

    // The hook's own message has no virtual key, so the scan code decides the key. It is the whole
    // of lParam here, not packed into the upper bits as in an ordinary keyboard message. In 0xE04D
    // the E0 prefix marks the extended key and has to survive, or Right would become the numeric
    // keypad key with scan code 4D.
    struct Case { UINT message; WPARAM vk; LPARAM scan; DWORD wantScan; } cases[] = {
        {WM_KEYDOWN, VK_LSHIFT, 0x2A, 0x2A},        // Left Shift
        {WM_Recording_KeyUp, 0, 15, 15},              // Tab, as the hook sends it
        {WM_SYSKEYDOWN, VK_MENU, 0x38, 0x38},         // Alt
        {WM_KEYDOWN, VK_RETURN, 0x1C, 0x1C},          // Enter while capturing is a key, not apply
        {WM_KEYDOWN, VK_RIGHT, 0xE04D, 0xE04D},       // an extended key
    };
    for (const Case& c : cases) {
        PostAndPump(c.message, c.vk, c.scan);
        ASSERT_TRUE(IsWindow(editorHwnd));
        EXPECT_EQ(editor->Step().code, ScanCodeToHidUsage(c.wantScan)) << c.scan;
        EXPECT_EQ(editor->Step().text, ScanCodeKeyName(c.wantScan)) << c.scan;
        EXPECT_EQ(Text(L"chk_Modify_KeyboardValue"), ScanCodeKeyName(c.wantScan)) << c.scan;
    }
    EXPECT_EQ(editor->m_scanCode, 0xE04D);

    // Clicking into the delay field ends the capture.
    ASSERT_TRUE(driver->ClickCentre(L"edit_Motify_Delay"));
    EXPECT_FALSE(editor->IsCapturing());
    EXPECT_FALSE(Checked(L"chk_Modify_KeyboardValue"));
    // Five keys were captured but the hook was removed once: a captured key does not end the
    // capture.
    EXPECT_EQ(removes, 1);
    EXPECT_EQ(store.m_captureHook, nullptr);

    // Enter with capture off applies the captured key.
    PostAndPump(WM_KEYDOWN, VK_RETURN, 0);
    ASSERT_TRUE(Closed());
    ASSERT_EQ(owner.applied.size(), 1u);
    EXPECT_EQ(owner.applied[0].second.code, ScanCodeToHidUsage(0xE04D));
    EXPECT_EQ(owner.applied[0].second.state, 1);
}

TEST_F(StepEditorTest, ClickingTheKeyFieldAgainEndsTheCapture)
{
    Open({4, L"A", 1, 10});
    ASSERT_TRUE(driver->Click(L"chk_Modify_KeyboardValue"));
    ASSERT_TRUE(driver->Click(L"chk_Modify_KeyboardValue"));
    EXPECT_FALSE(editor->IsCapturing());
    EXPECT_FALSE(Checked(L"chk_Modify_KeyboardValue"));
    // The hook is removed by the second click itself, not later when the editor closes.
    EXPECT_EQ(removes, 1);
    PostAndPump(WM_KEYDOWN, VK_LSHIFT, 0x2A);  // no longer captured: the key stays
    EXPECT_EQ(editor->Step().code, 4);
}

TEST_F(StepEditorTest, NoHookOutlivesTheEditorAndTheTextsGoBack)
{
    // Takes the place of the main window's text source. The editor puts itself in that global slot
    // while open, and must put back whatever it found there, so only the address of this object
    // matters.
    struct OtherTexts : IQueryControlText {
        LPCTSTR QueryControlText(LPCTSTR, LPCTSTR) override { return nullptr; }
    } mainTexts;
    CResourceManager::GetInstance()->SetTextQueryInterface(&mainTexts);
    Open({4, L"A", 1, 10});
    EXPECT_EQ(CResourceManager::GetInstance()->GetTextQueryInterface(), static_cast<IQueryControlText*>(editor));
    ASSERT_TRUE(driver->Click(L"chk_Modify_KeyboardValue"));
    // The window is destroyed in the middle of a capture, with neither apply nor cancel. Hook and
    // text source must still be given back, and no step may be sent.
    Destroy();  // as the main window does when the devices change
    EXPECT_EQ(removes, 1);
    EXPECT_EQ(store.m_captureHook, nullptr);
    EXPECT_EQ(CResourceManager::GetInstance()->GetTextQueryInterface(), &mainTexts);
    EXPECT_TRUE(owner.applied.empty());
    // mainTexts is a local object, so the global manager must let go of it before the test
    // returns.
    CResourceManager::GetInstance()->SetTextQueryInterface(nullptr);
}

TEST_F(StepEditorTest, CancelSendsCancelAndNothingElse)
{
    Open({241, L"Left Click", 1, 10});
    // Makes a change first, so that the test shows a changed step is dropped on cancel.
    ASSERT_TRUE(driver->SelectItem(L"btn_Modify_MouseType", 2));
    ASSERT_TRUE(driver->Click(L"btn_Motify_Cancel"));
    ASSERT_TRUE(Closed());
    EXPECT_EQ(owner.cancelled, 1);
    EXPECT_TRUE(owner.applied.empty());
}

// The editor shown and driven with the keys, as its user does (these tests
// run on a desktop of their own: the editor takes the activation).
class StepEditorKeysTest : public StepEditorTest {
protected:
    // Real key input goes to the window with the focus, unlike the posted messages of the base
    // fixture. The editor therefore has to be visible, in front and focused, and settled before
    // the first key.
    void OpenShown(const StepView& step)
    {
        Open(step, kStepEdit, WS_POPUP | WS_VISIBLE);
        SetForegroundWindow(editorHwnd);
        SetFocus(editorHwnd);
        UserInput::Settle();
    }
    POINT At(LPCTSTR name) { return UserInput::At(editor->m_pm, name); }
    UserInput user;
};

TEST_F(StepEditorKeysTest, EnterAppliesFromTheWindowAndFromEveryField)
{
    // Each row gives the whole expected result, so a field that was not typed into must keep its
    // value: typing 40 into X leaves Y at 9 and the delay at 10.
    struct Case {
        const wchar_t* field;  // clicked and typed into before Enter; none: the window has the keys
        const wchar_t* typed;
        int delay, x, y;
    } cases[] = {
        {nullptr, L"", 10, 3, 9},
        {L"edit_Motify_Delay", L"250", 250, 3, 9},
        {L"edit_Motify_Xvalue", L"40", 10, 40, 9},
        {L"edit_Motify_Yvalue", L"8", 10, 3, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field ? c.field : L"window");
        // One owner serves all rounds; without this the count of one below would fail from the
        // second round on.
        owner.applied.clear();
        OpenShown({246, FormatMoveText(4, 3, 9), 4, 10});
        if (c.field) {
            ASSERT_TRUE(user.Click(At(c.field)));
            // Selects the old text so that typing replaces it; otherwise 250 would be added to the
            // 10 already there.
            ASSERT_TRUE(user.Chord({VK_CONTROL, 'A'}));
            ASSERT_TRUE(user.Type(c.typed));
        }
        ASSERT_TRUE(user.Key(VK_RETURN));
        ASSERT_TRUE(Closed());
        ASSERT_EQ(owner.applied.size(), 1u);
        EXPECT_EQ(owner.applied[0].second.delay, c.delay);
        EXPECT_EQ(owner.applied[0].second.text, FormatMoveText(4, c.x, c.y));
    }
    EXPECT_EQ(owner.cancelled, 0);
}

TEST_F(StepEditorKeysTest, EscapeCancelsUnlessAKeyIsCapturedOrAListIsOpen)
{
    OpenShown({4, L"A", 1, 10});
    // An open list takes the Escape: the list closes, the editor stays.
    ASSERT_TRUE(user.Click(At(L"btn_Modify_ListKeyType")));
    ASSERT_TRUE(driver->Get<CComboUI>(L"btn_Modify_ListKeyType")->IsDropOpen());
    // Moves inside the open list before Escape, to show that closing it this way does not take
    // over the new item: code 4 starts at item 1 and stays there.
    ASSERT_TRUE(user.Key(VK_DOWN));
    ASSERT_TRUE(user.Key(VK_ESCAPE));
    EXPECT_FALSE(driver->Get<CComboUI>(L"btn_Modify_ListKeyType")->IsDropOpen());
    EXPECT_EQ(Selected(L"btn_Modify_ListKeyType"), 1);  // still a keyboard key
    // While capturing, Escape is the key captured (posted by the hook).
    ASSERT_TRUE(user.Click(At(L"chk_Modify_KeyboardValue")));
    ASSERT_TRUE(editor->IsCapturing());
    // Posted by hand because the replaced hook does not forward real keys. 0x01 is the scan code
    // of Escape.
    PostAndPump(WM_KEYDOWN, VK_ESCAPE, 0x01);
    ASSERT_TRUE(IsWindow(editorHwnd));
    EXPECT_EQ(editor->Step().code, ScanCodeToHidUsage(0x01));
    ASSERT_TRUE(user.Click(At(L"chk_Modify_KeyboardValue")));  // capture off
    ASSERT_FALSE(editor->IsCapturing());
    ASSERT_TRUE(user.Key(VK_ESCAPE));
    ASSERT_TRUE(Closed());
    EXPECT_EQ(owner.cancelled, 1);
    EXPECT_TRUE(owner.applied.empty());
}

TEST_F(StepEditorKeysTest, TabAndShiftTabMoveBetweenTheFieldsWithTheirTextSelected)
{
    OpenShown({246, FormatMoveText(4, 3, 9), 4, 10});
    ASSERT_TRUE(user.Click(At(L"edit_Motify_Xvalue")));
    // Starts from X and comes back to it, so the order is a ring; Shift+Tab from X then goes
    // backwards to the delay.
    const wchar_t* order[] = {L"edit_Motify_Yvalue", L"edit_Motify_Delay", L"edit_Motify_Xvalue"};
    for (const wchar_t* next : order) {
        ASSERT_TRUE(user.Key(VK_TAB));
        EXPECT_EQ(editor->m_pm.GetFocus(), driver->Find(next)) << next;
    }
    ASSERT_TRUE(user.Chord({VK_SHIFT, VK_TAB}));
    EXPECT_EQ(editor->m_pm.GetFocus(), driver->Find(L"edit_Motify_Delay"));
    ASSERT_TRUE(user.Type(L"75"));  // the whole text was selected
    EXPECT_EQ(Text(L"edit_Motify_Delay"), L"75");
}

}  // namespace
