// The window system's messages to the main window: keys for the recording,
// clicks during a recording, the assignment panel, minimise, activation and
// the close request.
#include "MainWindowFixture.h"

namespace main_window_test {
namespace {

using Link = SimulatedMouse::Link;

class SystemMessagesTest : public MainWindowTest {
protected:
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam, bool& handled)
    {
        handled = false;
        return wnd->HandleCustomMessage(message, wParam, lParam, handled);
    }
    static LPARAM At(POINT p) { return MAKELPARAM(p.x, p.y); }
    static POINT Centre(CControlUI* c)
    {
        const RECT r = c->GetPos();
        return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
};

TEST_F(SystemMessagesTest, EnterAndSpaceAreKeptFromTheFramework)
{
    Open();
    struct Case {
        UINT message;
        WPARAM key;
        bool handled;
    };
    const Case cases[] = {
        {WM_KEYDOWN, VK_RETURN, true}, {WM_KEYDOWN, VK_SPACE, true},  {WM_KEYDOWN, 'A', false},
        {WM_KEYUP, VK_RETURN, false},  {WM_SYSKEYDOWN, VK_SPACE, false}, {WM_SYSKEYUP, VK_MENU, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.message << " " << c.key);
        bool handled = false;
        Handle(c.message, c.key, 0, handled);
        EXPECT_EQ(handled, c.handled);
    }
}

// While a macro recording runs, a left click anywhere but on the record button
// is swallowed, and its release shows the recording notice.
TEST_F(SystemMessagesTest, ClicksDuringARecordingAreSwallowed)
{
    mouse.Plug(Link::Wired, WiredDesc());
    Open();
    // The record button is named, not placed: a control of that name under
    // the point stands for it.
    CControlUI* record = Control(L"btn_set");
    CControlUI* other = Control(L"btn_Null");
    ASSERT_NE(record, nullptr);
    ASSERT_NE(other, nullptr);
    const POINT recordAt = Centre(record), otherAt = Centre(other);
    ASSERT_EQ(wnd->m_pm.FindControl(recordAt), record);
    ASSERT_EQ(wnd->m_pm.FindControl(otherAt), other);
    const CDuiString recordName = record->GetName();

    struct Case {
        bool recording;
        POINT at;
        bool swallowed;
    };
    const Case cases[] = {
        {true, otherAt, true},
        {true, recordAt, false},
        {false, otherAt, false},
    };
    record->SetName(L"btn_Macro_Record");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.recording << " " << c.at.x);
        wnd->m_macroPage.m_recording = c.recording;
        const size_t boxes = harness.ModalBoxes().size();
        bool handled = false;
        Handle(WM_LBUTTONDOWN, MK_LBUTTON, At(c.at), handled);
        EXPECT_EQ(handled, c.swallowed);
        Handle(WM_LBUTTONUP, 0, At(c.at), handled);
        EXPECT_EQ(handled, c.swallowed);
        EXPECT_EQ(harness.ModalBoxes().size(), boxes + (c.swallowed ? 1 : 0));  // the recording notice
    }
    wnd->m_macroPage.m_recording = false;
    record->SetName(recordName);
}

// With the assignment panel open, a click on an empty layout area outside it
// closes it and clears the key marks; a click inside keeps it.
TEST_F(SystemMessagesTest, ClickOutsideClosesTheAssignmentPanel)
{
    mouse.Plug(Link::Wired, WiredDesc());
    Open();
    CControlUI* panel = Control(L"ver_mousekeysel");
    ASSERT_NE(panel, nullptr);
    auto* key = dynamic_cast<COptionUI*>(Control(L"btn_MouseKey_Click0"));
    ASSERT_NE(key, nullptr);
    wnd->m_mousePage.OnKeyButtonClick(key);
    Settle();
    key->Selected(true, false);  // the key's mark
    ASSERT_TRUE(panel->IsVisible());
    ASSERT_TRUE(key->IsVisible());

    bool handled = false;
    Handle(WM_LBUTTONDOWN, MK_LBUTTON, At(Centre(panel)), handled);
    EXPECT_TRUE(panel->IsVisible());

    const POINT outside = EmptyLayoutOutside(panel->GetPos());
    ASSERT_GE(outside.x, 0);
    Handle(WM_LBUTTONDOWN, MK_LBUTTON, At(outside), handled);
    EXPECT_FALSE(handled);
    EXPECT_FALSE(panel->IsVisible());
    EXPECT_TRUE(Visible(L"ver_mousehid"));
    EXPECT_FALSE(key->IsSelected());
}

TEST_F(SystemMessagesTest, MinimiseActivationAndClose)
{
    mouse.Plug(Link::Wired, WiredDesc());
    Open();
    ::SendMessageW(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(IsIconic(hwnd));
    ShowWindow(hwnd, SW_RESTORE);

    // Activated from minimised: the active device and the connection are
    // looked at again.
    wnd->m_deviceOnline = 0;
    bool handled = false;
    Handle(WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0, handled);
    EXPECT_EQ(wnd->m_deviceOnline, 0);  // not from minimised: nothing
    Handle(WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 1), 0, handled);
    EXPECT_FALSE(handled);
    EXPECT_EQ(wnd->m_deviceOnline, 1);

    // The close request ends the program the one way.
    MSG quit;
    PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    const HWND window = hwnd;
    ::SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window));
    hwnd = nullptr;
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(SystemMessagesTest, WheelMovesTheFocusAway)
{
    mouse.Plug(Link::Wired, WiredDesc());
    Open();
    CControlUI* focus = Control(L"TmpFocusButton");
    ASSERT_NE(focus, nullptr);
    ::SendMessageW(hwnd, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    EXPECT_EQ(wnd->m_pm.GetFocus(), focus);
}

// A language change renders the kept box again by its kind: the receiver's
// box keeps its own message, in the new language.
TEST_F(SystemMessagesTest, LanguageChangeRendersTheKeptBoxByItsKind)
{
    mouse.Plug(Link::Receiver, ReceiverDesc());
    mouse.SetStatus(0, 50, 0);
    Open();
    ASSERT_NE(HeldBox(), nullptr);
    ASSERT_EQ(HeldBox()->m_kind, 2);
    ::SendMessageW(hwnd, WM_ChangeLanguage, reinterpret_cast<WPARAM>(L"lan_de"), 0);
    ASSERT_NE(HeldBox(), nullptr);
    EXPECT_EQ(HeldBox()->m_kind, 2);
    EXPECT_EQ(BoxText(L"MessageTitle"), L"Hinweis");
    EXPECT_EQ(BoxText(L"MessageTextWirelessUnconnect").rfind(L"Der Empfänger ist verbunden, die Maus jedoch nicht.", 0),
              0u);
}

}  // namespace
}  // namespace main_window_test
