#pragma once
// A small window that hosts the mouse page the way the main window does: the
// page's layout in a real window, its notifications passed to the page, and
// the messages the page and its popup send (WM_ApplySettings,
// WM_PopSetValue, WM_RecordKey) handed back to it. For the page's window
// tests and its screenshots.
#include "mouse/page/MousePage.h"
#include "ui/UIlib.h"

#include <string>

class PageHost : public WindowImplBase {
public:
    explicit PageHost(MousePage& page) : m_page(page) {}

    LPCTSTR WindowClassName() const override { return L"MousePageHost"; }
    CDuiString LayoutFile() override;
    void Notify(TNotifyUI& msg) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

    // Makes the window (hidden unless `show`), starts the page in it, applies
    // the device folder's layouts and loads the device.
    bool Open(const std::wstring& skinFolder, const std::wstring& deviceFolder, bool show = false);
    // Pumps messages until no apply run is under way or waits.
    bool Settle(DWORD boundMs = 20000);

    bool online = true;   // a device is linked

private:
    MousePage& m_page;
};
