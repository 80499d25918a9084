/*
 * Puts the macro page on a real window over a store in a scratch folder, and gives tests short
 * ways to fill the store, select rows and read back what is shown. The page hears the layout's
 * controls through the host's Notify, and the program's messages through HandleCustomMessage,
 * which turns them into named notifications by way of Route. SetUp hands over the store's platform
 * and paths and the page's texts before Init, and makes the driver once the layout exists.
 * Questions to the user end in boxes and requests for the step editor in editorRequests, so a test
 * can go on without a dialog.
 */
#include "MacroPageFixture.h"

#include "macro/MacroData.h"

#include <windows.h>

LRESULT MacroPageHost::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    if (uMsg == WM_MyMenuClick) {
        bHandled = true;
        if (wParam)
            Route(L"MyMenuClick", wParam, 0);
        // The message owns what lParam points to. It is freed after Route has returned, so the
        // page can still read it through wParam, and also when wParam is 0 and nothing was routed.
        CPaintManagerUI::DeletePtr(reinterpret_cast<void*>(lParam));
    } else if (uMsg == WM_macsetclose) {
        bHandled = true;
        Route(L"macsetclose", wParam, lParam);
    } else if (uMsg == WM_macsetcancel) {
        bHandled = true;
        Route(L"macsetcancel", 0, 0);
    } else if (uMsg == WM_MacroToDevice) {
        bHandled = true;
        ++sends;
        m_page.OnSentToDevice(acceptSends);
    }
    return 0;
}

void MacroPageHost::Route(LPCTSTR type, WPARAM wParam, LPARAM lParam)
{
    // The sender is a nameless control on the stack: the page can tell these notifications by
    // sType alone and must not keep pSender.
    CControlUI sender;
    TNotifyUI msg;
    msg.sType = type;
    msg.pSender = &sender;
    msg.wParam = wParam;
    msg.lParam = lParam;
    m_page.Notify(msg);
}

void MacroPageTest::SetUp()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder = std::make_unique<std::filesystem::path>(std::filesystem::current_path() / "test_tmp" /
                                                     (std::string("MacroPage.") + info->name()));
    // Emptied first, so files left by a broken run are not loaded.
    std::filesystem::remove_all(*folder);
    std::filesystem::create_directories(*folder);
    CPaintManagerUI::SetResourcePath((CPaintManagerUI::GetInstancePath() + L"res\\skin\\dark").GetData());
    // answer is read when a box opens, so a test can change it between two clicks.
    SetModalBoxHook([this](const ModalBoxRequest& request) {
        boxes.push_back(request);
        return answer;
    });
    page.m_store.SetPlatform(&platform);
    page.m_store.SetPaths((*folder / L"macroConfig.json").wstring(), (*folder / L"macroConfigReset.json").wstring());
    const std::wstring language = (CPaintManagerUI::GetInstancePath() + L"res\\Language\\lan_en.ini").GetData();
    page.m_langTexts = ReadIniSection(L"Macro", language);
    page.m_popupTexts = ReadIniSection(L"MacroPopUI", language);
    page.m_resPath = (CPaintManagerUI::GetInstancePath() + L"res\\skin\\dark").GetData();
    page.m_openStepEditor = [this](const StepView& step, int mode) { editorRequests.emplace_back(step, mode); };

    host = new MacroPageHost(page);
    hostHwnd = host->Create(nullptr, L"macro page", WS_POPUP, 0, 0, 0, 990, 630);
    ASSERT_NE(hostHwnd, nullptr);
    page.Init(&host->m_pm, hostHwnd);
    // The window is not shown, so the layout is worked out by hand before the driver looks for
    // controls.
    host->m_pm.NeedUpdate();
    host->m_pm.UpdateLayout();
    driver = std::make_unique<UITestDriver>(host->m_pm);
    // Boxes from Init are dropped, so a test counts its own from zero.
    boxes.clear();
}

void MacroPageTest::TearDown()
{
    driver.reset();
    if (IsWindow(hostHwnd))
        DestroyWindow(hostHwnd);
    // The hook holds this fixture, which is gone after the test.
    SetModalBoxHook(nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(*folder, ignored);
}

void MacroPageTest::UseGroups(std::initializer_list<MacroGroup> groups)
{
    // Memory first, then the JSON built from it, then the file, then the tree. No tree row is
    // selected afterwards, although m_curGroup is 0.
    page.m_store.m_groups.assign(groups.begin(), groups.end());
    page.m_store.RebuildMacroJson();
    page.m_store.SaveMacroConfig();
    page.BuildGroupTree();
    page.m_curGroup = 0;
    page.m_curMacro = -1;
    host->m_pm.UpdateLayout();
}

void MacroPageTest::SelectRow(int row)
{
    ASSERT_TRUE(ui().SelectItem(L"tre_Macro_GroupDisplay", row)) << row;
}

void MacroPageTest::SelectMacro(int g, int m)
{
    CTreeNodeUI* node = page.MacroNode(g, m);
    ASSERT_NE(node, nullptr);
    // The group is opened before its macro's row is selected.
    page.m_tree->SetItemExpand(true, node->GetParentNode());
    SelectRow(page.m_tree->GetItemIndex(node));
    ASSERT_EQ(page.m_curGroup, g);
    ASSERT_EQ(page.m_curMacro, m);
}

void MacroPageTest::MenuClick(const std::wstring& item)
{
    CControlUI sender;
    sender.SetName(L"MouseDevice");
    TNotifyUI msg;
    msg.sType = L"MyMenuClick";
    msg.pSender = &sender;
    msg.wParam = reinterpret_cast<WPARAM>(item.c_str());
    page.Notify(msg);
    ui().Pump();  // the rename field opens on a queued notification
}

std::vector<std::wstring> MacroPageTest::TreeRows() const
{
    std::vector<std::wstring> rows;
    for (int i = 0; i < page.m_tree->GetCount(); ++i) {
        auto* node = dynamic_cast<CTreeNodeUI*>(page.m_tree->GetItemAt(i));
        rows.push_back((node->GetTag() == kMacroNodeTag ? L"  " : L"") + std::wstring(node->GetItemText().GetData()));
    }
    return rows;
}

std::vector<std::wstring> MacroPageTest::GroupNames() const
{
    std::vector<std::wstring> names;
    for (const MacroGroup& group : page.m_store.m_groups)
        names.push_back(group.name);
    return names;
}

std::vector<std::wstring> MacroPageTest::MacroNames(int g) const
{
    std::vector<std::wstring> names;
    for (const MacroRecord& macro : page.m_store.m_groups[static_cast<size_t>(g)].macros)
        names.push_back(macro.name);
    return names;
}

std::wstring MacroPageTest::RowText(int row, LPCTSTR part) const
{
    auto* container = dynamic_cast<CContainerUI*>(page.m_list->GetItemAt(row));
    CControlUI* c = container ? container->FindSubControl(part) : nullptr;
    return c ? c->GetText().GetData() : L"<none>";
}

bool MacroPageTest::MarkerShown(int g, int m) const
{
    CTreeNodeUI* node = page.MacroNode(g, m);
    CControlUI* marker = node ? node->FindSubControl(L"ToSave") : nullptr;
    return marker && marker->IsOwnVisible();
}

MacroGroup Group(const std::wstring& name, std::initializer_list<MacroRecord> macros)
{
    // The number runs on through the whole process, so no two groups share a GUID.
    static int serial = 0;
    return MacroGroup(L"00000000-0000-0000-0000-G" + std::to_wstring(++serial), name, std::vector<MacroRecord>(macros));
}

MacroRecord Macro(const std::wstring& name, std::initializer_list<std::pair<int, int>> keySteps)
{
    static int serial = 0;
    MacroRecord record;
    record.guid = L"00000000-0000-0000-0000-M" + std::to_wstring(++serial);
    record.name = name;
    record.data.macRpt = 1;
    for (const auto& [code, state] : keySteps) {
        // num is the index of the step being written and grows last. {{4, 1}, {kStepMove, 3}} ends
        // with num 2 and numXY 1; a move's distances in extVal are left to the caller.
        record.data.macVal[record.data.num] = static_cast<uint8_t>(code);
        record.data.macSta[record.data.num] = static_cast<uint8_t>(state);
        record.data.macDly[record.data.num] = 20;
        if (code == kStepMove)
            ++record.data.numXY;
        ++record.data.num;
    }
    return record;
}

MacroRecord Bound(MacroRecord macro, const std::wstring& device, const std::wstring& key, const std::wstring& config)
{
    macro.bindKeysInfo[device].push_back({config, key});
    // Counts devices, not buttons: two buttons of one mouse give 1.
    macro.bindKeys = static_cast<int32_t>(macro.bindKeysInfo.size());
    return macro;
}
