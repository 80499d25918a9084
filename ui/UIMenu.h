#pragma once
// CMenuWnd: popup menus from XML files (root <Menu>, items <MenuElement>
// with name and text, plus ordinary controls such as options).
#include <map>
#include <set>

#include "ui/UIList.h"
#include "ui/UIManager.h"
#include "ui/UIWindow.h"

namespace DuiLib {

/// Message posted to the owner window when an item is chosen: wParam the
/// item name (wide text, inside the record), lParam a MenuCmd the receiver
/// frees with CPaintManagerUI::DeletePtr.
constexpr UINT WM_MENUCLICK = WM_USER + 3;

struct MenuCmd {
    wchar_t szName[256];
    wchar_t szUserData[1024];
    wchar_t szText[1024];
    BOOL bChecked;
};

/// The command of a WM_MENUCLICK's lParam when a menu of this process issued
/// it and nobody took it yet, else null (a message posted by anybody else
/// carries no command). The receiver frees what it takes with
/// CPaintManagerUI::DeletePtr.
MenuCmd* TakeMenuCmd(LPARAM lParam);

enum MenuAlignment {
    eMenuAlignment_Left = 1 << 1,
    eMenuAlignment_Top = 1 << 2,
    eMenuAlignment_Right = 1 << 3,
    eMenuAlignment_Bottom = 1 << 4,
};

/// The item list of a menu.
class CMenuUI : public CListUI {
public:
    CMenuUI();
    LPCTSTR GetClass() const override { return L"MenuUI"; }
    LPVOID GetInterface(LPCTSTR pstrName) override;
};

/// One menu item: a row with a text.
class CMenuElementUI : public CListContainerElementUI {
public:
    CMenuElementUI();
    LPCTSTR GetClass() const override { return L"MenuElementUI"; }
    LPVOID GetInterface(LPCTSTR pstrName) override;
    SIZE EstimateSize(SIZE szAvailable) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintText(HDC hDC) override;
    bool GetChecked() const { return m_bChecked; }
    void SetChecked(bool b) { m_bChecked = b; Invalidate(); }

private:
    bool m_bChecked = false;
};

/// Popup menu window. Init builds it from an XML file at an anchor point
/// (alignment 6 = left|top: the anchor is the top-left corner), clamped
/// to the work area, and shows it. A chosen item posts WM_MENUCLICK to
/// the main manager's window and closes the menu; "click" notifications
/// of controls inside the menu go to the main manager's notifiers. The
/// menu closes when it loses activation and deletes itself; IsAlive tells
/// whether a pointer still names an open menu.
class CMenuWnd : public CWindowWnd, public INotifyUI {
public:
    CMenuWnd();
    ~CMenuWnd() override;

    bool Init(CMenuElementUI* pOwner, LPCTSTR xml, POINT point, CPaintManagerUI* pMainPaintManager,
              std::map<CDuiString, bool>* pMenuCheckInfo = nullptr,
              DWORD dwAlignment = eMenuAlignment_Left | eMenuAlignment_Top);
    /// Sizes and places the window again for the anchor and visible items.
    void ResizeMenu();
    CMenuUI* GetMenuUI() const { return m_pLayout; }
    CPaintManagerUI* GetManager() { return &m_pm; }
    static bool IsAlive(CMenuWnd* pMenu);
    void Notify(TNotifyUI& msg) override;

    POINT m_BasedPoint = {0, 0};
    DWORD m_dwAlignment = eMenuAlignment_Left | eMenuAlignment_Top;
    CPaintManagerUI m_pm;
    CMenuUI* m_pLayout = nullptr;

protected:
    LPCTSTR GetWindowClassName() const override { return L"MenuWnd"; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;

private:
    SIZE MenuSize();
    CPaintManagerUI* m_pMainPm = nullptr;
    CDuiString m_xml;
    bool m_bClosing = false;
};

}  // namespace DuiLib
