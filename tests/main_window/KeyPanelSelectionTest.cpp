// What the button-assignment panel marks as chosen, as a user sees it: only
// the function of the button being edited is highlighted in the lists, and
// the marked button and the panel agree, a skin change included.
#include "MainWindowFixture.h"

namespace main_window_test {
namespace {

using Link = SimulatedMouse::Link;

constexpr int kMediaButton = 3;   // given a media function by the test
constexpr int kPlainButton = 2;   // keeps a mouse function

// The function lists and the tab option that shows each.
struct FunctionList {
    const wchar_t* tab;
    const wchar_t* list;
};
constexpr FunctionList kLists[] = {
    {L"opt_MouseKey_Mouse", L"list_MouseKey_Mouse"}, {L"opt_MouseKey_ShortCut", L"list_MouseKey_ShortCut"},
    {L"opt_MouseKey_Media", L"list_MouseKey_Media"}, {L"opt_MouseKey_DPI", L"list_MouseKey_DPI"},
    {L"opt_MouseKey_Mode", L"list_MouseKey_Mode"},   {L"opt_MouseKey_Led", L"list_MouseKey_Led"},
};

class KeyPanelSelectionTest : public MainWindowTest {
protected:
    void OpenWired()
    {
        mouse.Plug(Link::Wired, WiredDesc());
        Open();
        ASSERT_TRUE(wnd->m_mousePage.WaitForApplyIdle(20000));
    }
    bool ClickOn(const wchar_t* name) { return user.Click(UserInput::At(wnd->m_pm, name)); }
    bool ClickOn(const std::wstring& name) { return ClickOn(name.c_str()); }
    CListUI* List(const wchar_t* name) { return dynamic_cast<CListUI*>(Control(name)); }
    // The highlighted item of a function list, by name; empty for none.
    std::wstring Chosen(const wchar_t* list)
    {
        CListUI* l = List(list);
        const int sel = l ? l->GetCurSel() : -1;
        return sel < 0 ? L"" : l->GetItemAt(sel)->GetName().str();
    }
    // The highlighted item of every list, each list shown by its tab as the
    // user opens it.
    std::vector<std::wstring> ChosenInEachList()
    {
        std::vector<std::wstring> chosen;
        for (const FunctionList& f : kLists) {
            EXPECT_TRUE(ClickOn(f.tab)) << std::string(f.tab, f.tab + wcslen(f.tab));
            chosen.push_back(Chosen(f.list));
        }
        return chosen;
    }
    UserInput& user = harness.Input();
};

}  // namespace

// A media function chosen for one button; the lists then show, for each
// button the user opens, its own function and nothing in the other lists.
TEST_F(KeyPanelSelectionTest, ListsHighlightOnlyTheEditedButtonsFunction)
{
    OpenWired();
    const std::wstring media = L"btn_MouseKey_Click" + std::to_wstring(kMediaButton);
    const std::wstring plain = L"btn_MouseKey_Click" + std::to_wstring(kPlainButton);
    ASSERT_TRUE(ClickOn(media));
    ASSERT_TRUE(ClickOn(L"opt_MouseKey_Media"));
    CListUI* mediaList = List(L"list_MouseKey_Media");
    ASSERT_NE(mediaList, nullptr);
    ASSERT_TRUE(user.Click(UserInput::At(mediaList->GetItemAt(1))));
    ASSERT_EQ(Chosen(L"list_MouseKey_Media"), L"ItemValue30_MediaPlayer");
    ASSERT_EQ(wnd->m_mousePage.m_config.CurrentKeyMap().at(media).code, 30);

    const int plainCode = wnd->m_mousePage.m_config.CurrentKeyMap().at(plain).code;
    const std::wstring plainItem = wnd->m_mousePage.m_config.GetFunctionListText(plainCode);
    ASSERT_TRUE(plainCode >= 1 && plainCode <= 5) << plainCode;
    const struct {
        const std::wstring& button;
        std::vector<std::wstring> chosen;   // in the order of kLists
    } cases[] = {
        {plain, {plainItem, L"", L"", L"", L"", L""}},
        {media, {L"", L"", L"ItemValue30_MediaPlayer", L"", L"", L""}},
        {plain, {plainItem, L"", L"", L"", L"", L""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button.begin(), c.button.end()));
        ASSERT_TRUE(ClickOn(c.button));
        ASSERT_TRUE(Visible(L"ver_mousekeysel"));
        EXPECT_EQ(ChosenInEachList(), c.chosen);
    }
}

// The marked button and the panel agree through skin changes: a button is
// marked exactly while the panel is open for it, in both skins.
TEST_F(KeyPanelSelectionTest, MarkedButtonAndPanelAgreeThroughSkinChanges)
{
    OpenWired();
    auto agree = [this](const char* step) {
        SCOPED_TRACE(step);
        // As the button page shows them (also while another page is on top).
        const bool panel = Control(L"ver_mousekeysel")->IsOwnVisible();
        EXPECT_NE(panel, Control(L"ver_mousehid")->IsOwnVisible()) << "one of the panel and its hint";
        const std::vector<int> marked = MarkedButtons();
        if (panel)
            EXPECT_EQ(marked, std::vector<int>{wnd->m_mousePage.m_selectedKey});
        else
            EXPECT_EQ(marked, std::vector<int>{}) << "no button is marked while the hint shows";
    };
    const std::function<void()> steps[] = {
        [&] { ASSERT_TRUE(ClickOn(L"btn_MouseKey_Click3")); },
        [&] { ASSERT_TRUE(ClickOn(L"ChangeSkin")); },
        [&] { ASSERT_TRUE(ClickOn(L"opt_MouseTab_Adv")); },
        [&] { ASSERT_TRUE(ClickOn(L"ChangeSkin")); },
        [&] { ASSERT_TRUE(ClickOn(L"opt_MouseTab_Key")); },
        [&] { ASSERT_TRUE(ClickOn(L"btn_MouseKey_Click2")); },
        [&] { ASSERT_TRUE(ClickOn(L"ChangeSkin")); },
        [&] { ASSERT_TRUE(ClickOn(L"ChangeSkin")); },
    };
    const char* names[] = {"button 3", "skin", "performance tab", "skin", "key tab", "button 2", "skin", "skin"};
    for (size_t i = 0; i < std::size(steps); ++i) {
        steps[i]();
        Settle();
        agree(names[i]);
        if (Control(L"ver_mousekeysel")->IsOwnVisible()) {
            const int key = wnd->m_mousePage.m_selectedKey;
            const int code = wnd->m_mousePage.m_config.CurrentKeyMap().at(MouseConfig::ButtonName(key)).code;
            EXPECT_EQ(Chosen(L"list_MouseKey_Mouse"), wnd->m_mousePage.m_config.GetFunctionListText(code))
                << names[i];
        }
    }
}

}  // namespace main_window_test
