// The macro tab's messages through the real main window: the step editor's
// answers, the recording hook's Tab, a keyboard layout change during a
// recording, the right-click menu of an empty group tree, and the insert menu.
#include "MainWindowFixture.h"

#include "base/KeyCodeTables.h"
#include "macro/MacroData.h"
#include "macro/MacroPlatform.h"
#include "macro/page/PopMacroSetWnd.h"

namespace main_window_test {
namespace {

using Link = SimulatedMouse::Link;

constexpr int kKeyA = 4;
constexpr int kPress = 1, kRelease = 2;
constexpr LPARAM kTabScanCode = 15;

// The recording hook as a handle only: a real low-level hook would take the
// keys of everything else on the desktop.
class HandleOnlyHooks : public MacroPlatform {
public:
    HHOOK InstallRecordHook() override { return reinterpret_cast<HHOOK>(static_cast<uintptr_t>(0x7A01)); }
    void RemoveHook(HHOOK) override {}
};

// Answers every text id with the same text, so that a reload by the main
// window shows.
struct ForeignTexts : IQueryControlText {
    LPCTSTR QueryControlText(LPCTSTR, LPCTSTR) override { return L"#foreign"; }
};

class MacroTabMessagesTest : public MainWindowTest {
protected:
    void TearDown() override
    {
        if (wnd && wnd->m_macroPage.IsRecording())
            wnd->m_macroPage.ForceStopRecording();
        if (CResourceManager::GetInstance()->GetTextQueryInterface() == &foreign)
            RestoreControlTexts();
        MainWindowTest::TearDown();
    }

    // The main window with a wired mouse, the macro tab shown and the macro
    // "Keys" (A pressed and released) of the group "Games" selected; without
    // groups when `withMacro` is false.
    void OpenOnMacroTab(bool withMacro = true)
    {
        mouse.Plug(Link::Wired, WiredDesc());
        Open(L"", [this](CQENMainWnd& w) { w.m_macroPage.m_store.SetPlatform(&platform); });
        ASSERT_TRUE(wnd->m_mousePage.WaitForApplyIdle(20000));
        MacroPage& macros = wnd->m_macroPage;
        macros.m_store.m_groups.clear();
        if (withMacro) {
            MacroRecord macro;
            macro.guid = L"00000000-0000-0000-0000-00000000CD01";
            macro.name = L"Keys";
            macro.data.macRpt = 1;
            for (const int state : {kPress, kRelease}) {
                macro.data.macVal[macro.data.num] = kKeyA;
                macro.data.macSta[macro.data.num] = static_cast<uint8_t>(state);
                macro.data.macDly[macro.data.num] = 30;
                ++macro.data.num;
            }
            macros.m_store.m_groups = {MacroGroup(L"00000000-0000-0000-0000-00000000CD00", L"Games", {macro})};
        }
        macros.m_store.RebuildMacroJson();
        macros.BuildGroupTree();
        ASSERT_TRUE(driver->Click(L"btn_Mac"));
        ASSERT_TRUE(wnd->m_mousePage.WaitForApplyIdle(20000));
        if (!withMacro)
            return;
        CTreeNodeUI* node = macros.MacroNode(0, 0);
        ASSERT_NE(node, nullptr);
        macros.m_tree->SetItemExpand(true, node->GetParentNode());
        ASSERT_TRUE(driver->SelectItem(L"tre_Macro_GroupDisplay", macros.m_tree->GetItemIndex(node)));
        ASSERT_EQ(macros.m_curMacro, 0);
    }

    // The step editor as the macro page opens it (owned by the main window),
    // but not modal, with the texts asked of a foreign provider meanwhile.
    CPopMacroSetWnd* OpenStepEditor(int row)
    {
        MacroPage& macros = wnd->m_macroPage;
        macros.m_list->SelectItem(row, false, false);
        CResourceManager::GetInstance()->SetTextQueryInterface(&foreign);
        CResourceManager::GetInstance()->ReloadText();
        auto* editor = new CPopMacroSetWnd();
        editor->m_texts = macros.m_popupTexts;
        if (!editor->CreateFor(hwnd, macros.m_store.MacroStepText(row), &macros.m_store, kStepEdit, WS_POPUP))
            return nullptr;
        return editor;
    }

    // Clicks a button of the editor and waits until its window is gone.
    bool ClickAndClose(CPopMacroSetWnd* editor, const wchar_t* button, const wchar_t* delay = nullptr)
    {
        const HWND window = editor->GetHWND();
        {
            UITestDriver ui(editor->m_pm);
            if (delay && !ui.TypeText(L"edit_Motify_Delay", delay))
                return false;
            if (!ui.Click(button))
                return false;
        }
        return UITestDriver::PumpUntil([window] { return !IsWindow(window); }, 5000);
    }

    std::wstring NavText() { return Control(L"btn_Null")->GetText().str(); }
    const MacroData& Current() { return wnd->m_macroPage.m_store.m_current.data; }

    HandleOnlyHooks platform;
    ForeignTexts foreign;
};

// The editor's apply and cancel reach the macro page through the main
// window's router, and the main window takes the control texts back.
TEST_F(MacroTabMessagesTest, StepEditorAnswersReachThePageThroughTheWindow)
{
    OpenOnMacroTab();
    CPopMacroSetWnd* editor = OpenStepEditor(0);
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(NavText(), L"#foreign");
    ASSERT_TRUE(ClickAndClose(editor, L"btn_Motify_Apply", L"250"));
    EXPECT_EQ(Current().macDly[0], 250);
    EXPECT_EQ(wnd->m_macroPage.m_store.m_groups[0].macros[0].data.macDly[0], 250);
    EXPECT_EQ(CResourceManager::GetInstance()->GetTextQueryInterface(), &wnd->m_language);
    EXPECT_EQ(NavText(), L"Mouse");

    editor = OpenStepEditor(1);
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(ClickAndClose(editor, L"btn_Motify_Cancel", L"900"));
    EXPECT_EQ(Current().macDly[1], 30);
    EXPECT_EQ(CResourceManager::GetInstance()->GetTextQueryInterface(), &wnd->m_language);
    EXPECT_EQ(NavText(), L"Mouse");
}

// The recording hook reports Tab with a message of its own: the window
// records it as a key-down of Tab. A keyboard layout change meanwhile
// renames what was recorded so far, with the recording's counters reset.
TEST_F(MacroTabMessagesTest, RecordedTabAndALayoutChangeDuringTheRecording)
{
    OpenOnMacroTab();
    ASSERT_TRUE(driver->Click(L"btn_Macro_Record"));
    ASSERT_TRUE(wnd->m_macroPage.IsRecording());

    ::SendMessageW(hwnd, WM_Recording_KeyUp, 0, kTabScanCode);
    ASSERT_EQ(wnd->m_macroPage.m_store.m_recordIndex, 1);
    EXPECT_EQ(Current().macVal[0], ScanCodeToHidUsage(kTabScanCode));
    EXPECT_EQ(Current().macSta[0], kPress);
    EXPECT_EQ(wnd->m_macroPage.m_list->GetCount(), 1);

    MacroData& data = wnd->m_macroPage.m_store.m_current.data;
    data.num = 5;
    data.numXY = 2;
    data.macRpt = 4;
    ::SendMessageW(hwnd, WM_INPUTLANGCHANGE, 0, 0);
    EXPECT_TRUE(wnd->m_macroPage.IsRecording());
    EXPECT_EQ(data.num, 1);
    EXPECT_EQ(data.numXY, 0);
    EXPECT_EQ(data.macRpt, 1);
    EXPECT_EQ(wnd->m_macroPage.m_list->GetCount(), 1);
}

// A right click on an empty group tree, its edges included, offers the group
// menu without rename, delete and export; elsewhere or on a tree with items,
// nothing opens.
TEST_F(MacroTabMessagesTest, RightClickOnAnEmptyTreeOffersTheGroupMenu)
{
    OpenOnMacroTab(false);
    MacroPage& macros = wnd->m_macroPage;
    ASSERT_EQ(macros.m_tree->GetCount(), 0);
    auto openMenu = [] { return FindWindowW(L"MenuWnd", nullptr); };
    auto closeMenu = [&] {
        while (HWND menu = openMenu())
            DestroyWindow(menu);
        Settle();
    };
    // Where the button goes up: a fraction of the tree's rectangle (1.0 is
    // its last pixel inside), moved by dx and dy pixels.
    struct Case {
        bool withGroup;
        double fx, fy;
        int dx, dy;
        bool opens;
    };
    const Case cases[] = {
        {false, 0.5, 0.5, 0, 0, true},
        {false, 1.0, 1.0, 1, 1, true},   // the right and bottom edges count
        {false, 1.0, 0.5, 2, 0, false},  // one pixel beyond
        {true, 0.5, 0.9, 0, 0, false},   // below the one group's row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.withGroup << " " << c.fx << "," << c.fy << " " << c.dx << "," << c.dy);
        closeMenu();
        macros.m_store.m_groups.clear();
        if (c.withGroup)
            macros.m_store.m_groups = {MacroGroup(L"00000000-0000-0000-0000-00000000CD10", L"Games", {})};
        macros.BuildGroupTree();
        POINT at = UserInput::At(macros.m_tree, c.fx, c.fy);
        at.x += c.dx;
        at.y += c.dy;
        ASSERT_TRUE(harness.Input().Click(at, UserInput::Button::Right));
        Settle();
        const HWND menuWnd = openMenu();
        ASSERT_EQ(menuWnd != nullptr, c.opens);
        if (!menuWnd)
            continue;
        auto* menu = dynamic_cast<CMenuWnd*>(reinterpret_cast<CWindowWnd*>(GetWindowLongPtrW(menuWnd, GWLP_USERDATA)));
        ASSERT_NE(menu, nullptr);
        for (const wchar_t* hidden : {L"group_rename", L"GroupDelete", L"group_export"}) {
            CControlUI* item = menu->GetManager()->FindControl(hidden);
            EXPECT_TRUE(item && !item->IsVisible()) << hidden;
        }
        CControlUI* import = menu->GetManager()->FindControl(L"group_import");
        EXPECT_TRUE(import && import->IsVisible());
    }
    closeMenu();
}

// The insert menu's two places (before, after) speak the user's language and
// have room for their texts, in a left-to-right and a right-to-left language.
TEST_F(MacroTabMessagesTest, InsertMenuPlacesSpeakTheLanguageAndFit)
{
    OpenOnMacroTab();
    for (const wchar_t* code : {L"lan_en", L"lan_de", L"lan_fr", L"lan_ar"}) {
        SCOPED_TRACE(std::string(code, code + wcslen(code)));
        ::SendMessageW(hwnd, WM_ChangeLanguage, reinterpret_cast<WPARAM>(code), 0);
        Settle();
        ASSERT_TRUE(harness.Input().Click(UserInput::At(wnd->m_pm, L"btn_Macro_InsertKey")));
        HWND menuWnd = nullptr;
        ASSERT_TRUE(UITestDriver::PumpUntil([&] { return (menuWnd = FindWindowW(L"MenuWnd", nullptr)) != nullptr; }));
        auto* menu = dynamic_cast<CMenuWnd*>(reinterpret_cast<CWindowWnd*>(GetWindowLongPtrW(menuWnd, GWLP_USERDATA)));
        ASSERT_NE(menu, nullptr);
        CPaintManagerUI& pm = *menu->GetManager();
        RECT client = {};
        GetClientRect(menuWnd, &client);
        const std::wstring file = harness.ResourceFolder() + L"Language\\" + code + L".ini";
        for (const auto& [name, id] : {std::pair{L"opt_InsertBefor", L"Pop_Before"}, {L"opt_InsertAfter", L"Pop_After"}}) {
            auto* option = dynamic_cast<COptionUI*>(pm.FindControl(name));
            ASSERT_NE(option, nullptr);
            wchar_t want[256] = {};
            GetPrivateProfileStringW(L"MacroPopUI", id, L"", want, 256, file.c_str());
            ASSERT_STRNE(want, L"");
            EXPECT_EQ(option->GetText().str(), want);
            // Its text, in its font, within its own room and the menu's.
            HDC dc = CreateCompatibleDC(nullptr);
            HFONT font = pm.GetFont(option->GetFont());
            HGDIOBJ old = SelectObject(dc, font ? font : pm.GetDefaultFontInfo()->hFont);
            RECT need = {0, 0, 9999, 9999};
            DrawTextW(dc, want, -1, &need, DT_CALCRECT | DT_SINGLELINE);
            SelectObject(dc, old);
            DeleteDC(dc);
            const RECT pos = option->GetPos();
            const RECT pad = option->GetTextPadding();
            EXPECT_LE(need.right, pos.right - pos.left - pad.left - pad.right) << name;
            EXPECT_LE(pos.right, client.right) << name;
        }
        DestroyWindow(menuWnd);
        Settle();
    }
}

}  // namespace
}  // namespace main_window_test
