// Escape in the program's own dialogs, pressed as a user does: the close
// dialog and the message boxes cancel, the version window closes.
#include "shell/CloseWnd.h"
#include "shell/ModalBoxHook.h"
#include "shell/MsgWnd.h"
#include "shell/SoftVersion.h"
#include "base/WindowMessages.h"

#include "RecordingOwner.h"
#include "support/UserInput.h"

#include "ui/UITestDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

CMsgWnd* MakeBox(HWND owner, int layout)
{
    auto* box = new CMsgWnd();
    box->m_layout = layout;
    if (!box->Create(owner, L"msgwnd", WS_POPUP | WS_VISIBLE, WS_EX_TOOLWINDOW, 0, 0, 400, 200)) {
        CMsgWnd::DeleteIfAlive(box);
        return nullptr;
    }
    box->CenterWindow();
    return box;
}

class DialogKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CPaintManagerUI::SetResourcePath((CPaintManagerUI::GetInstancePath() + L"res\\skin\\dark").GetData());
        SetModalBoxHook(nullptr);
    }
    void TearDown() override
    {
        for (HWND h : opened)
            if (IsWindow(h))
                DestroyWindow(h);
        UserInput::Settle();
    }
    // The dialog takes the activation and the keyboard, as a newly shown one does.
    void Focus(HWND dialog)
    {
        opened.push_back(dialog);
        SetForegroundWindow(dialog);
        SetFocus(dialog);
        UserInput::Settle();
    }

    RecordingOwner owner;
    UserInput user;
    std::vector<HWND> opened;
};

}  // namespace

TEST_F(DialogKeysTest, EscapeCancelsTheDialog)
{
    struct Case {
        const char* name;
        std::function<HWND(HWND owner)> open;
        bool gone;                  // the dialog closes itself
        std::vector<UINT> toOwner;  // what its owner is told
    } cases[] = {
        {"close dialog", [](HWND o) { CCloseWnd* d = CCloseWnd::Make(o, 1, 1); return d ? d->GetHWND() : nullptr; },
         true, {WM_CloseWndClosed}},
        {"message box", [](HWND o) { CMsgWnd* b = MakeBox(o, 0); return b ? b->GetHWND() : nullptr; }, true, {}},
        {"question box", [](HWND o) { CMsgWnd* b = MakeBox(o, 1); return b ? b->GetHWND() : nullptr; }, true, {}},
        // The connection notice is closed by its owner, as by its close button.
        {"connection notice", [](HWND o) { CMsgWnd* b = MakeBox(o, 2); return b ? b->GetHWND() : nullptr; }, false,
         {WM_MsgWndClosed}},
        {"version window", [](HWND o) { SoftVersion* v = SoftVersion::Make(o); return v ? v->GetHWND() : nullptr; },
         true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        owner.messages.clear();
        const HWND dialog = c.open(owner.hwnd);
        ASSERT_NE(dialog, nullptr);
        Focus(dialog);
        ASSERT_TRUE(user.Key(VK_ESCAPE));
        UITestDriver::PumpUntil([&] { return !IsWindow(dialog); }, c.gone ? 2000 : 200);
        EXPECT_EQ(!IsWindow(dialog), c.gone);
        std::vector<UINT> told;
        for (const auto& m : owner.messages)
            told.push_back(m.id);
        EXPECT_EQ(told, c.toOwner);
        if (IsWindow(dialog))
            DestroyWindow(dialog);
    }
}
