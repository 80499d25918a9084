// The skin change at run time: the other skin folder becomes the resource
// folder, the layouts are applied again, and the DPI notice is made anew.
#include "shell/main/MainWnd.h"

#include "base/IniFile.h"
#include "shell/LayoutPaintManager.h"
#include "shell/NavigationRules.h"
#include "shell/Startup.h"
#include "shell/main/ConnectionRules.h"

#include <filesystem>

namespace {

// The layouts parsed again from the new skin folder, in this order.
constexpr const wchar_t* kSkinLayouts[] = {
    L"MainWnd.xml",  L"mousekey.xml",     L"PopMouseKeySel.xml", L"popApplyProgress.xml",
    L"tab_mac.xml",  L"listBindkeys.xml", L"mouse_adv.xml",      L"mouse_light.xml",
};

bool FolderHoldsMainLayout(const std::wstring& folder)
{
    std::error_code ec;
    return std::filesystem::is_regular_file(
        std::filesystem::path(CPaintManagerUI::GetInstancePath().GetData()) / folder / L"MainWnd.xml", ec);
}

}  // namespace

void CQENMainWnd::OnChangeSkinClick()
{
    // A folder without the main layout would leave this run and the next start
    // without a window: the change is refused and nothing is written.
    const std::optional<std::wstring> next =
        SkinChangeTarget(g_ResPath, m_preResPath1, m_preResPath2, FolderHoldsMainLayout);
    if (!next)
        return;
    g_ResPath = L"./" + *next;
    CPaintManagerUI::SetResourcePath((CPaintManagerUI::GetInstancePath().GetData() + *next).c_str());
    IniFile(m_featureIniPath).WriteText(L"Config", L"ResPath", *next);

    for (const wchar_t* layout : kSkinLayouts) {
        CDialogBuilder builder;
        builder.ReParseFile(layout, &m_pm);
    }
    CPaintManagerUI::ReloadSkin();
    // After the layouts: their own images would hide the connection's.
    ShowConnectionImage();

    RecreateDpiNotice();
    m_homeLayout.m_resFolder = g_ResPath;
    PaintManagerLayoutWindow home(m_pm);
    std::vector<std::wstring> names;
    m_homeLayout.LoadHomeLayout(names, home);
    PagesSetSkinRoot(g_ResPath);
    m_skinChanged = 1;
    SelectDevice(kWiredRecord, L"ClickDevice");
    PagesReloadSkin(g_ResPath);
    m_language.ApplyFontName();
}

void CQENMainWnd::RecreateDpiNotice()
{
    if (m_popPush && ::IsWindow(m_popPush->GetHWND()))
        ::DestroyWindow(m_popPush->GetHWND());  // the notice releases itself
    m_popPush = CPopPush::CreateNotice();
}
