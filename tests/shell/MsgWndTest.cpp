/*
 * Exercises the message box as a modal call, as a window kept by an owner and as a free notice,
 * and also the hook that replaces it. A modal call blocks, so AskAndAnswer arms a timer first,
 * whose callback finds the open box and runs the test's action on it. Kept boxes come from
 * MakeBox, and their tests pump messages until the watched pointer turns null.
 */
#include "shell/MsgWnd.h"

#include "shell/AppExit.h"
#include "shell/ModalBoxHook.h"
#include "base/WindowMessages.h"

#include "support/MessageRecorder.h"
#include "support/PumpMessages.h"

#include "ui/UITestDriver.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The box of this process: the other suites on the desktop may have theirs.
HWND OwnBox()
{
    for (HWND box = FindWindowW(L"MsgWnd", nullptr); box; box = FindWindowExW(nullptr, box, L"MsgWnd", nullptr))
        if (CMsgWnd::FromHandle(box))
            return box;
    return nullptr;
}

// Runs an action on the open box from inside its modal loop.
std::function<void(CMsgWnd&)> g_onBoxOpen;
// The timer has no window, so the system chooses its id and passes it in here. If the box isn't up
// yet, the timer stays armed and looks again 20 ms later.
void CALLBACK AnswerOpenBox(HWND, UINT, UINT_PTR id, DWORD)
{
    if (CMsgWnd* wnd = CMsgWnd::FromHandle(OwnBox())) {
        // Stopped before the action runs, because the action is moved out and a second call would
        // find none.
        KillTimer(nullptr, id);
        auto action = std::move(g_onBoxOpen);
        action(*wnd);
    }
}

int AskAndAnswer(int layout, std::function<void(CMsgWnd&)> action, LPCTSTR title = L"Title",
                 LPCTSTR confirm = L"", LPCTSTR cancel = L"")
{
    // Action and timer must be in place before the modal call, which returns once the box is
    // closed.
    g_onBoxOpen = std::move(action);
    SetTimer(nullptr, 0, 20, &AnswerOpenBox);
    return ShowModalMsgBox(nullptr, title, L"Message", layout, confirm, cancel);
}

class MsgWndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CPaintManagerUI::SetResourcePath((CPaintManagerUI::GetInstancePath() + L"res\\skin\\dark").GetData());
        // A hook left set would answer the modal calls without opening a window.
        SetModalBoxHook(nullptr);
    }
    // The exit handler may refer to a local variable of the test, so it must not outlive it.
    void TearDown() override { SetApplicationExitHandler(nullptr); }
};

std::wstring TextOf(CMsgWnd& box, LPCTSTR name)
{
    CControlUI* c = box.m_pm.FindControl(name);
    // The marker keeps a control that isn't there apart from one with an empty text.
    return c ? c->GetText().str() : L"<missing>";
}

TEST_F(MsgWndTest, LayoutFiles)
{
    // Numbers without a layout of their own, here 5 and -1, fall back to the file of layout 0.
    struct Case { int layout; const wchar_t* file; } cases[] = {
        {0, L"msg2.xml"}, {1, L"msg.xml"}, {2, L"msg3.xml"}, {5, L"msg2.xml"}, {-1, L"msg2.xml"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(MsgWndLayoutFile(c.layout), c.file) << c.layout;
}

// Each shown box costs the display's activation time: a few boxes carry all checks.
TEST_F(MsgWndTest, ModalAnswersAndTexts)
{
    // Confirm returns 1; the cancel and close buttons both return 0.
    int result = AskAndAnswer(1, [](CMsgWnd& box) {
        EXPECT_EQ(TextOf(box, L"MessageTitle"), L"Title");
        EXPECT_EQ(TextOf(box, L"MessageText"), L"Message");
        EXPECT_EQ(TextOf(box, L"confirm_btn"), L"Yes");
        EXPECT_EQ(TextOf(box, L"cancel_btn"), L"Msg_Cancel");  // an empty text keeps the layout's caption
        UITestDriver driver(box.m_pm);
        EXPECT_TRUE(driver.Click(L"confirm_btn"));
    }, L"Title", L"Yes", L"");
    EXPECT_EQ(result, 1);

    result = AskAndAnswer(0, [](CMsgWnd& box) {
        // An empty title also keeps the layout's own text.
        EXPECT_EQ(TextOf(box, L"MessageTitle"), L"Msg_Title");
        EXPECT_EQ(TextOf(box, L"cancel_btn"), L"No");
        UITestDriver driver(box.m_pm);
        EXPECT_TRUE(driver.Click(L"cancel_btn"));
    }, L"", L"", L"No");
    EXPECT_EQ(result, 0);

    result = AskAndAnswer(1, [](CMsgWnd& box) {
        UITestDriver driver(box.m_pm);
        EXPECT_TRUE(driver.Click(L"closebtn"));
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(OwnBox(), nullptr);  // every box is gone
}

// A box made but not shown, as the main window keeps its own.
CMsgWnd* MakeBox(HWND owner, int layout, int kind, CMsgWnd** slot)
{
    // Layout and kind are set before Create, since the controls can be looked up as soon as it
    // returns. The box clears the watched slot when it goes, so callers wait on that pointer and
    // don't delete the box themselves.
    auto* box = new CMsgWnd();
    box->m_layout = layout;
    box->m_kind = kind;
    *slot = box;
    box->WatchFromOwner(slot);
    if (!box->Create(owner, L"msgwnd", WS_POPUP | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                     CW_USEDEFAULT, CW_USEDEFAULT))
        return nullptr;
    return box;
}

TEST_F(MsgWndTest, ConfirmInAnyLetterCase)
{
    CMsgWnd* kept = nullptr;
    CMsgWnd* box = MakeBox(nullptr, 0, 0, &kept);
    ASSERT_NE(box, nullptr);
    CButtonUI sender;
    // The click is built by hand because the driver would find the button under the layout's own
    // spelling.
    sender.SetName(L"CONFIRM_Btn");
    TNotifyUI click;
    click.sType = L"click";
    click.pSender = &sender;
    box->OnClick(click);
    PumpMessagesUntil([&] { return kept == nullptr; });
    EXPECT_EQ(kept, nullptr);
}

TEST_F(MsgWndTest, LayoutTwoCloseButtonAsksTheOwner)
{
    MessageRecorderWindow owner(MessageRecorderWindow::Kind::Popup);
    CMsgWnd* kept = nullptr;
    CMsgWnd* box = MakeBox(owner.Handle(), 2, 2, &kept);
    ASSERT_NE(box, nullptr);
    box->SetMessage(L"Receiver without mouse");
    // Kind 2 puts the message in the wireless text and hides the other one; kind 1, in the next
    // test, shows the no-device text.
    EXPECT_FALSE(box->m_pm.FindControl(L"MessageTextNoDevice")->IsVisible());
    EXPECT_EQ(TextOf(*box, L"MessageTextWirelessUnconnect"), L"Receiver without mouse");
    {
        UITestDriver driver(box->m_pm);
        // Two clicks must give two messages to the owner, which also proves that the first one
        // didn't close the box.
        driver.Click(L"closebtn");
        driver.Click(L"closebtn");
    }
    EXPECT_EQ(owner.Count(WM_MsgWndClosed), 2u);
    EXPECT_TRUE(IsWindow(box->GetHWND()));  // still open: the owner closes it
    box->Close(0);
    PumpMessagesUntil([&] { return kept == nullptr; });
    EXPECT_EQ(kept, nullptr);  // the box told its owner it is gone
}

TEST_F(MsgWndTest, ConfirmingTheNoDeviceNoticeTakesTheExitRoadOnce)
{
    int exits = 0;
    SetApplicationExitHandler([&] { ++exits; });
    CMsgWnd* kept = nullptr;
    CMsgWnd* box = MakeBox(nullptr, 2, 1, &kept);
    ASSERT_NE(box, nullptr);
    box->m_quitOnConfirm = 1;
    box->SetMessage(L"No device");
    EXPECT_TRUE(box->m_pm.FindControl(L"MessageTextNoDevice")->IsVisible());
    {
        UITestDriver driver(box->m_pm);
        driver.Click(L"confirm_btn");
    }
    EXPECT_EQ(exits, 1);
    PumpMessagesUntil([&] { return kept == nullptr; });
    EXPECT_EQ(kept, nullptr);
    MSG msg;
    // Looks for a quit message alone, as the exit handler has to be the one way out.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));  // no bare quit
}

TEST_F(MsgWndTest, NonModalBoxShowsAndGoesAway)
{
    ShowMsgBox(nullptr, L"Tip", L"Too much data", nullptr, L"Close it");
    HWND hwnd = OwnBox();
    ASSERT_NE(hwnd, nullptr);
    CMsgWnd* box = CMsgWnd::FromHandle(hwnd);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_EQ(TextOf(*box, L"cancel_btn"), L"Close it");
    {
        UITestDriver driver(box->m_pm);
        driver.Click(L"cancel_btn");
    }
    PumpMessagesUntil([&] { return !IsWindow(hwnd); });
    EXPECT_FALSE(IsWindow(hwnd));
    // A handle whose window is destroyed no longer maps to a box.
    EXPECT_EQ(CMsgWnd::FromHandle(hwnd), nullptr);
}

TEST_F(MsgWndTest, HookAnswersWithoutAWindow)
{
    std::vector<ModalBoxRequest> asked;
    SetModalBoxHook([&](const ModalBoxRequest& r) { asked.push_back(r); return 1; });
    EXPECT_EQ(ShowModalMsgBox(nullptr, L"Tip", L"Delete?", 1, L"OK", L"Cancel"), 1);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].message, L"Delete?");
    EXPECT_EQ(asked[0].layout, 1);
    // The hook holds a reference to the local list, so it is removed before the list goes.
    SetModalBoxHook(nullptr);
}

}  // namespace
