// The keyboard in real windows, as a user gives it (support/UserInput): edit
// fields (Ctrl+A, Tab and Shift+Tab), a drop-down list while it is open
// (arrows, Enter, Escape, the wheel), Escape in a window, a menu's Escape.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/UserInput.h"
#include "ui/UITestDriver.h"

namespace {

class KeysWnd : public WindowImplBase {
public:
    KeysWnd(std::wstring layout, bool dialog) : m_layout(std::move(layout)), m_dialog(dialog) {}
    LPCTSTR WindowClassName() const override { return L"UiKeysTestWnd"; }
    CDuiString LayoutFile() override { return m_layout.c_str(); }
    void OnCreated() override { m_pm.EnableTabNavigation(m_dialog); }
    void Notify(TNotifyUI& msg) override {
        if (msg.sType == L"windowinit") ready = true;
        else if (msg.pSender) log.push_back(msg.sType.str() + L":" + msg.pSender->GetName().str());
        WindowImplBase::Notify(msg);
    }
    // A dialog takes Escape (and cancels); a main window leaves it to its controls.
    bool OnEscapeKey() override {
        escapes += m_dialog ? 1 : 0;
        return m_dialog;
    }
    int Count(const std::wstring& entry) const {
        int n = 0;
        for (const auto& e : log) n += e == entry;
        return n;
    }

    std::wstring m_layout;
    bool m_dialog;
    bool ready = false;
    int escapes = 0;
    std::vector<std::wstring> log;
};

std::wstring Items(int count) {
    std::wstring items;
    for (int i = 0; i < count; ++i) {
        const std::wstring n = std::to_wstring(i);
        items += L"<ListLabelElement name=\"i" + n + L"\" text=\"item " + n + L"\"/>";
    }
    return items;
}

// Four fields (the second disabled, the third hidden), a short and a long list.
std::wstring Layout() {
    return LR"(<Window size="320,260"><VerticalLayout bkcolor="#FF202020">
      <Edit name="e1" height="28" text="2000"/>
      <Edit name="e2" height="28" text="off" enabled="false"/>
      <Edit name="e3" height="28" text="hidden" visible="false"/>
      <Edit name="e4" height="28" text="four"/>
      <Combo name="few" height="28">)" + Items(3) + LR"(</Combo>
      <Combo name="many" height="28" dropboxsize="0,100">)" + Items(20) + LR"(</Combo>
      <Control/></VerticalLayout></Window>)";
}

class WindowKeysTest : public ::testing::Test {
protected:
    void Open(bool dialog) {
        wnd = std::make_unique<KeysWnd>(Layout(), dialog);
        ASSERT_NE(wnd->Create(nullptr, L"keys test", WS_POPUP | WS_VISIBLE, 0, 40, 40, 320, 260), nullptr);
        ASSERT_TRUE(UITestDriver::PumpUntil([&] { return wnd->ready; }));
        SetForegroundWindow(wnd->GetHWND());
        UserInput::Settle();
    }
    void TearDown() override {
        if (wnd && IsWindow(wnd->GetHWND())) DestroyWindow(wnd->GetHWND());
        UserInput::Settle();
    }
    CControlUI* Find(const wchar_t* name) { return wnd->m_pm.FindControl(name); }
    CEditUI* Edit(const wchar_t* name) { return static_cast<CEditUI*>(Find(name)); }
    CComboUI* Combo(const wchar_t* name) { return static_cast<CComboUI*>(Find(name)); }
    // The selection of a field's open native edit, as "start-end".
    std::wstring Selection(const wchar_t* name) {
        DWORD start = 0, end = 0;
        SendMessageW(Edit(name)->GetNativeWindow(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        return std::to_wstring(start) + L"-" + std::to_wstring(end);
    }
    // Opens a list with a click on its box.
    CComboUI* OpenList(const wchar_t* name, int current) {
        CComboUI* combo = Combo(name);
        combo->SelectItem(current, false, false);
        EXPECT_TRUE(user.Click(UserInput::At(combo)));
        EXPECT_TRUE(combo->IsDropOpen());
        return combo;
    }
    // The list's item container in the open drop-down window.
    static CContainerUI* ListBox(CComboUI* combo) {
        return static_cast<CContainerUI*>(combo->GetItemAt(0)->GetParent());
    }
    static bool FullyShown(CControlUI* item) {
        const RECT client = static_cast<CContainerUI*>(item->GetParent())->GetClientPos();
        const RECT pos = item->GetPos();
        return pos.top >= client.top && pos.bottom <= client.bottom;
    }
    static bool Hot(CControlUI* item) { return static_cast<IListItemUI*>(item->GetInterface(L"ListItem"))->IsHot(); }

    std::unique_ptr<KeysWnd> wnd;
    UserInput user;
};

}  // namespace

TEST_F(WindowKeysTest, CtrlASelectsTheFieldsTextSoThatTypingReplacesIt) {
    Open(false);
    ASSERT_TRUE(user.Click(UserInput::At(Find(L"e1"))));
    ASSERT_NE(Edit(L"e1")->GetNativeWindow(), nullptr);
    EXPECT_EQ(Selection(L"e1"), L"4-4");  // a click leaves the caret at the end
    ASSERT_TRUE(user.Chord({VK_CONTROL, 'A'}));
    EXPECT_EQ(Selection(L"e1"), L"0-4");
    ASSERT_TRUE(user.Type(L"3000"));
    EXPECT_EQ(Edit(L"e1")->GetText(), L"3000");
    // Without Ctrl the key is a letter, and it is typed.
    ASSERT_TRUE(user.Key('A'));
    EXPECT_EQ(Edit(L"e1")->GetText(), L"3000a");
}

TEST_F(WindowKeysTest, TabAndShiftTabMoveBetweenTheShownEnabledFieldsOfADialog) {
    Open(true);
    ASSERT_TRUE(user.Click(UserInput::At(Find(L"e1"))));
    struct Step {
        std::vector<UINT> keys;
        const wchar_t* focus;
    } steps[] = {
        {{VK_TAB}, L"e4"},             // the disabled and the hidden field are passed over
        {{VK_TAB}, L"e1"},             // round from the last to the first
        {{VK_SHIFT, VK_TAB}, L"e4"},   // and back
        {{VK_SHIFT, VK_TAB}, L"e1"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.focus);
        ASSERT_TRUE(user.Chord(step.keys));
        ASSERT_EQ(wnd->m_pm.GetFocus(), Find(step.focus));
        ASSERT_NE(Edit(step.focus)->GetNativeWindow(), nullptr);
        EXPECT_EQ(GetFocus(), Edit(step.focus)->GetNativeWindow());
        // Tabbed into, the field's text is selected: typing replaces it.
        const std::wstring length = std::to_wstring(Edit(step.focus)->GetText().GetLength());
        EXPECT_EQ(Selection(step.focus), L"0-" + length);
    }
    ASSERT_TRUE(user.Type(L"9"));
    EXPECT_EQ(Edit(L"e1")->GetText(), L"9");
    EXPECT_EQ(wnd->Count(L"killfocus:e4"), 2);  // the field left commits as a click elsewhere does
}

TEST_F(WindowKeysTest, TabInAWindowWithoutTabNavigationLeavesTheFocus) {
    Open(false);
    ASSERT_TRUE(user.Click(UserInput::At(Find(L"e1"))));
    ASSERT_TRUE(user.Key(VK_TAB));
    EXPECT_EQ(wnd->m_pm.GetFocus(), Find(L"e1"));
}

TEST_F(WindowKeysTest, AnOpenListTakesTheHighlightedItemWithEnterAndKeepsItsValueOnEscape) {
    struct Case {
        const wchar_t* name;
        std::vector<UINT> keys;
        int current, expected;
        bool selects;
    } cases[] = {
        {L"down then Enter", {VK_DOWN, VK_RETURN}, 0, 1, true},
        {L"down twice then Escape", {VK_DOWN, VK_DOWN, VK_ESCAPE}, 0, 0, false},
        {L"up at the first then Enter", {VK_UP, VK_RETURN}, 0, 0, false},
        {L"End then Enter", {VK_END, VK_RETURN}, 0, 2, true},
        {L"Home then up then Enter", {VK_HOME, VK_UP, VK_RETURN}, 2, 0, true},
    };
    for (bool dialog : {false, true}) {
        Open(dialog);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::wstring(c.name) + (dialog ? L" in a dialog" : L" in a main window"));
            wnd->log.clear();
            CComboUI* combo = OpenList(L"few", c.current);
            for (UINT key : c.keys) ASSERT_TRUE(user.Key(key));
            EXPECT_FALSE(combo->IsDropOpen());
            EXPECT_EQ(combo->GetCurSel(), c.expected);
            EXPECT_EQ(wnd->Count(L"itemselect:few"), c.selects ? 1 : 0);
            // The keys were the list's: the window never saw the Escape.
            EXPECT_EQ(wnd->escapes, 0);
        }
        // A closed list leaves Escape to the window: a dialog cancels.
        ASSERT_TRUE(user.Key(VK_ESCAPE));
        EXPECT_EQ(wnd->escapes, dialog ? 1 : 0);
        DestroyWindow(wnd->GetHWND());
    }
}

TEST_F(WindowKeysTest, AListOpensAtItsCurrentItemAndTheWheelScrollsIt) {
    Open(false);
    CComboUI* combo = OpenList(L"many", 15);
    CContainerUI* box = ListBox(combo);
    ASSERT_NE(box->GetVerticalScrollBar(), nullptr);
    EXPECT_TRUE(box->GetVerticalScrollBar()->IsVisible());
    CControlUI* current = combo->GetItemAt(15);
    EXPECT_TRUE(FullyShown(current));
    EXPECT_TRUE(Hot(current));
    const int opened = box->GetScrollPos().cy;
    // The wheel over the list scrolls the list, not the value.
    ASSERT_TRUE(user.Wheel(UserInput::At(combo->GetItemAt(16)), -1));
    EXPECT_GT(box->GetScrollPos().cy, opened);
    ASSERT_TRUE(user.Wheel(UserInput::At(combo->GetItemAt(16)), 2));
    EXPECT_LT(box->GetScrollPos().cy, opened);
    EXPECT_TRUE(combo->IsDropOpen());
    EXPECT_EQ(combo->GetCurSel(), 15);
    // The keys scroll the highlighted item into view.
    ASSERT_TRUE(user.Key(VK_HOME));
    EXPECT_TRUE(FullyShown(combo->GetItemAt(0)));
    ASSERT_TRUE(user.Key(VK_END));
    EXPECT_TRUE(FullyShown(combo->GetItemAt(19)));
    ASSERT_TRUE(user.Key(VK_RETURN));
    EXPECT_EQ(combo->GetCurSel(), 19);
}

TEST_F(WindowKeysTest, AListWhoseItemsAllFitShowsNoScrollBar) {
    Open(false);
    CComboUI* combo = OpenList(L"few", 1);
    CContainerUI* box = ListBox(combo);
    ASSERT_NE(box->GetVerticalScrollBar(), nullptr);
    EXPECT_FALSE(box->GetVerticalScrollBar()->IsVisible());
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(FullyShown(combo->GetItemAt(i))) << i;
    EXPECT_TRUE(Hot(combo->GetItemAt(1)));
}

TEST_F(WindowKeysTest, EscapeReachesADialogFromItsEditFieldToo) {
    Open(true);
    ASSERT_TRUE(user.Click(UserInput::At(Find(L"e4"))));
    ASSERT_EQ(GetFocus(), Edit(L"e4")->GetNativeWindow());
    ASSERT_TRUE(user.Key(VK_ESCAPE));
    EXPECT_EQ(wnd->escapes, 1);
}

TEST_F(WindowKeysTest, EscapeClosesAMenu) {
    Open(false);
    auto* menu = new CMenuWnd;
    ASSERT_TRUE(menu->Init(nullptr, L"<Menu><MenuElement name=\"Show\" text=\"Show\"/><MenuElement name=\"Exit\" "
                                    L"text=\"Exit\"/></Menu>",
                           {80, 80}, &wnd->m_pm));
    menu->ResizeMenu();
    UserInput::Settle();
    ASSERT_TRUE(CMenuWnd::IsAlive(menu));
    ASSERT_TRUE(user.Key(VK_ESCAPE));
    EXPECT_TRUE(UITestDriver::PumpUntil([&] { return !CMenuWnd::IsAlive(menu); }));
}
