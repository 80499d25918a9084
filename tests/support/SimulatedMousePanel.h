#pragma once
// The simulated mouse as its user sees it beside the application: a small
// window of its own with what the mouse holds (refreshed while it changes)
// and a button that pulls the mouse out or plugs it in again, telling the
// application's main window as the system would (WM_DEVICECHANGE with the
// device's interface path).
//
//     SimulatedMousePanel panel(mouse, SimulatedMouse::Link::Wired, desc, [] { return FindMainWindow(); });
//     panel.Start();   // the window, on a thread of its own
#include "support/SimulatedMouse.h"

#include <windows.h>

#include <functional>
#include <string>
#include <thread>

// What the mouse holds, one line per object: the active profile's DPI table,
// colours, report rate, keys and lighting, and the settings of all profiles.
std::wstring DescribeSimulatedMouse(const SimulatedMouse& mouse);

class SimulatedMousePanel {
public:
    using Link = SimulatedMouse::Link;

    // mainWindow names the window told of the plugging (null: nobody).
    SimulatedMousePanel(SimulatedMouse& mouse, Link link, SimulatedMouse::LinkDesc desc,
                        std::function<HWND()> mainWindow);
    ~SimulatedMousePanel();
    SimulatedMousePanel(const SimulatedMousePanel&) = delete;
    SimulatedMousePanel& operator=(const SimulatedMousePanel&) = delete;

    // Shows the window at the screen's top-left corner, on a thread of its own
    // (so the application's window thread gets none of its messages); false
    // when it could not be made.
    bool Start();
    // The same window at a screen place, on the calling thread, whose message
    // loop serves it.
    bool Create(int x = 0, int y = 0);

    HWND Window() const { return m_window; }
    HWND PlugButton() const { return m_plugButton; }
    HWND ContentsBox() const { return m_contents; }

    // What the plug button does: pulls the mouse out when it is in, plugs
    // it in otherwise, and tells the main window.
    void TogglePlug();

private:
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Refresh();
    void TellMainWindow(UINT_PTR event, const std::wstring& path);

    SimulatedMouse& m_mouse;
    Link m_link;
    SimulatedMouse::LinkDesc m_desc;
    std::function<HWND()> m_mainWindow;
    std::thread m_thread;
    DWORD m_loopThread = 0;  // the thread whose loop Start runs for the window
    HWND m_window = nullptr;
    HWND m_plugButton = nullptr;
    HWND m_contents = nullptr;
    std::wstring m_shown;
};
