#pragma once
// The simulated host's answer to a driver outside the process (the
// end-to-end tests, a person trying the program): through a folder it is
// given, it tells what the windows show and what the simulated mouse holds,
// and plugs or unplugs the simulated mouse as a hand would.
//
// The driver writes its lines into FOLDER\request (written whole: made under
// another name, then renamed); the host takes the file, runs the lines in
// order and writes the answer to FOLDER\reply the same way. Lines:
//
//   report              every window of this process, top first, and the
//                       named controls of the skinned ones with their screen
//                       places, then the simulated mouse's state
//   plug wired|receiver, unplug wired|receiver
//                       the mouse appears or goes, and the main window hears
//                       of it as from the system
#include "support/SimulatedMouse.h"

#include <atomic>
#include <string>
#include <thread>

#include <windows.h>

// What the simulated mouse says of itself on each link (the models of the
// shipped device table).
SimulatedMouse::LinkDesc SimulatedLinkDesc(SimulatedMouse::Link link);

class HostProbe {
public:
    // Made on the window thread, which the reports are read on.
    HostProbe(std::wstring folder, SimulatedMouse& mouse);
    ~HostProbe();
    HostProbe(const HostProbe&) = delete;
    HostProbe& operator=(const HostProbe&) = delete;

private:
    void Serve();
    std::string Run(const std::string& line);
    std::string Report();
    std::string ChangePlug(bool plug, const std::string& link);

    static LRESULT CALLBACK OnWindowThreadMessage(int code, WPARAM wParam, LPARAM lParam);

    std::wstring m_folder;
    SimulatedMouse& m_mouse;
    DWORD m_windowThread = 0;
    HHOOK m_hook = nullptr;
    HANDLE m_reportDone = nullptr;
    std::string m_windowsReport;  // filled on the window thread
    std::atomic<bool> m_stop{false};
    std::thread m_server;
};
