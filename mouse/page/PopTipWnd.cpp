#include "mouse/page/PopTipWnd.h"

LRESULT CPopTipWnd::HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled)
{
    if (uMsg == WM_MOUSEMOVE)
        ShowWindow(false, true);
    bHandled = false;
    return 0;
}

CPopTipWnd* CPopTipWnd::CreateHidden(HWND parent)
{
    auto* tip = new CPopTipWnd;
    // Made hidden rather than shown and hidden at once: a window that was
    // never on screen has no surface, and nothing shows this one.
    if (!tip->Create(parent, L"", WS_POPUP, WS_EX_TOOLWINDOW, 0, 0, 800, 572, nullptr)) {
        delete tip;
        return nullptr;
    }
    return tip;
}
