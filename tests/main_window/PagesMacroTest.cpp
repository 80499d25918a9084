// The main window with its two pages and the simulated mouse: changed and
// recorded macros on their way to the device, and the bindings panel.
#include "PagesFixture.h"

#include "device/DeviceCommands.h"
#include "device/DeviceKeyEncoding.h"
#include "device/DeviceSettings.h"
#include "device/MacroStream.h"
#include "macro/MacroData.h"
#include "mouse/page/PageDecisions.h"

namespace main_window_test {
namespace {

// A changed bound macro goes to the mouse with its button as a keys-only run;
// the page's mark of unsent changes clears only when the run was taken.
TEST_F(PagesTest, ChangedBoundMacroGoesToTheMouse)
{
    OpenWired();
    MacroPage& macros = wnd->m_macroPage;
    BindComboMacro();
    const int p = Page().m_curProfile;
    // The last step is deleted on the page.
    macros.m_store.m_groups[0].macros[0].data.num = 3;
    macros.m_bindingsDirty = 1;

    // No device: the change stays marked and nothing is written.
    mouse.ClearLog();
    wnd->m_deviceOnline = 0;
    ::SendMessageW(hwnd, WM_MacroToDevice, 0, 0);
    EXPECT_EQ(macros.m_bindingsDirty, 1);
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(mouse.SetReports().empty());

    // With the device: sent as a keys-only run; the profile gets a new id.
    wnd->m_deviceOnline = 1;
    const uint16_t oldId = Config().profileSyncIds[p];
    ::SendMessageW(hwnd, WM_MacroToDevice, 0, 0);
    EXPECT_EQ(macros.m_bindingsDirty, 0);
    EXPECT_EQ(wnd->m_applyProgressMode, 1);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(Page().m_keysOnly, 0);
    EXPECT_NE(Config().profileSyncIds[p], oldId);
    EXPECT_EQ(mouse.SyncId(p), Config().profileSyncIds[p]);
    EXPECT_EQ(mouse.KeyEncoding(0, kMacroButton, p)[2], kMacroButton);
    EXPECT_EQ(StepsOnTheMouse(p), 3);
}

// The same road as the user takes it on the macro tab: a step deleted from the
// bound macro marks it; a click on its marker sends it.
TEST_F(PagesTest, MacroTabSendsAnEditedBoundMacroFromItsMarker)
{
    OpenWired();
    MacroPage& macros = wnd->m_macroPage;
    BindComboMacro();
    const int p = Page().m_curProfile;
    ASSERT_TRUE(driver->Click(L"btn_Mac"));
    ASSERT_TRUE(Idle());
    CTreeNodeUI* node = macros.MacroNode(0, 0);
    ASSERT_NE(node, nullptr);
    macros.m_tree->SetItemExpand(true, node->GetParentNode());
    ASSERT_TRUE(driver->SelectItem(L"tre_Macro_GroupDisplay", macros.m_tree->GetItemIndex(node)));
    ASSERT_EQ(macros.m_curMacro, 0);
    macros.m_list->SelectItem(3, false, false);
    ASSERT_TRUE(driver->Click(L"btn_Macro_Delete"));
    CControlUI* marker = node->FindSubControl(L"ToSave");
    ASSERT_NE(marker, nullptr);
    EXPECT_TRUE(marker->IsVisible());
    EXPECT_EQ(macros.m_bindingsDirty, 1);

    wnd->m_pm.SendNotify(marker, L"click");
    EXPECT_FALSE(marker->IsVisible());
    EXPECT_EQ(macros.m_bindingsDirty, 0);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(StepsOnTheMouse(p), 3);
    EXPECT_EQ(mouse.SyncId(p), Config().profileSyncIds[p]);
}

// A repeat count typed on the macro tab, then a click on the mouse tab: the
// count of a macro on a button reaches the mouse and the same click opens the
// mouse tab; a macro on no button asks nothing of the mouse.
TEST_F(PagesTest, ARepeatCountThenTheMouseTabTakesOneClick)
{
    OpenWired();
    MacroPage& macros = wnd->m_macroPage;
    UserInput& user = harness.Input();
    auto tabShown = [this](const wchar_t* tab) {
        auto* option = dynamic_cast<COptionUI*>(Control(tab));
        return option && option->IsSelected();
    };
    for (const bool bound : {true, false}) {
        SCOPED_TRACE(bound ? "bound" : "unbound");
        BindComboMacro();
        const int p = Page().m_curProfile;
        if (!bound) {
            KeyBinding& binding = Config().keyMaps[static_cast<size_t>(p)].at(MouseConfig::ButtonName(kMacroButton));
            binding.code = binding.defaultCode;
            binding.grpGuid.clear();
            binding.macGuid.clear();
        }
        ASSERT_TRUE(user.Click(UserInput::At(wnd->m_pm, L"btn_Mac")));
        ASSERT_TRUE(Idle());
        CTreeNodeUI* node = macros.MacroNode(0, 0);
        ASSERT_NE(node, nullptr);
        macros.m_tree->SetItemExpand(true, node->GetParentNode());
        Settle();
        ASSERT_TRUE(user.Click(UserInput::At(node)));
        ASSERT_EQ(macros.m_curMacro, 0);
        ASSERT_TRUE(user.Click(UserInput::At(wnd->m_pm, L"Edit_Macro_Time")));
        ASSERT_TRUE(user.Type(L"7"));
        const std::wstring typed = Text(L"Edit_Macro_Time");
        const int count = _wtoi(typed.c_str());
        ASSERT_GT(count, 1) << "typed " << std::string(typed.begin(), typed.end());

        mouse.ClearLog();
        ASSERT_TRUE(user.Click(UserInput::At(wnd->m_pm, L"btn_Null")));
        EXPECT_TRUE(tabShown(L"btn_Null")) << "one click opens the mouse tab";
        EXPECT_TRUE(Visible(L"ver_mousepage"));
        ASSERT_TRUE(Idle());
        EXPECT_FALSE(Visible(L"tranWnd"));
        EXPECT_EQ(macros.m_store.m_groups[0].macros[0].data.macRpt, count);
        EXPECT_EQ(macros.m_bindingsDirty, 0);
        if (bound) {
            const std::vector<uint8_t> slot = mouse.MacroSlot(kMacroButton, p);
            EXPECT_EQ(DecodeMacroStream(slot.data(), slot.size()).macRpt, count) << "the count is on the mouse";
        } else {
            EXPECT_TRUE(mouse.SetReports().empty()) << "nothing to write";
        }
    }
}

// A keyboard key recorded in the assignment panel: the hook's message, the
// panel's answer and the apply request all pass the main window.
// The bindings panel names the profile and the bound button in the user's
// language (the macro file keeps its own names), and follows a language
// change.
TEST_F(PagesTest, BindingsPanelSpeaksTheLanguage)
{
    SetSetting(L"Set", L"Language", L"4");  // German
    OpenWired();
    MacroPage& macros = wnd->m_macroPage;
    BindComboMacro();
    ASSERT_TRUE(harness.Input().Click(UserInput::At(wnd->m_pm, L"btn_Mac")));
    ASSERT_TRUE(Idle());
    CTreeNodeUI* node = macros.MacroNode(0, 0);
    ASSERT_NE(node, nullptr);
    macros.m_tree->SetItemExpand(true, node->GetParentNode());
    Settle();
    ASSERT_TRUE(harness.Input().Click(UserInput::At(node)));
    ASSERT_EQ(macros.m_curMacro, 0);
    const std::vector<BindKeyEntry>& stored = macros.m_store.m_groups[0].macros[0].bindKeysInfo.begin()->second;
    ASSERT_EQ(stored.size(), 1u);
    ASSERT_EQ(stored[0].config, L"MouseProfile1");
    ASSERT_EQ(stored[0].keyName, L"Forward");
    EXPECT_EQ(Text(L"DeviceConfig"), L"Profil 1");
    EXPECT_EQ(Text(L"DeviceKey"), L"Vorw\u00e4rts");

    ::SendMessageW(hwnd, WM_ChangeLanguage, reinterpret_cast<WPARAM>(L"lan_en"), 0);
    EXPECT_EQ(Text(L"DeviceConfig"), L"Profile 1");
    EXPECT_EQ(Text(L"DeviceKey"), L"Go Forward");  // as the button's function is named
    EXPECT_EQ(stored[0].config, L"MouseProfile1");  // the file's names stay
}

TEST_F(PagesTest, ARecordedKeyReachesTheMouse)
{
    CountedHooks hooks;
    OpenWired();
    const int p = Page().m_curProfile;
    ASSERT_TRUE(driver->Click(L"btn_MouseKey_Click3"));
    ASSERT_TRUE(driver->Click(L"opt_KBSet_Macro"));
    ASSERT_TRUE(driver->Select(L"SetRecordKey"));
    EXPECT_EQ(g_hooks, 1);
    ::SendMessageW(hwnd, WM_RecordKey, 0x1E, 0);  // A, as the hook sends it
    ASSERT_TRUE(driver->Click(L"BtnRecordConfirm"));
    EXPECT_EQ(g_hooks, 0);
    const KeyBinding& binding = Config().keyMaps[static_cast<size_t>(p)].at(L"btn_MouseKey_Click3");
    EXPECT_EQ(binding.code, 256 + kKeyA);
    ASSERT_TRUE(UITestDriver::PumpUntil([&] { return mouse.KeyEncoding(0, 3, p)[1] == kKeyA; }));
    EXPECT_TRUE(Idle());
    EXPECT_EQ(mouse.KeyEncoding(0, 3, p)[0], kKeyClassKeyboard);
    EXPECT_EQ(Text(L"btn_MouseKey_Click3"), binding.text);
}

}  // namespace
}  // namespace main_window_test
