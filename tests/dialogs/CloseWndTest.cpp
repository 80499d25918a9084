// The close dialog talks to its owner only by messages.
#include "shell/CloseWnd.h"
#include "shell/ModalBoxHook.h"
#include "base/WindowMessages.h"

#include "RecordingOwner.h"
#include "support/PumpMessages.h"

#include "ui/UITestDriver.h"

#include <gtest/gtest.h>

namespace {

using Message = RecordingOwner::Message;

// Opens the real close dialog with a recording owner window, clicks its controls and checks the
// messages the owner receives. Open() creates the dialog and has it watch `kept`, which turns null
// once the dialog is destroyed; the tests and TearDown use that as the sign that it is gone.
// Messages need pumping for anything to happen, so each step waits on a condition.
// ExpectClosedOnce ends most tests by checking that the dialog reported its end exactly once.
class CloseWndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CPaintManagerUI::SetResourcePath((CPaintManagerUI::GetInstancePath() + L"res\\skin\\dark").GetData());
        SetModalBoxHook(nullptr);
    }
    void TearDown() override
    {
        SetModalBoxHook(nullptr);
        if (kept)
            DestroyWindow(kept->GetHWND());
        // The dialog holds the address of `kept`, so it should be gone before the fixture is.
        PumpMessagesUntil([&] { return kept == nullptr; }, std::chrono::milliseconds(2000));
    }
    // Opens a dialog and lets its "windowinit" arrive.
    CCloseWnd* Open(int choice, int remind)
    {
        kept = CCloseWnd::Make(owner.hwnd, choice, remind);
        if (kept) {
            kept->WatchFromOwner(&kept);
            UITestDriver(kept->m_pm).Pump();
            // One of the two options being selected shows that the stored choice has been applied;
            // a click before that could be overwritten.
            PumpMessagesUntil([&] { return Selected(L"Minimize") || Selected(L"Exit"); });
        }
        return kept;
    }
    bool Selected(const wchar_t* name)
    {
        // The cast gives null for a missing control as well as for one of another type, and both
        // count as not selected.
        auto* option = dynamic_cast<COptionUI*>(kept->m_pm.FindControl(name));
        return option && option->IsSelected();
    }
    // The dialog is gone and the owner heard of it.
    void ExpectClosedOnce(CCloseWnd* dialog)
    {
        PumpMessagesUntil([&] { return kept == nullptr && owner.Count(WM_CloseWndClosed) > 0; });
        EXPECT_EQ(kept, nullptr);
        // Stops here on a wrong count, because the next line reads element 0.
        ASSERT_EQ(owner.Count(WM_CloseWndClosed), 1u);
        // The pointer is compared as a number and must not be dereferenced: the dialog no longer
        // exists.
        EXPECT_EQ(owner.Of(WM_CloseWndClosed)[0].wParam, reinterpret_cast<WPARAM>(dialog));  // its identity
    }

    RecordingOwner owner;
    CCloseWnd* kept = nullptr;
};

}  // namespace

TEST_F(CloseWndTest, OpensWithTheStoredChoice)
{
    // Choice 1 stands for exit and 0 for minimize. The tick box is the inverse of the remind flag:
    // remind 0 shows it ticked.
    struct Case {
        int choice, remind;
        bool exit, notRemind;
    } cases[] = {{1, 1, true, false}, {0, 0, false, true}, {0, 1, false, false}};
    for (const Case& c : cases) {
        ASSERT_NE(Open(c.choice, c.remind), nullptr);
        EXPECT_EQ(Selected(L"Exit"), c.exit);
        EXPECT_EQ(Selected(L"Minimize"), !c.exit);
        EXPECT_EQ(Selected(L"NotRemindAgain"), c.notRemind);
        // Each dialog must be gone before the next Open(), which overwrites `kept`.
        DestroyWindow(kept->GetHWND());
        PumpMessagesUntil([&] { return kept == nullptr; });
    }
}

TEST_F(CloseWndTest, OkSendsTheChoiceTheRemindFlagAndTheConfirmationInOrder)
{
    CCloseWnd* dialog = Open(0, 1);
    ASSERT_NE(dialog, nullptr);
    {
        UITestDriver driver(dialog->m_pm);
        EXPECT_TRUE(driver.Click(L"Exit"));
        EXPECT_TRUE(driver.Click(L"NotRemindAgain"));
        EXPECT_TRUE(Selected(L"NotRemindAgain"));
        EXPECT_TRUE(driver.Click(L"OkButton"));
    }
    // Each WM_SetCloseConfig carries one setting, and -1 marks the one it leaves alone: first
    // choice 1, then remind 0. The confirmation comes last, so the owner has both settings when it
    // acts on it.
    const std::vector<Message> sent = {
        {WM_SetCloseConfig, 1, -1, {}}, {WM_SetCloseConfig, static_cast<WPARAM>(-1), 0, {}}, {WM_CloseConfirmed, 0, 0, {}}};
    ASSERT_GE(owner.messages.size(), 3u);
    // Just the first three are compared, as the closing notice may already have arrived behind
    // them.
    EXPECT_EQ(std::vector<Message>(owner.messages.begin(), owner.messages.begin() + 3), sent);
    ExpectClosedOnce(dialog);
}

TEST_F(CloseWndTest, TickingTwiceAsksAgain)
{
    CCloseWnd* dialog = Open(1, 0);
    ASSERT_NE(dialog, nullptr);
    {
        UITestDriver driver(dialog->m_pm);
        // Remind 0 opens with the box ticked, so a single click clears it and remind 1 is sent.
        driver.Click(L"NotRemindAgain");  // unticked: ask next time
        driver.Click(L"Minimize");
        driver.Click(L"OkButton");
    }
    ASSERT_GE(owner.messages.size(), 2u);
    EXPECT_EQ(owner.messages[0], (Message{WM_SetCloseConfig, 0, -1, {}}));
    EXPECT_EQ(owner.messages[1], (Message{WM_SetCloseConfig, static_cast<WPARAM>(-1), 1, {}}));
    ExpectClosedOnce(dialog);
}

// Cancel, the title bar's close button and Alt+F4 store nothing.
TEST_F(CloseWndTest, EveryOtherWayOutStoresNothing)
{
    const std::function<void(CCloseWnd&)> ways[] = {
        [](CCloseWnd& d) { UITestDriver(d.m_pm).Click(L"CancelButton"); },
        [](CCloseWnd& d) { UITestDriver(d.m_pm).Click(L"btn_close"); },
        [](CCloseWnd& d) { SendMessageW(d.GetHWND(), WM_SYSCOMMAND, SC_CLOSE, 0); },
    };
    for (const auto& way : ways) {
        // Drops the notice of the previous round, which would otherwise be counted again.
        owner.messages.clear();
        CCloseWnd* dialog = Open(0, 1);
        ASSERT_NE(dialog, nullptr);
        // Changes the choice first, so that a way out that stored it would send an extra message.
        UITestDriver(dialog->m_pm).Click(L"Exit");
        way(*dialog);
        ExpectClosedOnce(dialog);
        EXPECT_EQ(owner.messages.size(), 1u);  // only the closing notice
    }
}

TEST_F(CloseWndTest, ModalRunAnsweredByTheHook)
{
    // The hook plays the user during the modal run: it finds the dialog from the window handle and
    // presses OK.
    SetModalBoxHook([](const ModalBoxRequest& request) {
        EXPECT_EQ(request.layout, kDialogLayout);
        EXPECT_EQ(request.title, L"CloseWnd");
        CCloseWnd* dialog = CCloseWnd::FromHandle(request.window);
        EXPECT_NE(dialog, nullptr);
        if (dialog) {
            // The condition is never true, so this pumps for the full 50 ms.
            UITestDriver::PumpUntil([&] { return false; }, 50);  // "windowinit"
            UITestDriver(dialog->m_pm).Click(L"OkButton");
        }
        return 1;
    });
    CCloseWnd* dialog = CCloseWnd::Make(owner.hwnd, 1, 1);
    ASSERT_NE(dialog, nullptr);
    // Open() is not used here, so `kept` is set by hand; ExpectClosedOnce and TearDown depend on
    // it.
    kept = dialog;
    dialog->WatchFromOwner(&kept);
    EXPECT_EQ(ShowModalDialog(*dialog), 1);
    EXPECT_EQ(owner.Count(WM_CloseConfirmed), 1u);
    ExpectClosedOnce(dialog);
}
