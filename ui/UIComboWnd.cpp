// The drop-down window of CComboUI: a popup below the box that shows the
// combo's visible items; choosing one selects it and closes the list.
#include <algorithm>

#include "ui/UICombo.h"
#include "ui/UIManager.h"
#include "ui/UIWindow.h"

namespace DuiLib {

class CComboWnd : public CWindowWnd, public INotifyUI {
public:
    explicit CComboWnd(CComboUI* owner) : m_owner(owner) {}

    bool Open() {
        CPaintManagerUI* ownerPm = m_owner->GetManager();
        RECT rc = m_owner->GetPos();
        int height = 0;
        for (int i = 0; i < m_owner->GetCount(); ++i) {
            CControlUI* item = m_owner->GetItemAt(i);
            if (!item->IsOwnVisible()) continue;
            height += item->EstimateSize({rc.right - rc.left, 0}).cy;
        }
        SIZE box = m_owner->GetDropBoxSize();
        int limit = box.cy > 0 ? box.cy : 150;
        height = std::max(1, std::min(height + 2, limit));
        int width = box.cx > 0 ? box.cx : rc.right - rc.left;
        POINT pt = {rc.left, rc.bottom};
        ::ClientToScreen(ownerPm->GetPaintWindow(), &pt);
        MONITORINFO mi = {sizeof(mi)};
        ::GetMonitorInfoW(::MonitorFromPoint(pt, MONITOR_DEFAULTTONEAREST), &mi);
        if (pt.y + height > mi.rcWork.bottom) {
            // No room below: open above the box.
            POINT top = {rc.left, rc.top};
            ::ClientToScreen(ownerPm->GetPaintWindow(), &top);
            pt.y = top.y - height;
        }
        return Create(ownerPm->GetPaintWindow(), nullptr, WS_POPUP | WS_BORDER, WS_EX_TOOLWINDOW, pt.x, pt.y, width,
                      height) != nullptr;
    }

    void Notify(TNotifyUI& msg) override {
        if (msg.sType == L"itemclick") PostMessage(WM_CLOSE);
    }

protected:
    LPCTSTR GetWindowClassName() const override { return L"ComboWnd"; }

    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
        if (uMsg == WM_CREATE) {
            m_pm.Init(m_hWnd);
            m_layout = new CVerticalLayoutUI;
            m_layout->SetAutoDestroy(false);
            m_layout->EnableScrollBar(true, false);
            m_layout->SetBkColor(0xFFFFFFFF);
            m_layout->SetInset({1, 1, 1, 1});
            for (int i = 0; i < m_owner->GetCount(); ++i) {
                CControlUI* item = m_owner->GetItemAt(i);
                if (item->IsOwnVisible()) m_layout->Add(item);
            }
            m_pm.AttachDialog(m_layout);
            m_pm.AddNotifier(this);
            ::ShowWindow(m_hWnd, SW_SHOWNOACTIVATE);
            ::SetCapture(m_hWnd);
            return 0;
        }
        if (uMsg == WM_LBUTTONDOWN || uMsg == WM_RBUTTONDOWN) {
            // A press outside the list closes it.
            POINT pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            RECT rc;
            ::GetClientRect(m_hWnd, &rc);
            if (!PtInRect(&rc, pt)) {
                PostMessage(WM_CLOSE);
                return 0;
            }
        }
        if (uMsg == WM_LBUTTONUP) {
            // The list's own manager lets the capture go on a release; the
            // list keeps it (a release is no press outside: the release of
            // the press that opened the list comes here too).
            LRESULT lRes = 0;
            m_releasing = true;
            m_pm.MessageHandler(uMsg, wParam, lParam, lRes);
            m_releasing = false;
            if (::IsWindow(m_hWnd) && ::GetCapture() != m_hWnd) ::SetCapture(m_hWnd);
            return 0;
        }
        if (uMsg == WM_KEYDOWN && wParam == VK_ESCAPE) {
            PostMessage(WM_CLOSE);
            return 0;
        }
        if (uMsg == WM_CAPTURECHANGED && !m_releasing && reinterpret_cast<HWND>(lParam) != m_hWnd) {
            PostMessage(WM_CLOSE);
        }
        if (uMsg == WM_MOUSEWHEEL) {
            POINT pt;
            ::GetCursorPos(&pt);
            lParam = MAKELPARAM(pt.x, pt.y);
        }
        LRESULT lRes = 0;
        if (m_pm.MessageHandler(uMsg, wParam, lParam, lRes)) return lRes;
        return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
    }

    void OnFinalMessage(HWND) override {
        // The items go back to the combo's manager.
        m_pm.RemoveNotifier(this);
        if (m_layout) m_layout->RemoveAll();
        for (int i = 0; i < m_owner->GetCount(); ++i)
            m_owner->GetItemAt(i)->SetManager(m_owner->GetManager(), m_owner, false);
        m_owner->m_pWindow = nullptr;
        m_owner->Invalidate();
        delete this;
    }

private:
    CComboUI* m_owner;
    CPaintManagerUI m_pm;
    CVerticalLayoutUI* m_layout = nullptr;
    bool m_releasing = false;
};

void CComboUI::OpenDropList() {
    if (m_pWindow || !m_pManager || !m_pManager->GetPaintWindow()) return;
    m_pWindow = new CComboWnd(this);
    if (!m_pWindow->Open()) {
        delete m_pWindow;
        m_pWindow = nullptr;
    }
}

void CComboUI::CloseDropList() {
    if (m_pWindow && ::IsWindow(m_pWindow->GetHWND())) ::DestroyWindow(m_pWindow->GetHWND());
    m_pWindow = nullptr;
}

}  // namespace DuiLib
