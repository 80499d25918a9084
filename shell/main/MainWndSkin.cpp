// The skin change at run time: the other skin folder becomes the resource
// folder, the layouts are applied again, and the DPI notice is made anew.
#include "shell/main/MainWnd.h"

#include "base/IniFile.h"
#include "device/BridgeState.h"
#include "shell/LayoutPaintManager.h"
#include "shell/NavigationRules.h"
#include "shell/Startup.h"
#include "shell/main/ConnectionRules.h"

#include <filesystem>
#include <utility>
#include <vector>

namespace {

// The layouts parsed again from the new skin folder, in this order.
constexpr const wchar_t* kSkinLayouts[] = {
    L"MainWnd.xml",  L"mousekey.xml",     L"PopMouseKeySel.xml", L"popApplyProgress.xml",
    L"tab_mac.xml",  L"listBindkeys.xml", L"mouse_adv.xml",      L"mouse_light.xml",
};

// Controls whose visibility says something about the device or the window's
// state: the layouts' own defaults must not replace it.
constexpr const wchar_t* kStateControls[] = {
    L"in_charge", L"tranWnd", L"tranWnd_setting", L"btn_Mac", L"btn_Null", L"ver_mousepage", L"mainwnd_red_point",
    L"ver_mousehid", L"ver_mousekeysel",
};

// The chosen options of every group (the tabs the user is on among them): the
// layouts' own "selected" would choose their first tabs again.
void CollectChosenOptions(CControlUI* c, std::vector<COptionUI*>& chosen)
{
    if (auto* option = dynamic_cast<COptionUI*>(c); option && *option->GetGroup() && option->IsSelected())
        chosen.push_back(option);
    if (auto* items = static_cast<IContainerUI*>(c->GetInterface(L"IContainer")))
        for (int i = 0; i < items->GetCount(); ++i)
            CollectChosenOptions(items->GetItemAt(i), chosen);
}

// What the status bar, the state controls and the chosen options show, kept
// over the re-parse.
class ShownState {
public:
    explicit ShownState(CPaintManagerUI& pm) : m_pm(pm)
    {
        if (CControlUI* root = pm.GetRoot())
            CollectChosenOptions(root, m_chosen);
        for (const wchar_t* name : kStateControls) {
            if (CControlUI* c = pm.FindControl(name))
                m_visible.emplace_back(name, c->IsOwnVisible());
        }
        auto* bar = dynamic_cast<CProgressUI*>(pm.FindControl(L"battery_progress"));
        CControlUI* colours = pm.FindControl(L"battery_progress2");
        m_level = bar ? bar->GetValue() : 0;
        m_low = bar && colours && bar->GetForeColor() == colours->GetForeColor();
        if (CControlUI* text = pm.FindControl(L"battery_Text"))
            m_text = text->GetText().GetData();
    }
    // Shows it again in the colours of the new skin.
    void Restore()
    {
        for (COptionUI* option : m_chosen)
            option->Selected(true, false);
        for (const auto& [name, visible] : m_visible) {
            if (CControlUI* c = m_pm.FindControl(name))
                c->SetVisible(visible);
        }
        if (auto* bar = dynamic_cast<CProgressUI*>(m_pm.FindControl(L"battery_progress"))) {
            if (CControlUI* colours = m_pm.FindControl(L"battery_progress2"))
                bar->SetForeColor(m_low ? colours->GetForeColor() : colours->GetBkColor());
            bar->SetValue(m_level);
        }
        if (CControlUI* text = m_pm.FindControl(L"battery_Text"))
            text->SetText(m_text.c_str());
    }

private:
    CPaintManagerUI& m_pm;
    std::vector<std::pair<const wchar_t*, bool>> m_visible;
    std::vector<COptionUI*> m_chosen;
    int m_level = 0;
    bool m_low = false;
    std::wstring m_text;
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

    ShownState shown(m_pm);
    for (const wchar_t* layout : kSkinLayouts) {
        CDialogBuilder builder;
        builder.ReParseFile(layout, &m_pm);
    }
    CPaintManagerUI::ReloadSkin();
    ShowConnectionImage();

    RecreateDpiNotice();
    m_homeLayout.m_resFolder = g_ResPath;
    PaintManagerLayoutWindow home(m_pm);
    std::vector<std::wstring> names;
    m_homeLayout.LoadHomeLayout(names, home);
    // After the layouts, the home layout too: their defaults would hide the
    // battery and the masks and show the tabs the link hides.
    shown.Restore();
    PagesSetSkinRoot(g_ResPath);
    m_skinChanged = 1;
    SelectDevice(kWiredRecord, L"ClickDevice");
    PagesReloadSkin(g_ResPath);
    ShowBridgeLimits();
    m_language.ApplyFontName();
}

// What the bridge does not carry is not offered while it is the link: the
// report rate and the macros on buttons (the layouts offer them again).
void CQENMainWnd::ShowBridgeLimits()
{
    if (g_BridgeConnected == 0)
        return;
    ShowReportRateOptions(false);
    MouseSetMacroValuesEnabled(false);
    SetControlVisible(L"ItemValue10_ReportRate", false);
}

void CQENMainWnd::RecreateDpiNotice()
{
    if (m_popPush && ::IsWindow(m_popPush->GetHWND()))
        ::DestroyWindow(m_popPush->GetHWND());  // the notice releases itself
    m_popPush = nullptr;
    PopPush();
}
