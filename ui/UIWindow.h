#pragma once
// CWindowWnd: a Win32 window owned by a C++ object; modal loops.
#include "ui/UIBase.h"

namespace DuiLib {

/// Window base. The name given to Create becomes the window title.
/// OnFinalMessage runs after the window is gone; the object may delete
/// itself there (nothing touches it afterwards).
class CWindowWnd {
public:
    CWindowWnd() = default;
    virtual ~CWindowWnd() = default;
    CWindowWnd(const CWindowWnd&) = delete;
    CWindowWnd& operator=(const CWindowWnd&) = delete;

    HWND GetHWND() const { return m_hWnd; }
    operator HWND() const { return m_hWnd; }

    bool RegisterWindowClass();
    HWND Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, const RECT rc, HMENU hMenu = nullptr);
    HWND Create(HWND hwndParent, LPCTSTR pstrName, DWORD dwStyle, DWORD dwExStyle, int x = CW_USEDEFAULT,
                int y = CW_USEDEFAULT, int cx = CW_USEDEFAULT, int cy = CW_USEDEFAULT, HMENU hMenu = nullptr);

    void ShowWindow(bool bShow = true, bool bTakeFocus = true);
    /// Shows the window and runs a message loop until it is closed or
    /// destroyed; returns the code given to Close (0 when destroyed from
    /// outside). The owner is disabled meanwhile and enabled again after.
    /// A WM_QUIT seen by the loop ends it and is posted again.
    UINT ShowModal();
    /// Posts WM_CLOSE with the code.
    void Close(UINT nRet = IDOK);
    /// Centres on the owner, or on the work area without one.
    void CenterWindow();
    void ResizeClient(int cx = -1, int cy = -1);

    LRESULT SendMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);
    LRESULT PostMessage(UINT uMsg, WPARAM wParam = 0, LPARAM lParam = 0);

protected:
    virtual LPCTSTR GetWindowClassName() const = 0;
    virtual UINT GetClassStyle() const { return 0; }
    /// An icon resource of the instance that the window class carries, so
    /// that the title bar and task bar show it from the window's creation on
    /// (0: none). Cheaper than SetIcon after the creation, which makes the
    /// window system convert the icons a second time.
    virtual UINT GetClassIconResource() const { return 0; }
    virtual LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam);
    virtual void OnFinalMessage(HWND hWnd) {}

    static LRESULT CALLBACK __WndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    HWND m_hWnd = nullptr;
    UINT* m_pModalResult = nullptr;  // where a running modal loop wants the close code
};

}  // namespace DuiLib
