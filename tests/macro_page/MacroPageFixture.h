#pragma once
// The macro page on a window of its own that routes notifications and the
// program's messages to it as the main window does, over a store in a
// scratch folder with a scripted platform; modal boxes are answered by the
// fixture and recorded.
#include "macro/MacroJson.h"
#include "macro/MacroPlatform.h"
#include "macro/page/MacroPage.h"

#include "base/WindowMessages.h"
#include "shell/LanguageTexts.h"
#include "shell/ModalBoxHook.h"

#include "ui/UITestDriver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

// The system as the store sees it: no dialogs, a counting hook, a clock the
// test moves, GUIDs in order.
class PagePlatform : public MacroPlatform {
public:
    bool ChooseExportFile(HWND, MacroFileChoice&) override { return false; }
    bool ChooseImportFile(HWND, MacroFileChoice&) override { return false; }
    void ShowNotice(HWND, const std::wstring&, const std::wstring& text) override { notices.push_back(text); }
    void ShowError(HWND, const std::wstring&, const std::wstring& text, const std::wstring&) override
    {
        notices.push_back(text);
    }
    bool CreateGuid(GUID& out) override
    {
        out = {};
        out.Data1 = ++guids;
        return true;
    }
    uint32_t TimeOfDayMs() override { return now; }
    HHOOK InstallRecordHook() override
    {
        if (hookFails)
            return nullptr;
        ++hooks;
        return reinterpret_cast<HHOOK>(0x5678);
    }
    void RemoveHook(HHOOK) override { --hooks; }

    std::vector<std::wstring> notices;
    unsigned long guids = 0;
    uint32_t now = 1000;
    int hooks = 0;
    bool hookFails = false;  // the keyboard cannot be watched
};

// Stands in for the main window: a window whose layout holds the macro tab.
class MacroPageHost : public WindowImplBase {
public:
    explicit MacroPageHost(MacroPage& page) : m_page(page) {}
    LPCTSTR WindowClassName() const override { return L"MacroPageTestHost"; }
    CDuiString LayoutFile() override
    {
        return L"<Window size=\"990,630\"><Include source=\"Common/style.xml\"/>"
               L"<VerticalLayout name=\"root\"><Include source=\"tab_mac.xml\"/></VerticalLayout></Window>";
    }
    void Notify(TNotifyUI& msg) override { m_page.Notify(msg); }
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

    int sends = 0;          // WM_MacroToDevice received
    bool acceptSends = true;

private:
    void Route(LPCTSTR type, WPARAM wParam, LPARAM lParam);
    MacroPage& m_page;
};

class MacroPageTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Puts groups into the store (and its file) and builds the tree again.
    void UseGroups(std::initializer_list<MacroGroup> groups);
    // Selects a tree row as the user does.
    void SelectRow(int row);
    void SelectMacro(int g, int m);
    // A menu item as the main window passes it on.
    void MenuClick(const std::wstring& item);
    void Click(LPCTSTR name) { ASSERT_TRUE(ui().Click(name)) << name; }
    // The name of each tree row, indented by two spaces for macros.
    std::vector<std::wstring> TreeRows() const;
    std::vector<std::wstring> GroupNames() const;
    std::vector<std::wstring> MacroNames(int g) const;
    int Rows() const { return page.m_list ? page.m_list->GetCount() : 0; }
    std::wstring RowText(int row, LPCTSTR part) const;
    bool MarkerShown(int g, int m) const;
    std::wstring Text(LPCTSTR name) const { return page.m_pm->FindControl(name)->GetText().GetData(); }
    bool Shown(LPCTSTR name) const { return page.m_pm->FindControl(name)->IsVisible(); }
    UITestDriver& ui() { return *driver; }

    std::unique_ptr<std::filesystem::path> folder;
    PagePlatform platform;
    MacroPage page;
    MacroPageHost* host = nullptr;
    HWND hostHwnd = nullptr;
    std::unique_ptr<UITestDriver> driver;
    std::vector<ModalBoxRequest> boxes;
    int answer = 1;
    std::vector<std::pair<StepView, int>> editorRequests;
};

MacroGroup Group(const std::wstring& name, std::initializer_list<MacroRecord> macros = {});
MacroRecord Macro(const std::wstring& name, std::initializer_list<std::pair<int, int>> keySteps = {});
// Binds a macro to a button of a device.
MacroRecord Bound(MacroRecord macro, const std::wstring& device, const std::wstring& key,
                  const std::wstring& config = L"MouseProfile1");
