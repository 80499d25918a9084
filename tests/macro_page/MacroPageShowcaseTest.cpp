// The macro page with the step editor open, shown for a picture of a skin
// (scripts/screenshot-macro); skipped unless MACRO_SHOWCASE_SKIN names one.
#include "MacroPageFixture.h"

#include "macro/MacroData.h"
#include "macro/page/PopMacroSetWnd.h"
#include "macro/page/StepEditRules.h"

#include <cstdlib>

namespace {

// The main window's texts of the page.
struct PageTexts : IQueryControlText {
    LanguageTextList texts;
    LPCTSTR QueryControlText(LPCTSTR id, LPCTSTR) override { return FindLanguageText(texts, id, true); }
};

TEST_F(MacroPageTest, ShowcaseForPictures)
{
    const char* skin = std::getenv("MACRO_SHOWCASE_SKIN");
    if (!skin)
        GTEST_SKIP() << "MACRO_SHOWCASE_SKIN is not set";
    const std::wstring name = skin[0] == 'l' ? L"light" : L"dark";
    // The skin change of the main window: the layout parsed again from the
    // other folder, the page's layout and tree made again.
    const std::wstring folder = (CPaintManagerUI::GetInstancePath() + L"res\\skin\\").GetData() + name;
    CPaintManagerUI::SetResourcePath(folder.c_str());
    for (LPCTSTR file : {L"Common/style.xml", L"tab_mac.xml"}) {
        CDialogBuilder builder;
        ASSERT_TRUE(builder.ReParseFile(file, &host->m_pm));
    }
    PageTexts texts;
    const std::wstring language = (CPaintManagerUI::GetInstancePath() + L"res\\Language\\lan_en.ini").GetData();
    texts.texts = ReadIniSection(L"MacroUI", language);
    CResourceManager::GetInstance()->SetTextQueryInterface(&texts);
    CResourceManager::GetInstance()->ReloadText();
    CPaintManagerUI::ReloadSkin();
    page.m_resPath = folder.c_str();
    page.LoadLayout();

    MacroRecord combo = Macro(L"Quick combo", {{4, 1}, {4, 2}, {241, 1}, {241, 2}, {kStepMove, 5}, {22, 1}, {22, 2}});
    combo.data.extVal[4] = {120, 40};
    combo.data.macDly[1] = 150;
    combo = Bound(Bound(combo, L"Mouse A", L"Forward"), L"Mouse A", L"Back", L"MouseProfile2");
    UseGroups({Group(L"Games", {combo, Macro(L"Reload"), Macro(L"Build & run")}), Group(L"Office", {Macro(L"Copy")}),
               Group(L"Tools")});
    SelectMacro(0, 0);
    page.m_list->SelectItem(4, false, false);
    page.m_store.m_groups[0].macros[0].bindKeysInfo = combo.bindKeysInfo;
    page.OnStepEdited(kStepEdit, {kStepMove, FormatMoveText(5, 120, 40), 5, 20});  // marks the bound macro

    ShowWindow(hostHwnd, SW_SHOWNA);
    SetWindowPos(hostHwnd, HWND_TOP, 0, 0, 990, 630, SWP_SHOWWINDOW);
    auto* editor = new CPopMacroSetWnd();
    editor->m_texts = page.m_popupTexts;
    ASSERT_TRUE(editor->CreateFor(nullptr, {kStepMove, FormatMoveText(5, 120, 40), 5, 20}, &page.m_store, kStepEdit));
    UITestDriver::PumpUntil([] { return false; }, 1000);
    host->m_pm.NeedUpdate();
    for (HWND window : {hostHwnd, editor->GetHWND()})
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    UITestDriver::PumpUntil([] { return false; }, 500);
    // The picture is taken once the window has this title.
    SetWindowTextW(hostHwnd, (L"Macro page " + name).c_str());
    UITestDriver::PumpUntil([] { return false; }, 60000);
    DestroyWindow(editor->GetHWND());
    CResourceManager::GetInstance()->SetTextQueryInterface(nullptr);
}

}  // namespace
