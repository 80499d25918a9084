// The drop-down window of CComboUI: a popup below the box that shows the
// combo's visible items; choosing one selects it and closes the list.
//
// The list opens at the current item, which it highlights. While it is open
// the keys and the wheel that reach the owner window are the list's (the
// owner keeps the keyboard focus, as with the system's combo boxes): the
// arrows, Home and End move the highlight, Enter takes the highlighted item,
// Escape closes the list with the value unchanged, the wheel scrolls it.
#include <algorithm>
#include <cstdlib>

#include "ui/UICombo.h"
#include "ui/UIManager.h"
#include "ui/UIWindow.h"

namespace DuiLib {

namespace {

constexpr DWORD kDropStyle = WS_POPUP | WS_BORDER;
constexpr DWORD kDropExStyle = WS_EX_TOOLWINDOW;
constexpr RECT kDropInset = {1, 1, 1, 1};

IListItemUI* ItemOf(CControlUI* c) { return c ? static_cast<IListItemUI*>(c->GetInterface(L"ListItem")) : nullptr; }

// The window height whose client area holds `content` with the list's inset.
int WindowHeightFor(int content) {
    RECT rc = {0, 0, 100, content + kDropInset.top + kDropInset.bottom};
    ::AdjustWindowRectEx(&rc, kDropStyle, FALSE, kDropExStyle);
    return rc.bottom - rc.top;
}

}  // namespace

class CComboWnd : public CWindowWnd, public INotifyUI, public IMessageFilterUI {
public:
    explicit CComboWnd(CComboUI* owner) : m_owner(owner), m_ownerPm(owner->GetManager()) {}

    bool Open() {
        RECT rc = m_owner->GetPos();
        int content = 0, itemHeight = 0;
        for (int i = 0; i < m_owner->GetCount(); ++i) {
            CControlUI* item = m_owner->GetItemAt(i);
            if (!item->IsOwnVisible()) continue;
            const int cy = item->EstimateSize({rc.right - rc.left, 0}).cy;
            content += cy;
            if (itemHeight == 0) itemHeight = cy;
        }
        SIZE box = m_owner->GetDropBoxSize();
        int limit = box.cy > 0 ? box.cy : 150;
        int height = std::max(1, std::min(WindowHeightFor(content), limit));
        int width = box.cx > 0 ? box.cx : rc.right - rc.left;
        POINT pt = {rc.left, rc.bottom};
        ::ClientToScreen(m_ownerPm->GetPaintWindow(), &pt);
        MONITORINFO mi = {sizeof(mi)};
        ::GetMonitorInfoW(::MonitorFromPoint(pt, MONITOR_DEFAULTTONEAREST), &mi);
        if (pt.y + height > mi.rcWork.bottom) {
            // No room below: open above the box.
            POINT top = {rc.left, rc.top};
            ::ClientToScreen(m_ownerPm->GetPaintWindow(), &top);
            pt.y = top.y - height;
        }
        m_itemHeight = itemHeight;
        if (!Create(m_ownerPm->GetPaintWindow(), nullptr, kDropStyle, kDropExStyle, pt.x, pt.y, width, height))
            return false;
        m_ownerPm->AddPreMessageFilter(this, true);
        ShowAtCurrentItem();
        return true;
    }

    void Notify(TNotifyUI& msg) override {
        if (msg.sType == L"itemclick") PostMessage(WM_CLOSE);
    }

    // Keys and the wheel of the owner window while the list is open.
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override {
        bHandled = false;
        if (uMsg == WM_MOUSEWHEEL) {
            Scroll(wParam);
            bHandled = true;
        } else if (uMsg == WM_KEYDOWN) {
            bHandled = OnKey(wParam);
        } else if (uMsg == WM_SYSKEYDOWN && (wParam == VK_UP || wParam == VK_DOWN)) {
            Dismiss(true);  // Alt+arrow closes an open list, taking the highlighted item
            bHandled = true;
        }
        return 0;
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
            m_layout->SetInset(kDropInset);
            if (m_itemHeight > 0) m_layout->SetScrollStepSize(m_itemHeight);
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
        if (uMsg == WM_KEYDOWN && OnKey(wParam)) return 0;
        if (uMsg == WM_CAPTURECHANGED && !m_releasing && reinterpret_cast<HWND>(lParam) != m_hWnd) {
            PostMessage(WM_CLOSE);
        }
        if (uMsg == WM_MOUSEWHEEL) {
            Scroll(wParam);
            return 0;
        }
        LRESULT lRes = 0;
        const bool handled = m_pm.MessageHandler(uMsg, wParam, lParam, lRes);
        if (uMsg == WM_MOUSEMOVE || uMsg == WM_MOUSELEAVE) FollowPointer();
        if (handled) return lRes;
        return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
    }

    void OnFinalMessage(HWND) override {
        // The items go back to the combo's manager.
        m_ownerPm->RemovePreMessageFilter(this);
        m_pm.RemoveNotifier(this);
        if (m_layout) m_layout->RemoveAll();
        for (int i = 0; i < m_owner->GetCount(); ++i)
            m_owner->GetItemAt(i)->SetManager(m_owner->GetManager(), m_owner, false);
        m_owner->m_pWindow = nullptr;
        m_owner->Invalidate();
        delete this;
    }

private:
    // The keys of an open list; false for keys it leaves to the window.
    bool OnKey(WPARAM key) {
        switch (key) {
        case VK_ESCAPE: Dismiss(false); return true;
        case VK_RETURN:
        case VK_F4: Dismiss(true); return true;
        case VK_TAB: Dismiss(true); return false;  // the focus moves on as well
        case VK_UP: Highlight(m_owner->FindSelectable(m_hot - 1, false)); return true;
        case VK_DOWN: Highlight(m_owner->FindSelectable(m_hot + 1, true)); return true;
        case VK_HOME: Highlight(m_owner->FindSelectable(0, true)); return true;
        case VK_END: Highlight(m_owner->FindSelectable(m_owner->GetCount() - 1, false)); return true;
        default: return false;
        }
    }

    // Closes the list, first selecting the highlighted item when `take`.
    // The window (and this object) is gone on return.
    void Dismiss(bool take) {
        CComboUI* owner = m_owner;
        const int hot = m_hot;
        HWND hwnd = m_hWnd;
        auto alive = owner->GetAliveToken();
        if (take && hot >= 0) owner->SelectItem(hot, false);
        if (*alive && ::IsWindow(hwnd)) ::DestroyWindow(hwnd);
    }

    // An item a notch (at least one step for a turn of less).
    void Scroll(WPARAM wParam) {
        const int delta = static_cast<short>(HIWORD(wParam));
        const int notches = std::max(1, std::abs(delta) / WHEEL_DELTA);
        for (int i = 0; i < notches; ++i) delta > 0 ? m_layout->LineUp() : m_layout->LineDown();
        FollowPointer();
    }

    void ShowAtCurrentItem() {
        m_pm.UpdateLayout();
        m_hot = m_owner->GetCurSel();
        if (CControlUI* item = m_owner->GetItemAt(m_hot)) {
            // The current item at the top, as far as the list scrolls.
            SIZE pos = m_layout->GetScrollPos();
            pos.cy += item->GetPos().top - m_layout->GetClientPos().top;
            m_layout->SetScrollPos(pos);
        }
        Highlight(m_hot);
    }

    // The item under the pointer becomes the highlighted one; the pointer
    // leaving the list leaves the highlight where it was.
    void FollowPointer() {
        if (!::IsWindow(m_hWnd)) return;
        POINT pt;
        ::GetCursorPos(&pt);
        ::ScreenToClient(m_hWnd, &pt);
        CControlUI* under = m_pm.FindControl(pt);
        IListItemUI* item = ItemOf(under);
        Highlight(item && under->IsEnabled() ? item->GetIndex() : m_hot, false);
    }

    void Highlight(int index, bool scroll = true) {
        if (index < 0) return;
        m_hot = index;
        for (int i = 0; i < m_owner->GetCount(); ++i)
            if (IListItemUI* item = ItemOf(m_owner->GetItemAt(i))) item->SetHot(i == index);
        if (scroll) ScrollIntoView(m_owner->GetItemAt(index));
    }

    void ScrollIntoView(CControlUI* item) {
        if (!item || !m_layout) return;
        m_pm.UpdateLayout();
        RECT client = m_layout->GetClientPos();
        RECT pos = item->GetPos();
        SIZE scroll = m_layout->GetScrollPos();
        if (pos.top < client.top) scroll.cy -= client.top - pos.top;
        else if (pos.bottom > client.bottom) scroll.cy += pos.bottom - client.bottom;
        else return;
        m_layout->SetScrollPos(scroll);
    }

    CComboUI* m_owner;
    CPaintManagerUI* m_ownerPm;
    CPaintManagerUI m_pm;
    CVerticalLayoutUI* m_layout = nullptr;
    int m_itemHeight = 0;
    int m_hot = -1;  // the highlighted item (index among the combo's items)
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
