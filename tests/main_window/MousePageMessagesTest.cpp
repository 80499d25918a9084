// The main window's messages of the mouse page's colour picker and of the
// macro bindings the page rebuilt.
#include "MainWindowFixture.h"

#include "device/DeviceCommands.h"

#include <fstream>
#include <sstream>

using namespace main_window_test;

namespace {

std::string FileText(const std::wstring& path)
{
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class MousePageMessagesTest : public MainWindowTest {
protected:
    void OpenWired()
    {
        mouse.Plug(SimulatedMouse::Link::Wired, WiredDesc());
        mouse.SetStatus(0, 80, 0);
        Open();
        ASSERT_TRUE(wnd->m_mousePage.WaitForApplyIdle(20000));
    }
};

} // namespace

TEST_F(MousePageMessagesTest, TheChosenColourReachesThePageAndTheMouse)
{
    OpenWired();
    MousePage& page = wnd->m_mousePage;
    const int p = page.m_curProfile;
    const uint32_t before = page.m_config.adv[p].slots[0].colour;
    page.m_colourTarget = L"btn_MouseAdv_Color0";
    ::SendMessageW(hwnd, WM_popcolor_ok, 0, 0xFF00FF80);   // not a result of the picker
    EXPECT_EQ(page.m_config.adv[p].slots[0].colour, before);
    ::SendMessageW(hwnd, WM_popcolor_ok, 1, 0xFF00FF80);
    EXPECT_EQ(page.m_config.adv[p].slots[0].colour, 0xFF00FF80u);
    // green, red, blue of stage 0 on the mouse
    EXPECT_TRUE(UITestDriver::PumpUntil([&] {
        const auto wire = mouse.Object(kCmdDpiColours, 0);
        return wire.size() >= 3 && wire[0] == 0xFF && wire[1] == 0x00 && wire[2] == 0x80;
    }));
    EXPECT_TRUE(page.WaitForApplyIdle(20000));
}

TEST_F(MousePageMessagesTest, RebuiltBindingsAreSavedToTheMacroFile)
{
    OpenWired();
    MousePage& page = wnd->m_mousePage;
    MacroStore& store = wnd->m_macroPage.m_store;
    MacroRecord macro;
    macro.guid = L"00000000-0000-0000-0000-00000000CD01";
    macro.name = L"Burst";
    store.m_groups = {MacroGroup(L"00000000-0000-0000-0000-00000000CD00", L"Games", {macro})};
    store.RebuildMacroJson();
    KeyBinding& binding = page.m_config.keyMaps[static_cast<size_t>(page.m_curProfile)].at(MouseConfig::ButtonName(3));
    binding.code = kFirstMacroCode;
    binding.grpGuid = store.m_groups[0].guid;
    binding.macGuid = macro.guid;
    const std::wstring file = store.BackupPath().substr(0, store.BackupPath().size() - 4);

    page.SaveConfigAndMacros();   // posts WM_MacroBindingsChanged
    EXPECT_EQ(store.m_groups[0].macros[0].bindKeys, 1);
    // The macro's name is kept as code units; its counter as a number.
    EXPECT_TRUE(UITestDriver::PumpUntil([&] { return FileText(file).find("\"BindKeys\": 1") != std::string::npos; }))
        << FileText(file).substr(0, 600);
}
