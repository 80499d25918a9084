/*
 * Builds a popup menu window from XML, sizes it to its items and reports the chosen one to the
 * main window. Init stores its arguments and creates the window; WM_CREATE then builds the
 * controls, and ResizeMenu measures, places and shows them. An item click reaches Notify, which
 * posts a heap-allocated MenuCmd and closes the menu. Two process-wide sets back this up: one
 * holds commands posted but not yet taken, the other the menu objects that still exist. The window
 * deletes itself after its last message, so a kept pointer must go through IsAlive first.
 */
#include "ui/UIMenu.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "ui/UIDlgBuilder.h"
#include "ui/UIManager.h"
#include "ui/UIRender.h"

namespace DuiLib {

namespace {

// Commands posted by the menus and not taken yet.
class MenuCmdRegistry {
public:
    void Add(MenuCmd* cmd) {
        std::lock_guard<std::mutex> hold(m_lock);
        m_issued.insert(cmd);
    }
    // Looks the pointer up by value and never reads through it, so an arbitrary number just gives
    // null. Erasing under the lock means a command can be taken once; a second call for it also
    // gives null.
    MenuCmd* Take(MenuCmd* cmd) {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_issued.erase(cmd) ? cmd : nullptr;
    }

private:
    std::mutex m_lock;
    std::set<MenuCmd*> m_issued;
};

MenuCmdRegistry& IssuedMenuCmds() {
    // Created on first use, and the language makes that initialisation thread-safe.
    static MenuCmdRegistry registry;
    return registry;
}

}  // namespace

MenuCmd* TakeMenuCmd(LPARAM lParam) { return IssuedMenuCmds().Take(reinterpret_cast<MenuCmd*>(lParam)); }

using namespace ui_parse;

namespace {

// Has no lock, unlike the command registry, so menus must be created, checked and destroyed on one
// thread.
std::set<CMenuWnd*>& LiveMenus() {
    static std::set<CMenuWnd*> menus;
    return menus;
}

void RegisterMenuClasses() {
    // The initialiser of a static runs once, so later menus do not register the classes again.
    static bool done = [] {
        CDialogBuilder::RegisterControl(L"Menu", [] { return new CMenuUI; });
        CDialogBuilder::RegisterControl(L"MenuElement", [] { return new CMenuElementUI; });
        return true;
    }();
    (void)done;
}

}  // namespace

CMenuUI::CMenuUI() {
    m_ListInfo.dwSelectedBkColor = 0;
    SetBkColor(0xFFFFFFFF);
    SetBorderColor(0xFF808080);
    SetBorderSize(1);
    SetInset({2, 2, 2, 2});
}

LPVOID CMenuUI::GetInterface(LPCTSTR pstrName) {
    if (NameIs(pstrName, L"Menu")) return static_cast<CMenuUI*>(this);
    return CListUI::GetInterface(pstrName);
}

// The same height that MenuSize falls back on for items reporting none.
CMenuElementUI::CMenuElementUI() { m_cxyFixed.cy = 28; }

LPVOID CMenuElementUI::GetInterface(LPCTSTR pstrName) {
    if (NameIs(pstrName, L"MenuElement")) return static_cast<CMenuElementUI*>(this);
    return CListContainerElementUI::GetInterface(pstrName);
}

SIZE CMenuElementUI::EstimateSize(SIZE szAvailable) {
    SIZE sz = CListContainerElementUI::EstimateSize(szAvailable);
    // Without a fixed width the text decides: 24 for the column PaintText leaves at the left, and
    // another 24 of room at the right.
    if (m_cxyFixed.cx == 0) {
        int font = m_pOwner ? m_pOwner->GetListInfo()->nFont : -1;
        SIZE text = CRenderEngine::GetTextSize(nullptr, m_pManager, GetText(), font, DT_SINGLELINE);
        sz.cx = text.cx + 48;
    }
    return sz;
}

void CMenuElementUI::SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) {
    if (NameIs(pstrName, L"checked")) SetChecked(ParseBool(pstrValue));
    else CListContainerElementUI::SetAttribute(pstrName, pstrValue);
}

void CMenuElementUI::PaintText(HDC hDC) {
    if (!m_pOwner) return;
    TListInfoUI* info = m_pOwner->GetListInfo();
    RECT rc = m_rcItem;
    rc.left += 24;
    // Disabled is tested first, so a disabled item under the mouse does not get the hot colour.
    DWORD color = !IsEnabled() ? info->dwDisabledTextColor
                : (m_uButtonState & UISTATE_HOT) ? info->dwHotTextColor : info->dwTextColor;
    CRenderEngine::DrawText(hDC, m_pManager, rc, GetText(), color, info->nFont, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (m_bChecked) {
        // A 6 by 6 square inside the left 24 pixel column, centred vertically: for an item from 0
        // to 28 it spans 11 to 17.
        RECT mark = {m_rcItem.left + 8, (m_rcItem.top + m_rcItem.bottom) / 2 - 3, m_rcItem.left + 14,
                     (m_rcItem.top + m_rcItem.bottom) / 2 + 3};
        // Forces full alpha, so the mark shows even when the text colour carries none.
        CRenderEngine::DrawColor(hDC, mark, color | 0xFF000000);
    }
}

// ------------------------------------------------------------------ window

CMenuWnd::CMenuWnd() {
    // Must happen before WM_CREATE, where the builder needs these classes to create the XML's
    // controls.
    RegisterMenuClasses();
    LiveMenus().insert(this);
}

CMenuWnd::~CMenuWnd() { LiveMenus().erase(this); }

// The set is searched before the pointer is dereferenced, so a pointer to a deleted menu is only
// compared, never read.
bool CMenuWnd::IsAlive(CMenuWnd* pMenu) { return pMenu && LiveMenus().count(pMenu) > 0 && ::IsWindow(pMenu->m_hWnd); }

bool CMenuWnd::Init(CMenuElementUI*, LPCTSTR xml, POINT point, CPaintManagerUI* pMainPaintManager,
                    std::map<CDuiString, bool>* pMenuCheckInfo, DWORD dwAlignment) {
    // These members are set before Create because WM_CREATE arrives inside that call and reads
    // m_xml and m_pMainPm.
    m_pMainPm = pMainPaintManager;
    m_BasedPoint = point;
    m_dwAlignment = dwAlignment;
    m_xml = xml;
    HWND owner = m_pMainPm ? m_pMainPm->GetPaintWindow() : nullptr;
    // The 1 by 1 size is a placeholder; ResizeMenu sets the real bounds and shows the window.
    if (!Create(owner, L"", WS_POPUP, WS_EX_TOOLWINDOW | WS_EX_TOPMOST, point.x, point.y, 1, 1)) return false;
    if (pMenuCheckInfo) {
        // Names that match no control, or a control that is not a menu element, are skipped.
        for (auto& [name, checked] : *pMenuCheckInfo)
            if (auto* e = dynamic_cast<CMenuElementUI*>(m_pm.FindControl(name))) e->SetChecked(checked);
    }
    ResizeMenu();
    return true;
}

// Width is the widest visible item and height the sum of them, each with its padding. The height
// always comes from the items, even when the layout gives a size.
SIZE CMenuWnd::MenuSize() {
    SIZE init = m_pm.GetInitSize();
    if (!m_pLayout) return init;
    RECT inset = m_pLayout->GetInset();
    int cx = 0, cy = 0;
    for (int i = 0; i < m_pLayout->GetCount(); ++i) {
        CControlUI* item = m_pLayout->GetItemAt(i);
        if (!item->IsOwnVisible()) continue;
        SIZE sz = item->EstimateSize({9999, 9999});
        RECT pad = item->GetPadding();
        cx = std::max<int>(cx, sz.cx + pad.left + pad.right);
        cy += (sz.cy > 0 ? sz.cy : 28) + pad.top + pad.bottom;
    }
    cy += m_pLayout->GetChildPadding() * std::max<int>(0, m_pLayout->GetCount() - 1);
    // Tests the layout's attribute, not the init size, which this branch overwrites; so the width
    // follows the items again on each call. A widest item of 90 with insets of 2 and 2 makes 94,
    // raised to 120.
    if (m_pm.GetWindowAttribute(L"size").IsEmpty()) {
        // Without a size in the layout the items decide it.
        m_pm.SetInitSize(std::max<int>(cx + inset.left + inset.right, 120), cy);
    }
    SIZE result = {std::max<LONG>(m_pm.GetInitSize().cx, 1), cy + inset.top + inset.bottom};
    return result;
}

void CMenuWnd::ResizeMenu() {
    if (!::IsWindow(m_hWnd)) return;
    SIZE size = MenuSize();
    int x = m_BasedPoint.x, y = m_BasedPoint.y;
    // The anchor becomes the right edge: x = 500 with a width of 200 starts the menu at 300.
    if (m_dwAlignment & eMenuAlignment_Right) x -= size.cx;
    if (m_dwAlignment & eMenuAlignment_Bottom) y -= size.cy;
    MONITORINFO mi = {sizeof(mi)};
    ::GetMonitorInfoW(::MonitorFromPoint(m_BasedPoint, MONITOR_DEFAULTTONEAREST), &mi);
    RECT work = mi.rcWork;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires; a menu wider than the work area starts at its left edge. With a right edge of 1920
    // and a width of 200, x = 1900 becomes 1720.
    x = std::clamp<int>(x, work.left, std::max<int>(work.left, work.right - size.cx));
    y = std::clamp<int>(y, work.top, std::max<int>(work.top, work.bottom - size.cy));
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, x, y, size.cx, size.cy, SWP_SHOWWINDOW);
    ::SetForegroundWindow(m_hWnd);
    m_pm.NeedUpdate();
    m_pm.UpdateLayout();
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CMenuWnd::Notify(TNotifyUI& msg) {
    if (msg.sType != L"itemclick" || m_bClosing) return;
    auto* element = dynamic_cast<CMenuElementUI*>(msg.pSender);
    if (!element) return;
    HWND target = m_pMainPm ? m_pMainPm->GetPaintWindow() : nullptr;
    if (target) {
        // The braces zero the record, so the copies below, each one character short of its array,
        // stay terminated.
        auto* cmd = new MenuCmd{};
        // Registered before posting, since a receiver on another thread could handle the message
        // at once.
        IssuedMenuCmds().Add(cmd);
        wcsncpy(cmd->szName, element->GetName(), 255);
        wcsncpy(cmd->szUserData, element->GetUserData(), 1023);
        wcsncpy(cmd->szText, element->GetText(), 1023);
        cmd->bChecked = element->GetChecked();
        // wParam points into the record, so both parameters share its lifetime. If posting fails
        // nobody will receive it, and it is taken back and freed here.
        if (!::PostMessageW(target, WM_MENUCLICK, reinterpret_cast<WPARAM>(cmd->szName), reinterpret_cast<LPARAM>(cmd)))
            CPaintManagerUI::DeletePtr(TakeMenuCmd(reinterpret_cast<LPARAM>(cmd)));
    }
    m_bClosing = true;
    Close();
}

LRESULT CMenuWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    switch (uMsg) {
    case WM_CREATE: {
        m_pm.Init(m_hWnd);
        CDialogBuilder builder;
        CControlUI* root = builder.Create(m_xml, nullptr, nullptr, &m_pm);
        // Returning -1 makes window creation fail, and Init then returns false.
        if (!root) return -1;
        m_pLayout = dynamic_cast<CMenuUI*>(root);
        // The menu may sit inside another root control. If none is found m_pLayout stays null and
        // MenuSize uses the init size.
        if (!m_pLayout) m_pLayout = dynamic_cast<CMenuUI*>(m_pm.FindSubControlByClass(root, L"MenuUI"));
        m_pm.AttachDialog(root);
        m_pm.AddNotifier(this);
        if (m_pMainPm) m_pm.SetForwardManager(m_pMainPm, {L"click"});
        return 0;
    }
    case WM_ACTIVATE:
        // Closing deactivates the window too; the flag keeps that second message from calling
        // Close again.
        if (LOWORD(wParam) == WA_INACTIVE && !m_bClosing) {
            m_bClosing = true;
            Close();
        }
        break;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) {
            m_bClosing = true;
            Close();
            return 0;
        }
        break;
    default:
        break;
    }
    LRESULT lRes = 0;
    if (m_pm.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
    return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
}

// Menus must therefore be allocated with new, and nothing may touch the object after this.
void CMenuWnd::OnFinalMessage(HWND) { delete this; }

}  // namespace DuiLib
