/*
 * Gives each test a scratch device folder and a page wired to fakes, and clears both away
 * afterwards. SetUp copies the resources and replaces the key hook and the message boxes; a test
 * can then alter files or the macro store before OpenPage loads them. TearDown lets pending writes
 * finish before the window is destroyed, and puts the real hook functions back last.
 */
#include "PageWindowFixture.h"

#include "base/WindowMessages.h"

namespace fs = std::filesystem;

fs::path PageWindowTest::BuiltResources()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return fs::path(path).parent_path() / L"res";
}

namespace {

// The recorder's hook as a count: a real system-wide hook would swallow the
// keys of tests that run beside this one.
int g_hooksInstalled = 0;
KeyHookPlatform g_realHooks;

HHOOK FakeInstall()
{
    ++g_hooksInstalled;
    // The handle is made up but never null, since a null HHOOK means a failed install. The first
    // one is 0x4B00 + 1 = 0x4B01.
    return reinterpret_cast<HHOOK>(static_cast<uintptr_t>(0x4B00 + g_hooksInstalled));
}

void FakeRemove(HHOOK)
{
    --g_hooksInstalled;
}

} // namespace

int PageWindowTest::HooksInstalled()
{
    return g_hooksInstalled;
}

void PageWindowTest::SetUp()
{
    SimulatedDeviceTest::SetUp();
    g_realHooks = g_KeyHookPlatform;
    g_KeyHookPlatform = {FakeInstall, FakeRemove};
    g_hooksInstalled = 0;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // A parameterised test's name holds a slash, as in "Name/0", which makes one more folder
    // level; create_directories copes with that.
    m_root = fs::current_path() / "test_tmp" / (std::string("window_") + info->name());
    // Leftovers of an interrupted run would make the copies below fail, as they do not overwrite.
    fs::remove_all(m_root);
    fs::create_directories(m_root / "MouseA");
    for (const char* sub : {"Config", "Position"})
        fs::copy(BuiltResources() / "MouseSkev" / "MouseA" / sub, m_root / "MouseA" / sub, fs::copy_options::recursive);
    fs::copy_file(BuiltResources() / "Set.ini", m_root / "Set.ini");
    SetModalBoxHook([this](const ModalBoxRequest& request) {
        boxes.push_back(request);
        return 1;
    });
    page.m_linkType = &linkType;
    page.m_macroStore = &store;
    page.m_langTexts = {{L"Tip", L"Tip"}, {L"OnlyOneKey", L"One left click must stay"},
                        {L"MessageOK", L"OK"}, {L"MessageCancel", L"Cancel"}, {L"Json Warn", L"Layout missing"}};
}

void PageWindowTest::OpenPage(const char* skin)
{
    host = std::make_unique<PageHost>(page);
    ASSERT_TRUE(host->Open((BuiltResources() / "skin" / skin).wstring(), DeviceFolder()));
    // The page's writes go to the test's own copies, never to the built resources.
    page.m_setIniPath = SetIniPath().c_str();
    page.m_popColorIniPath = DeviceFolder() + L"\\Config\\PopColor.ini";
    ui = std::make_unique<UITestDriver>(host->m_pm);
    ASSERT_TRUE(host->Settle());
}

void PageWindowTest::FillMacroStore()
{
    for (int g = 0; g < 2; ++g) {
        MacroGroup group;
        group.guid = L"GROUP-" + std::to_wstring(g);
        group.name = L"Group " + std::to_wstring(g + 1);
        for (int m = 0; m < 2; ++m) {
            MacroRecord macro;
            macro.guid = group.guid + L"-MACRO-" + std::to_wstring(m);
            macro.name = L"Macro " + std::to_wstring(g + 1) + L"." + std::to_wstring(m + 1);
            group.macros.push_back(macro);
        }
        store.m_groups.push_back(group);
    }
}

void PageWindowTest::TearDown()
{
    // The host is null when a test never opened the page.
    if (host) {
        host->Settle();
        ui.reset();
        DestroyWindow(host->GetHWND());
    }
    // Recording stops while the fakes are still in place, so a made-up handle never reaches the
    // real remove function.
    page.StopKeyRecording();
    EXPECT_EQ(g_hooksInstalled, 0);
    g_KeyHookPlatform = g_realHooks;
    SetModalBoxHook(nullptr);
    SimulatedDeviceTest::TearDown();
    // With an error code the removal does not throw when a file is still held open.
    std::error_code ignored;
    fs::remove_all(m_root, ignored);
}

std::vector<int> PageWindowTest::TakeAsks()
{
    std::vector<int> groups;
    MSG msg;
    // The filter takes only WM_ApplySettings; other messages stay queued. The group is in wParam.
    while (PeekMessageW(&msg, host->GetHWND(), WM_ApplySettings, WM_ApplySettings, PM_REMOVE))
        groups.push_back(static_cast<int>(msg.wParam));
    return groups;
}
