#pragma once
// A borderless tool window over the main window that hides itself as soon as
// the mouse moves over it. The mouse page makes it, hidden, when the page
// starts, and hides it again whenever a button of the button page is clicked.
#include "ui/UIlib.h"

class CPopTipWnd : public WindowImplBase {
public:
    LPCTSTR WindowClassName() const override { return L"PopTipWnd"; }
    CDuiString LayoutFile() override { return L"poptip.xml"; }
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
    void Notify(TNotifyUI&) override {}

    // Makes the window over `parent`, hidden; null when it cannot be made.
    static CPopTipWnd* CreateHidden(HWND parent);
};
