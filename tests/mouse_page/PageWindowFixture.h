#pragma once
// The mouse page in a host window over a scratch copy of the sample device
// folder, with the simulated wired mouse, counted waits and answered boxes.
#include "PageHost.h"

#include "macro/MacroStore.h"
#include "shell/ModalBoxHook.h"
#include "support/ProtocolTestSupport.h"
#include "ui/UITestDriver.h"

#include <filesystem>
#include <memory>
#include <vector>

class PageWindowTest : public SimulatedDeviceTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The folder of the executable's resources ("<bin>\res").
    static std::filesystem::path BuiltResources();
    std::wstring DeviceFolder() const { return (m_root / "MouseA").wstring(); }
    std::wstring SetIniPath() const { return (m_root / "Set.ini").wstring(); }
    // The settings groups the page asked for since the last call (taken from
    // the window's queue, so no run starts for them).
    std::vector<int> TakeAsks();
    KeyBinding& Binding(int button, int profile = 0)
    {
        return page.m_config.keyMaps[static_cast<size_t>(profile)][MouseConfig::ButtonName(button)];
    }
    // Opens the page in the host; `skin` "dark" or "light".
    void OpenPage(const char* skin = "dark");
    // Recorder hooks installed and not removed.
    static int HooksInstalled();
    // Two macro groups of two macros each.
    void FillMacroStore();

    std::vector<ModalBoxRequest> boxes;
    MacroStore store;
    int linkType = 1;
    MousePage page;
    std::unique_ptr<PageHost> host;
    std::unique_ptr<UITestDriver> ui;
    std::filesystem::path m_root;
};
