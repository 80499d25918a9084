#include "PageWindowFixture.h"

namespace fs = std::filesystem;

fs::path PageWindowTest::BuiltResources()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return fs::path(path).parent_path() / L"res";
}

void PageWindowTest::SetUp()
{
    SimulatedDeviceTest::SetUp();
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    m_root = fs::current_path() / "test_tmp" / (std::string("window_") + info->name());
    fs::remove_all(m_root);
    fs::create_directories(m_root / "MouseA");
    for (const char* sub : {"Config", "Position"})
        fs::copy(BuiltResources() / "MouseSkev" / "MouseA" / sub, m_root / "MouseA" / sub, fs::copy_options::recursive);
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
    if (host) {
        host->Settle();
        ui.reset();
        DestroyWindow(host->GetHWND());
    }
    page.StopKeyRecording();
    SetModalBoxHook(nullptr);
    SimulatedDeviceTest::TearDown();
    std::error_code ignored;
    fs::remove_all(m_root, ignored);
}
