// The Bluetooth bridge process: started with the window, and the
// registration that tells it which product names to look for.
#include "shell/main/MainWnd.h"

#include "device/BridgeLink.h"
#include "device/BridgeState.h"
#include "shell/BridgeProcess.h"
#include "shell/ShellEnv.h"

#include <thread>

namespace {

constexpr const wchar_t* kBridgeUnavailable = L"蓝牙不可用";

}  // namespace

// Listing the system's processes takes a while on some systems: the window
// goes on being made meanwhile.
void CQENMainWnd::StartBridgeProcess()
{
    m_bridgeStart = std::async(std::launch::async, [path = BridgeProgramPath(Env().ProgramFolder())] {
        KillBridgeProcesses(path);
        const bool com = SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
        const StartedProcess bridge = StartBridgeProgram(path);
        if (com)
            ::CoUninitialize();
        return bridge;
    });
}

void CQENMainWnd::AdoptBridgeProcess()
{
    if (!m_bridgeStart.valid())
        return;
    const StartedProcess bridge = m_bridgeStart.get();
    if (!bridge)
        return;  // the program runs without Bluetooth devices
    m_bridgeProcess = bridge.handle;  // kept so that its id cannot pass to another process
    SetTrustedBridgeProcess(bridge.id);
}

void CQENMainWnd::StartBridgeRegistration()
{
    if (m_bleLibRegistered == 0) {
        CloseHeldBox(false);
        HoldBox([this] { ShowBridgeUnavailableBox(); });
        return;
    }
    if (g_BridgeConnected)
        return;
    const std::string names =
        m_findDev.devices.empty() ? std::string() : BridgeDeviceNamesText(m_findDev.devices[0].DevName);
    m_bridgeRegStarted = 1;
    std::thread([names] { RegisterBridgeDeviceNames(names); }).detach();
}

// Confirming this box ends the program.
void CQENMainWnd::ShowBridgeUnavailableBox()
{
    auto* box = new CMsgWnd();
    box->m_quitOnConfirm = 1;
    box->m_layout = 0;
    box->WatchFromOwner(&m_msgWnd);
    m_msgWnd = box;
    if (!box->Create(m_hWnd, L"msgwnd", WS_POPUP | WS_CLIPCHILDREN, WS_EX_TOOLWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                     CW_USEDEFAULT, CW_USEDEFAULT)) {
        m_msgWnd = nullptr;
        return;
    }
    box->SetTitle(MouseText(L"Tip").c_str());
    box->SetMessage(kBridgeUnavailable);
    box->ShowWindow(true, true);
}
