// Real windows (under Xvfb in CI): painting, mouse routing, the native
// edit, the combo drop list, modal loops, menus and control timers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/UITestDriver.h"

namespace {

// A real window whose layout is an XML string and which records what reaches it, for tests to poll
// while they pump messages. The flags and onUser choose how it reacts, including ways to destroy
// itself in the middle of a message.
class TestWnd : public WindowImplBase {
public:
    explicit TestWnd(std::wstring layout) : m_layout(std::move(layout)) {}
    LPCTSTR WindowClassName() const override { return L"UiTestWnd"; }
    CDuiString LayoutFile() override { return m_layout.c_str(); }
    void Notify(TNotifyUI& msg) override {
        // Entries read "type:sender", such as "click:btn"; a notification without a sender ends at
        // the colon.
        log.push_back(msg.sType.str() + L":" + (msg.pSender ? msg.pSender->GetName().str() : L""));
        // Counted rather than flagged, so that a test can check it came exactly once.
        if (msg.sType == L"windowinit") ++windowInits;
        WindowImplBase::Notify(msg);
    }
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override {
        if (uMsg == WM_TIMER) ++timersSeen;
        if (uMsg == WM_USER + 3) {
            // The command is freed here, so its name is copied into menuItem first.
            if (MenuCmd* cmd = TakeMenuCmd(lParam)) {
                menuItem = cmd->szName;
                CPaintManagerUI::DeletePtr(cmd);
            }
            bHandled = true;
        }
        // The callback runs inside the handling of this message, so it can open a nested modal
        // loop while an outer one is waiting.
        if (uMsg == WM_USER + 51 && onUser) {
            onUser();
            bHandled = true;
        }
        if (uMsg == WM_USER + 50) {  // destroy from outside the window's own code paths
            ::DestroyWindow(m_hWnd);
            bHandled = true;
        }
        return 0;
    }
    void OnClick(TNotifyUI& msg) override {
        if (destroyOnClick) ::DestroyWindow(m_hWnd);  // the object goes with it
    }
    std::function<void()> onUser;  // run on WM_USER + 51
    // The base class runs first because the object may be gone after the next line; finalSeen is
    // written just when the object survives.
    void OnFinalMessage(HWND h) override {
        WindowImplBase::OnFinalMessage(h);
        if (deleteSelf) delete this;
        else finalSeen = true;
    }
    bool Has(const std::wstring& entry) const {
        for (auto& e : log) if (e == entry) return true;
        return false;
    }

    std::wstring m_layout;
    std::vector<std::wstring> log;
    int windowInits = 0;
    int timersSeen = 0;
    // When set, the object must come from new and nobody else may delete it; the window's final
    // message does.
    bool deleteSelf = false;
    bool destroyOnClick = false;
    bool finalSeen = false;
    std::wstring menuItem;
};

// The caption band is 30 high and lies over the upper part of the first row, which is 40 high, so
// one height can test both dragging and a button inside the caption.
const wchar_t* kLayout = LR"(<Window size="300,200" caption="0,0,0,30">
  <VerticalLayout name="root" bkcolor="#FF202020">
    <HorizontalLayout height="40">
      <Control name="red" width="50" bkcolor="#FFFF0000"/>
      <Control name="green" width="50" bkcolor="#FF00FF00"/>
      <Button name="btn" width="100" text="Go" textcolor="#FFFFFFFF" bkcolor="#FF0000FF"/>
    </HorizontalLayout>
    <Edit name="edit" height="30" text="5"/>
    <Combo name="combo" height="30"><ListLabelElement name="i0" text="zero"/><ListLabelElement name="i1" text="one"/></Combo>
    <Control/>
  </VerticalLayout></Window>)";

// Packs the centre of a rectangle the way mouse messages carry it: 0,0,50,40 gives x 25 and y 20.
LPARAM At(const RECT& rc) { return MAKELPARAM((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2); }

// The messages are posted, so nothing has happened yet when this returns; the caller has to pump
// until the effect shows.
void ClickAt(HWND hwnd, LPARAM pt) {
    PostMessageW(hwnd, WM_MOUSEMOVE, 0, pt);
    PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, pt);
    PostMessageW(hwnd, WM_LBUTTONUP, 0, pt);
}

// The fixture owns wnd and leaves its deleteSelf false, so that TearDown can delete it once the
// window is destroyed.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        wnd = new TestWnd(kLayout);
        ASSERT_NE(wnd->Create(nullptr, L"ui window test", WS_POPUP | WS_VISIBLE, 0, 50, 50, 300, 200), nullptr);
        // Tests start after windowinit has arrived, so the controls can be looked up by name.
        ASSERT_TRUE(UITestDriver::PumpUntil([&] { return wnd->windowInits > 0; }));
    }
    void TearDown() override {
        // The window goes before the object, since its last messages still call into wnd; a test
        // may also have destroyed it already.
        if (wnd && IsWindow(wnd->GetHWND())) DestroyWindow(wnd->GetHWND());
        delete wnd;
    }
    // The name must exist in the layout, as the result of the lookup is used unchecked.
    RECT PosOf(const wchar_t* name) { return wnd->m_pm.FindControl(name)->GetPos(); }
    TestWnd* wnd = nullptr;
};

}  // namespace

TEST_F(WindowTest, TitleLayoutAndPaintedColours) {
    wchar_t title[64] = {};
    GetWindowTextW(wnd->GetHWND(), title, 64);
    EXPECT_STREQ(title, L"ui window test");
    EXPECT_EQ(wnd->windowInits, 1);
    RECT client;
    GetClientRect(wnd->GetHWND(), &client);
    EXPECT_EQ(client.right, 300);  // no non-client area
    // RDW_UPDATENOW paints before the call returns, so the pixels can be read without pumping.
    RedrawWindow(wnd->GetHWND(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    HDC dc = GetDC(wnd->GetHWND());
    auto pixel = [&](const wchar_t* name) {
        RECT rc = PosOf(name);
        // Three pixels below the top edge stays clear of the button's text in the middle.
        return GetPixel(dc, (rc.left + rc.right) / 2, rc.top + 3);
    };
    EXPECT_EQ(pixel(L"red"), RGB(255, 0, 0));
    EXPECT_EQ(pixel(L"green"), RGB(0, 255, 0));
    EXPECT_EQ(pixel(L"btn"), RGB(0, 0, 255));
    ReleaseDC(wnd->GetHWND(), dc);
}

TEST_F(WindowTest, MouseMessagesClickTheControlUnderTheCursor) {
    ClickAt(wnd->GetHWND(), At(PosOf(L"btn")));
    ASSERT_TRUE(UITestDriver::PumpUntil([&] { return wnd->Has(L"click:btn"); }));
    EXPECT_TRUE(wnd->Has(L"setfocus:btn"));
    // The caption area over a static control drags the window.
    RECT rc = PosOf(L"red");
    // A height of 10 is inside the 30 high caption band. WM_NCHITTEST takes screen coordinates,
    // hence the conversion.
    POINT pt = {(rc.left + rc.right) / 2, 10};
    ClientToScreen(wnd->GetHWND(), &pt);
    EXPECT_EQ(SendMessageW(wnd->GetHWND(), WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y)), HTCAPTION);
    // Same height, but over the button: it must stay clickable, so the point counts as client
    // area.
    pt = {(PosOf(L"btn").left + PosOf(L"btn").right) / 2, 10};
    ClientToScreen(wnd->GetHWND(), &pt);
    EXPECT_EQ(SendMessageW(wnd->GetHWND(), WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y)), HTCLIENT);
}

TEST_F(WindowTest, EditCommitsOnReturnAndOnFocusLoss) {
    ClickAt(wnd->GetHWND(), At(PosOf(L"edit")));
    auto* edit = static_cast<CEditUI*>(wnd->m_pm.FindControl(L"edit"));
    // The native edit exists while the field is being edited: the click creates it and losing the
    // focus removes it.
    ASSERT_TRUE(UITestDriver::PumpUntil([&] { return edit->GetNativeWindow() != nullptr; }));
    HWND native = edit->GetNativeWindow();
    // Selecting everything makes the first typed character replace the "5"; otherwise the text
    // would not end up as 42.
    SendMessageW(native, EM_SETSEL, 0, -1);
    SendMessageW(native, WM_CHAR, L'4', 0);
    SendMessageW(native, WM_CHAR, L'2', 0);
    // The control's text follows each character, before Return commits it.
    EXPECT_EQ(edit->GetText(), L"42");
    SendMessageW(native, WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_TRUE(wnd->Has(L"textchanged:edit"));
    EXPECT_TRUE(wnd->Has(L"return:edit"));
    // Clicking the button takes the focus away, which must end the editing without losing the
    // text.
    ClickAt(wnd->GetHWND(), At(PosOf(L"btn")));
    ASSERT_TRUE(UITestDriver::PumpUntil([&] { return wnd->Has(L"killfocus:edit"); }));
    EXPECT_EQ(edit->GetNativeWindow(), nullptr);
    EXPECT_EQ(edit->GetText(), L"42");
}

TEST_F(WindowTest, ComboOpensAndSelects) {
    auto* combo = static_cast<CComboUI*>(wnd->m_pm.FindControl(L"combo"));
    ClickAt(wnd->GetHWND(), At(PosOf(L"combo")));
    ASSERT_TRUE(UITestDriver::PumpUntil([&] { return combo->IsDropOpen(); }));
    EXPECT_TRUE(wnd->Has(L"dropdown:combo"));
    // The list drops down in a window of its own, so clicks on items go to that window and not to
    // the owner.
    HWND drop = FindWindowW(L"ComboWnd", nullptr);
    ASSERT_NE(drop, nullptr);
    CControlUI* item = wnd->m_pm.FindControl(L"i1");
    // Before the drop window has laid out its items their rectangles are empty, and a click at the
    // centre would miss.
    ASSERT_TRUE(UITestDriver::PumpUntil([&] { return item->GetPos().bottom > item->GetPos().top; }));
    ClickAt(drop, At(item->GetPos()));
    ASSERT_TRUE(UITestDriver::PumpUntil([&] { return !combo->IsDropOpen(); }));
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_TRUE(wnd->Has(L"itemselect:combo"));
    EXPECT_EQ(item->GetManager(), &wnd->m_pm);  // back with its combo
}

TEST_F(WindowTest, ModalWindowsReturnTheirCodeAndEndWhenDestroyed) {
    for (bool fromOutside : {false, true}) {
        auto* dlg = new TestWnd(L"<Window size=\"120,80\"><VerticalLayout bkcolor=\"#FF808080\"/></Window>");
        dlg->deleteSelf = true;
        ASSERT_NE(dlg->Create(wnd->GetHWND(), L"modal", WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, 120, 80), nullptr);
        dlg->CenterWindow();
        // The handle is kept because dlg is a dangling pointer once ShowModal returns.
        HWND h = dlg->GetHWND();
        // Closed from inside the loop once it runs.
        if (fromOutside) PostMessageW(h, WM_USER + 50, 0, 0);
        else dlg->Close(7);
        UINT code = dlg->ShowModal();  // dlg deletes itself in its final message
        EXPECT_FALSE(IsWindow(h));
        // Close(7) passes its code through, while a window destroyed without Close yields 0.
        EXPECT_EQ(code, fromOutside ? 0u : 7u);
        EXPECT_TRUE(IsWindowEnabled(wnd->GetHWND()));
    }
}

// A modal window opened over the owner while another one holds it leaves the
// owner disabled when it ends: only the outer one enables it again.
TEST_F(WindowTest, AModalWindowInsideAnotherLeavesTheOwnerToTheOuterOne) {
    const wchar_t* layout = L"<Window size=\"120,80\"><VerticalLayout bkcolor=\"#FF808080\"/></Window>";
    HWND owner = wnd->GetHWND();
    auto* outer = new TestWnd(layout);
    outer->deleteSelf = true;
    ASSERT_NE(outer->Create(owner, L"outer", WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, 120, 80), nullptr);
    const HWND outerWindow = outer->GetHWND();
    // Starts as true so that the check below fails if the callback never gets as far as reading
    // the real state.
    bool innerRan = false, enabledAfterInner = true;
    // Capturing by reference holds because the callback runs within outer->ShowModal, while this
    // function is still on the stack.
    outer->onUser = [&] {
        auto* inner = new TestWnd(layout);
        inner->deleteSelf = true;
        if (!inner->Create(owner, L"inner", WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, 120, 80)) return;
        // Posted before the loop starts, so the inner loop finds the message waiting and ends by
        // itself.
        PostMessageW(inner->GetHWND(), WM_USER + 50, 0, 0);
        inner->ShowModal();
        innerRan = true;
        // Has to be read here, while the outer window still holds the owner; after the outer loop
        // the owner is enabled in any case.
        enabledAfterInner = IsWindowEnabled(owner) != FALSE;
        // Ends the outer loop too, without which the ShowModal below would not return.
        PostMessageW(outerWindow, WM_USER + 50, 0, 0);
    };
    // Queued now, handled once the outer loop runs and has disabled the owner.
    PostMessageW(outerWindow, WM_USER + 51, 0, 0);
    outer->ShowModal();
    EXPECT_TRUE(innerRan);
    EXPECT_FALSE(enabledAfterInner) << "the inner window gave the owner back while the outer one held it";
    EXPECT_TRUE(IsWindowEnabled(owner));
}

// A window held disabled under its popup that is activated anyway (brought
// to the top, as the tray does) hands the activation to the popup, which
// comes up over it and keeps the keys.
TEST_F(WindowTest, ADisabledOwnerBroughtToTheTopHandsTheActivationToItsPopup) {
    HWND owner = wnd->GetHWND();
    auto* popup = new TestWnd(L"<Window size=\"120,80\"><VerticalLayout bkcolor=\"#FF808080\"/></Window>");
    popup->deleteSelf = true;
    ASSERT_NE(popup->Create(owner, L"popup", WS_POPUP | WS_VISIBLE, 0, 10, 10, 120, 80), nullptr);
    const HWND held = popup->GetHWND();
    // Puts the owner in the state a modal loop would, without running one.
    EnableWindow(owner, FALSE);
    // Position and size stay; without SWP_NOACTIVATE the call raises the owner and tries to
    // activate it.
    SetWindowPos(owner, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_TRUE(UITestDriver::PumpUntil([&] { return GetActiveWindow() == held; }));
    bool above = false;
    // GW_HWNDNEXT steps to the next window below, so meeting the owner on the way down from the
    // popup proves that the popup is above it.
    for (HWND w = GetWindow(held, GW_HWNDNEXT); w && !above; w = GetWindow(w, GW_HWNDNEXT))
        above = w == owner;
    EXPECT_TRUE(above);
    // The owner is enabled before its popup goes, so that it can take the activation back.
    EnableWindow(owner, TRUE);
    DestroyWindow(held);
}

TEST_F(WindowTest, MenuReportsTheChosenItemToItsOwner) {
    auto* menu = new CMenuWnd;
    POINT pt = {60, 60};
    ASSERT_TRUE(menu->Init(nullptr,
                           L"<Menu><MenuElement name=\"Import\" text=\"Import\"/><MenuElement name=\"Export\" "
                           L"text=\"Export\"/><MenuElement name=\"Reset\" text=\"Reset\"/></Menu>",
                           pt, &wnd->m_pm));
    ASSERT_TRUE(CMenuWnd::IsAlive(menu));
    // Hiding one of the three entries checks that ResizeMenu leaves no room for hidden items.
    menu->GetMenuUI()->GetItemAt(0)->SetVisible(false);
    menu->ResizeMenu();
    RECT wr;
    GetWindowRect(menu->GetHWND(), &wr);
    EXPECT_EQ(wr.left, 60);
    EXPECT_EQ(wr.top, 60);
    // Two visible entries of 28 and 4 more make 60; with the hidden one counted it would be 88.
    EXPECT_EQ(wr.bottom - wr.top, 2 * 28 + 4);
    CControlUI* item = menu->m_pm.FindControl(L"Reset");
    ASSERT_TRUE(UITestDriver::PumpUntil([&] { return item->GetPos().bottom > item->GetPos().top; }));
    ClickAt(menu->GetHWND(), At(item->GetPos()));
    // The choice comes back as WM_USER + 3, which TestWnd turns into menuItem.
    ASSERT_TRUE(UITestDriver::PumpUntil([&] { return !wnd->menuItem.empty(); }));
    EXPECT_EQ(wnd->menuItem, L"Reset");
    // The menu goes away by itself, so from here its pointer is just a key for IsAlive.
    ASSERT_TRUE(UITestDriver::PumpUntil([&] { return !CMenuWnd::IsAlive(menu); }));
}

namespace {
// Counts its timer events and hands everything else to the base class.
class TickingControl : public CControlUI {
public:
    void DoEvent(TEventUI& event) override {
        if (event.Type == UIEVENT_TIMER) ++ticks;
        else CControlUI::DoEvent(event);
    }
    int ticks = 0;
};
}  // namespace

TEST_F(WindowTest, ControlTimersNeverReachTheWindowsTimerHandling) {
    auto* ticking = new TickingControl;
    static_cast<CContainerUI*>(wnd->m_pm.GetRoot())->Add(ticking);
    wnd->m_pm.SetTimer(ticking, 1, 10);
    // Waiting for three ticks shows that the timer repeats and does not fire just once.
    ASSERT_TRUE(UITestDriver::PumpUntil([&] { return ticking->ticks >= 3; }));
    wnd->m_pm.KillTimer(ticking, 1);
    // TestWnd counts each WM_TIMER that reaches its custom handler, so zero means the manager kept
    // the control's ticks to itself.
    EXPECT_EQ(wnd->timersSeen, 0);
}

TEST_F(WindowTest, AClickHandlerMayDestroyItsOwnWindow) {
    // A second window is used because it deletes itself, which the fixture's own wnd must not do.
    auto* self = new TestWnd(kLayout);
    self->deleteSelf = true;
    self->destroyOnClick = true;
    ASSERT_NE(self->Create(nullptr, L"self destroying", WS_POPUP | WS_VISIBLE, 0, 400, 50, 300, 200), nullptr);
    HWND h = self->GetHWND();
    ASSERT_TRUE(UITestDriver::PumpUntil([&] { return self->windowInits > 0; }));
    // Worked out before the click, since afterwards neither the control nor self may exist; the
    // wait below looks at the handle alone for the same reason.
    LPARAM pt = At(self->m_pm.FindControl(L"btn")->GetPos());
    ClickAt(h, pt);
    EXPECT_TRUE(UITestDriver::PumpUntil([&] { return !IsWindow(h); }));
}

TEST_F(WindowTest, TrayIconComesAndGoes) {
    CTrayIcon tray;
    // Without an icon resource 107 the application icon stands in.
    ASSERT_TRUE(tray.CreateTrayIcon(wnd->GetHWND(), 107, L"tip"));
    // Creation can succeed where there is no tray to show the icon, so visibility is asked
    // separately and the rest is skipped.
    if (!tray.IsVisible()) GTEST_SKIP() << "no notification area here";
    EXPECT_EQ(tray.GetHWND(), wnd->GetHWND());
    EXPECT_TRUE(tray.SetTooltipText(L"other tip"));
    tray.DeleteTrayIcon();
    EXPECT_FALSE(tray.IsVisible());
    tray.DeleteTrayIcon();  // twice is harmless
}

// The shell's answer to an addition comes on a helper thread; calls made
// before it arrives still reach the shell after the addition.
TEST_F(WindowTest, TrayCallsReachTheShellInTheirOrder) {
    // With no flags set, NIM_MODIFY changes nothing and succeeds just when the shell knows the
    // icon. The window and the id 107 must match those given to CreateTrayIcon.
    NOTIFYICONDATAW probe = {sizeof(probe)};
    probe.hWnd = wnd->GetHWND();
    probe.uID = 107;
    auto shown = [&] { return Shell_NotifyIconW(NIM_MODIFY, &probe) != FALSE; };
    {
        // The block ends the tray object's life before the last check, which tests its destructor.
        CTrayIcon tray;
        ASSERT_TRUE(tray.CreateTrayIcon(wnd->GetHWND(), 107, L"tip"));
        tray.DeleteTrayIcon();  // before the shell answered the addition
        // If the removal overtook the pending addition, the icon would be left behind and this
        // would find it.
        EXPECT_FALSE(shown());
        ASSERT_TRUE(tray.CreateTrayIcon(wnd->GetHWND(), 107, L"tip"));
        ASSERT_TRUE(tray.CreateTrayIcon(wnd->GetHWND(), 107, L"again"));  // replaces the first
        if (!tray.IsVisible()) GTEST_SKIP() << "no notification area here";
        EXPECT_TRUE(shown());
    }
    EXPECT_FALSE(shown());  // gone with its owner
}

TEST_F(WindowTest, WheelScrollsTheListUnderTheCursor) {
    auto* list = new CListUI;
    // Ten items must not fit into a height of 60, or there would be no range to scroll.
    list->SetFixedHeight(60);
    list->EnableScrollBar(true);
    static_cast<CContainerUI*>(wnd->m_pm.GetRoot())->AddAt(list, 0);
    for (int i = 0; i < 10; ++i) list->Add(new CListLabelElementUI);
    // Lays out at once; the scroll range and position read below depend on it.
    wnd->m_pm.UpdateLayout();
    ASSERT_GT(list->GetScrollRange().cy, 0);
    RECT rc = list->GetPos();
    POINT pt = {(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2};
    // WM_MOUSEWHEEL carries screen coordinates, unlike the button and move messages.
    ClientToScreen(wnd->GetHWND(), &pt);
    // The distance sits in the high word as a signed value; one negative notch scrolls down, which
    // raises the scroll position.
    PostMessageW(wnd->GetHWND(), WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), MAKELPARAM(pt.x, pt.y));
    EXPECT_TRUE(UITestDriver::PumpUntil([&] { return list->GetScrollPos().cy > 0; }));
}

namespace {
// The LPARAM carries a pointer to the caller's HWND. Returning TRUE keeps the enumeration going,
// so the last visible match wins, and with none the caller's null stays.
BOOL CALLBACK FindShownTooltip(HWND h, LPARAM found) {
    wchar_t name[64] = {};
    GetClassNameW(h, name, 64);
    if (_wcsicmp(name, TOOLTIPS_CLASSW) == 0 && IsWindowVisible(h)) *reinterpret_cast<HWND*>(found) = h;
    return TRUE;
}
}  // namespace

// The common controls are loaded only when first used; the tooltip, their
// window class, is there all the same.
TEST_F(WindowTest, HoverShowsTheControlsTooltip) {
    wnd->m_pm.FindControl(L"btn")->SetToolTip(L"Go on");
    const LPARAM pt = At(PosOf(L"btn"));
    SendMessageW(wnd->GetHWND(), WM_MOUSEMOVE, 0, pt);
    // Sending the hover message directly saves waiting for the real hover time; the move before it
    // tells the window where the pointer is.
    SendMessageW(wnd->GetHWND(), WM_MOUSEHOVER, 0, pt);
    HWND tip = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindShownTooltip, reinterpret_cast<LPARAM>(&tip));
    ASSERT_NE(tip, nullptr);
    wchar_t text[64] = {};
    TOOLINFOW info = {sizeof(info)};
    info.hwnd = wnd->GetHWND();
    // The tooltip finds a tool by hwnd and uId together, and here the window itself serves as the
    // id.
    info.uId = reinterpret_cast<UINT_PTR>(wnd->GetHWND());
    // The control copies its text into this buffer, whose size goes along as the 64 in wParam.
    info.lpszText = text;
    SendMessageW(tip, TTM_GETTEXTW, 64, reinterpret_cast<LPARAM>(&info));
    EXPECT_STREQ(text, L"Go on");
}

// The double buffer is made ahead, for a window made visible when it is
// created and for one made hidden when it is first shown; a window whose size
// changed after that gets one of its new size. Either way the first paint
// reaches the window's corners.
TEST(WindowPaint, AWindowResizedBeforeItsFirstPaintIsPaintedWhole) {
    for (const DWORD shown : {DWORD{WS_VISIBLE}, DWORD{0}}) {
        SCOPED_TRACE(shown ? "made visible" : "made hidden");
        auto* wnd = new TestWnd(kLayout);
        ASSERT_NE(wnd->Create(nullptr, L"ui resize test", WS_POPUP | shown, 0, 50, 50, 300, 200), nullptr);
        // Grows the window from 300 by 200 to 420 by 310 before any messages are pumped; for the
        // hidden case this is also what first shows it.
        SetWindowPos(wnd->GetHWND(), nullptr, 50, 50, 420, 310, SWP_NOZORDER | SWP_SHOWWINDOW | SWP_NOACTIVATE);
        // GetUpdateRect returns zero when nothing is left to paint, so this waits for the first
        // paint as well as for windowinit.
        ASSERT_TRUE(UITestDriver::PumpUntil(
            [&] { return wnd->windowInits > 0 && !GetUpdateRect(wnd->GetHWND(), nullptr, FALSE); }));
        HDC dc = GetDC(wnd->GetHWND());  // what the first paint left
        // 410,300 is outside the old size in both directions and 10,300 just below it, so a buffer
        // of the old size would miss both. The colour is the root's background.
        EXPECT_EQ(GetPixel(dc, 410, 300), RGB(0x20, 0x20, 0x20));
        EXPECT_EQ(GetPixel(dc, 10, 300), RGB(0x20, 0x20, 0x20));
        ReleaseDC(wnd->GetHWND(), dc);
        DestroyWindow(wnd->GetHWND());
        delete wnd;
    }
}

// A floating control moves none of its siblings: showing or hiding it draws
// again only its own area, not its parent's (here the whole window).
TEST_F(WindowTest, AFloatingControlShownOrHiddenRedrawsOnlyItsOwnArea) {
    auto* floating = new TestWnd(LR"(<Window size="300,200"><VerticalLayout name="root" bkcolor="#FF202020">
        <Control name="box" float="true" pos="20,30,120,80" bkcolor="#FFFF0000" visible="false"/>
        <Control/></VerticalLayout></Window>)");
    floating->deleteSelf = true;
    const HWND h = floating->Create(nullptr, L"floating", WS_POPUP | WS_VISIBLE, 0, 400, 300, 300, 200);
    ASSERT_NE(h, nullptr);
    ASSERT_TRUE(UITestDriver::PumpUntil([&] { return floating->windowInits > 0; }));
    // Finishes the first paint, so that nothing from it mixes with the areas measured below.
    UpdateWindow(h);
    CControlUI* box = floating->m_pm.FindControl(L"box");
    ASSERT_NE(box, nullptr);
    for (const bool show : {true, false}) {
        SCOPED_TRACE(show ? "shown" : "hidden");
        // Empties the update area, so that what GetUpdateRect reports comes from SetVisible alone.
        ValidateRect(h, nullptr);
        box->SetVisible(show);
        RECT update = {};
        GetUpdateRect(h, &update, FALSE);
        EXPECT_EQ(std::to_wstring(update.left) + L"," + std::to_wstring(update.top) + L"," +
                      std::to_wstring(update.right) + L"," + std::to_wstring(update.bottom),
                  L"20,30,120,80");
        // Paints the small area now, so the pixel read next shows the new state.
        UpdateWindow(h);
        HDC dc = GetDC(h);
        // 70,55 is the centre of the box: (20 + 120) / 2 and (30 + 80) / 2. Hidden, it shows the
        // root's background again.
        EXPECT_EQ(GetPixel(dc, 70, 55), show ? RGB(255, 0, 0) : RGB(0x20, 0x20, 0x20));
        ReleaseDC(h, dc);
    }
    DestroyWindow(h);
}

// A pointer at rest over a window: once it has rested (the hover came), the
// window is not woken every hover time to see whether it left (Wine polls
// for the leave with a timer of the hover time while it is watched).
TEST_F(WindowTest, APointerAtRestDoesNotKeepWakingTheWindow) {
    const HWND h = wnd->GetHWND();
    POINT at = {150, 185};  // below the caption and the controls
    POINT screen = at;
    ClientToScreen(h, &screen);
    // The real pointer has to rest at this place too, because the system's hover tracking goes by
    // the cursor and not by the posted message.
    SetCursorPos(screen.x, screen.y);
    PostMessageW(h, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
    bool hovered = false;
    DWORD hoveredAt = 0;
    int wakes = 0;
    const DWORD start = GetTickCount();
    // Runs until 1500 ms after the hover, or 4000 ms in all if none comes: a hover at 400 ms ends
    // the loop at about 1900. The unsigned differences stay right when the tick count wraps.
    while (GetTickCount() - start < 4000 && !(hovered && GetTickCount() - hoveredAt >= 1500)) {
        MSG msg;
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // Sleeps until input arrives or 20 ms pass, so the time limits are checked even when
            // no message comes.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
            continue;
        }
        // Stands before the hover check, so the first hover message itself is not counted as a
        // wake.
        if (msg.hwnd == h && hovered) ++wakes;
        if (msg.hwnd == h && msg.message == WM_MOUSEHOVER && !hovered) {
            hovered = true;
            hoveredAt = GetTickCount();
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // Without a hover no wake is ever counted, and the zero below would prove nothing.
    ASSERT_TRUE(hovered);
    EXPECT_EQ(wakes, 0);
}
