#pragma once
// The main window with a wired mouse, as the pages' tests open it, and a
// macro bound to a button of the mouse.
#include "MainWindowFixture.h"

#include "device/MacroStream.h"
#include "macro/MacroData.h"

namespace main_window_test {

using Link = SimulatedMouse::Link;

constexpr int kKeyA = 4, kKeyB = 5;
constexpr int kPress = 1, kRelease = 2;
constexpr int kDpiButtonPosition = 7;   // K8: the DPI cycle button of the sample mouse
constexpr int kMacroButton = 4;         // "btn_MouseKey_Click4", key slot 4

class PagesTest : public MainWindowTest {
protected:
    CQENMainWnd& OpenWired()
    {
        mouse.Plug(Link::Wired, WiredDesc());
        mouse.SetStatus(0, 80, 0);
        Open();
        EXPECT_TRUE(Page().WaitForApplyIdle(20000));
        return *wnd;
    }
    MousePage& Page() { return wnd->m_mousePage; }
    MouseConfig& Config() { return wnd->m_mousePage.m_config; }
    bool Idle() { return Page().WaitForApplyIdle(20000); }
    // A macro group "Games" with the macro "Combo" (A and B pressed and
    // released), bound to the macro button of the current profile.
    void BindComboMacro()
    {
        MacroPage& macros = wnd->m_macroPage;
        MacroRecord macro;
        macro.guid = L"00000000-0000-0000-0000-00000000AB01";
        macro.name = L"Combo";
        macro.data.macRpt = 1;
        for (const auto& [code, state] :
             {std::pair{kKeyA, kPress}, {kKeyA, kRelease}, {kKeyB, kPress}, {kKeyB, kRelease}}) {
            macro.data.macVal[macro.data.num] = static_cast<uint8_t>(code);
            macro.data.macSta[macro.data.num] = static_cast<uint8_t>(state);
            macro.data.macDly[macro.data.num] = 30;
            ++macro.data.num;
        }
        macro.bindKeysInfo[L"MouseA"].push_back({L"MouseProfile1", L"Forward"});
        macro.bindKeys = 1;
        macros.m_store.m_groups = {MacroGroup(L"00000000-0000-0000-0000-00000000AB00", L"Games", {macro})};
        macros.m_store.RebuildMacroJson();
        macros.BuildGroupTree();
        KeyBinding& binding =
            Config().keyMaps[static_cast<size_t>(Page().m_curProfile)].at(MouseConfig::ButtonName(kMacroButton));
        binding.code = kFirstMacroCode;
        binding.grpGuid = macros.m_store.m_groups[0].guid;
        binding.macGuid = macro.guid;
    }
    // The steps of the macro in the mouse's macro slot of its button.
    int StepsOnTheMouse(int profile)
    {
        const std::vector<uint8_t> slot = mouse.MacroSlot(kMacroButton, profile);
        return DecodeMacroStream(slot.data(), slot.size()).num;
    }
    std::wstring Text(const std::wstring& name)
    {
        CControlUI* c = Control(name.c_str());
        return c ? c->GetText().str() : L"<missing>";
    }
};

}  // namespace main_window_test
