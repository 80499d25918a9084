#pragma once
// WindowImplBase: a skinned window built from a layout file; CNotifyPump.
#include <functional>

#include "ui/UIDlgBuilder.h"
#include "ui/UIManager.h"
#include "ui/UIWindow.h"

namespace DuiLib {

/// Dispatches notifications by type to registered handlers, and to other
/// pumps by virtual window name.
class CNotifyPump {
public:
    virtual ~CNotifyPump() = default;
    void SetHandler(LPCTSTR type, std::function<void(TNotifyUI&)> handler);
    bool AddVirtualWnd(LPCTSTR name, CNotifyPump* pObject);
    bool RemoveVirtualWnd(LPCTSTR name);
    /// True when a handler took the notification.
    bool NotifyPump(TNotifyUI& msg);

private:
    std::map<std::wstring, std::function<void(TNotifyUI&)>> m_handlers;
    std::map<std::wstring, CNotifyPump*> m_virtualWnds;
};

/// Skinned window. On creation it builds LayoutFile() (this object is the
/// builder callback), attaches it, registers itself as notifier, applies
/// the layout's size and calls OnCreated; "windowinit" follows (posted).
/// Every message reaches HandleCustomMessage first; when that sets
/// bHandled its result is returned, else the base handling, the paint
/// manager and DefWindowProc follow. The non-client area is removed.
class WindowImplBase : public CWindowWnd, public CNotifyPump, public INotifyUI, public IMessageFilterUI,
                       public IDialogBuilderCallback {
public:
    WindowImplBase();
    ~WindowImplBase() override;

    virtual LPCTSTR WindowClassName() const = 0;
    /// Layout file, relative to the resource path.
    virtual CDuiString LayoutFile() = 0;
    /// After the layout is attached.
    virtual void OnCreated() {}
    virtual void OnClick(TNotifyUI& msg) {}
    virtual LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
    /// Caption (over static controls) and size box hit tests.
    virtual LRESULT OnNcHitTest(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
    virtual LRESULT OnSysCommand(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
    virtual LPCTSTR QueryControlText(LPCTSTR lpstrId, LPCTSTR lpstrType) { return nullptr; }
    /// Escape pressed in the window or one of its edit fields, before any
    /// control sees it (an open drop-down list takes it first): true when
    /// the window took it, as a dialog cancelling itself does. By default
    /// the key goes on to the window and its focused control.
    virtual bool OnEscapeKey() { return false; }

    /// "click" goes to OnClick; other types to the handlers of CNotifyPump.
    void Notify(TNotifyUI& msg) override;
    CControlUI* CreateControl(LPCTSTR pstrClass) override { return nullptr; }
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

    /// True for controls that do not react to the mouse (labels, layouts).
    static bool IsInStaticControl(CControlUI* pControl);

    CPaintManagerUI m_pm;

protected:
    LPCTSTR GetWindowClassName() const override { return WindowClassName(); }
    UINT GetClassStyle() const override { return CS_DBLCLKS; }
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    void OnFinalMessage(HWND hWnd) override;

    virtual LRESULT OnCreate(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
    virtual LRESULT OnGetMinMaxInfo(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
    virtual LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled);
};

}  // namespace DuiLib
