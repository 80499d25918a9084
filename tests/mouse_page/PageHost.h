#pragma once
// A small window that hosts the mouse page the way the main window does: the
// page's layout in a real window, its notifications passed to the page, and
// the messages the page and its popup send (WM_ApplySettings,
// WM_PopSetValue, WM_RecordKey, WM_popcolor_ok, the more-menu's choice) handed
// back to it. For the page's window tests and its screenshots.
#include "mouse/page/MousePage.h"
#include "ui/UIlib.h"

#include <string>
#include <vector>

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
    // The setting messages and WM_MacroBindingsChanged the page sent or posted, in order.
    std::vector<UINT> settingMessages;
    int bindingsChanged = 0;

private:
    MousePage& m_page;
};
