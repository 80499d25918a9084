// The active device: discovery, the choice between the wired and the
// receiver record, device arrival and removal, the input readers and the
// status read.
#include "shell/main/MainWnd.h"

#include "base/Trace.h"
#include "base/WindowMessages.h"
#include "device/BridgeState.h"
#include "device/DeviceStatusRead.h"
#include "device/HidTransport.h"
#include "shell/ShellEnv.h"
#include "shell/Startup.h"
#include "shell/main/ConnectionRules.h"

#include <dbt.h>

namespace {

constexpr DWORD kDeviceChangeSettleMs = 1000;  // the system finishes a change meanwhile

}  // namespace

bool CQENMainWnd::RecordOpen(int index) const
{
    // A table with fewer records counts the missing ones as not open.
    return index >= 0 && static_cast<size_t>(index) < m_findDev.devices.size() &&
           std::atomic_ref<int32_t>(const_cast<int32_t&>(m_findDev.devices[static_cast<size_t>(index)].connected)).load() != 0;
}

int CQENMainWnd::RecordType(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_findDev.devices.size()
               ? m_findDev.devices[static_cast<size_t>(index)].DevType
               : 0;
}

void CQENMainWnd::InitDeviceDiscovery()
{
    std::optional<std::vector<DeviceRecord>> opened =
        m_deviceTableRead.valid() ? m_deviceTableRead.get() : FindDev::ReadAndOpenDeviceTable(Env().ProgramFolder());
    if (opened)
        m_findDev.devices = std::move(*opened);
    // Without a table the records held are probed; after a change the
    // worker's look may be out of date.
    if (!opened || m_devicesChangedEarly)
        m_findDev.ProbeAgain();
    m_devicesAdopted = true;
}

void CQENMainWnd::WatchDeviceChanges()
{
    HidD_GetHidGuid(&m_findDev.hidInterfaceGuid);
    DEV_BROADCAST_DEVICEINTERFACE_W filter = {};
    filter.dbcc_size = sizeof filter;
    filter.dbcc_devicetype = DBT_DEVTYP_DEVICEINTERFACE;
    filter.dbcc_classguid = m_findDev.hidInterfaceGuid;
    RegisterDeviceNotificationW(m_hWnd, &filter, DEVICE_NOTIFY_WINDOW_HANDLE);
}

void CQENMainWnd::SelectActiveDevice(bool quiet)
{
    const ActiveDeviceChoice c =
        ChooseActiveDevice(RecordOpen(kWiredRecord), RecordOpen(kReceiverRecord), m_linkType, m_curDevIndex);
    m_deviceOnline = c.online ? 1 : 0;
    m_curDevIndex = c.devIndex;
    if (c.usbLinkState)
        g_UsbLinkState = *c.usbLinkState;
    if (c.takeWriteHandle)
        g_DeviceWriteHandle = m_findDev.devices[static_cast<size_t>(c.devIndex)].writeHandle;
    m_linkType = c.linkType;
    if (!quiet)
        ::SendMessageW(m_hWnd, WM_RefreshDeviceStatus, c.changed ? 1 : 0, 1);
}

void CQENMainWnd::SelectDevice(int index, const CDuiString& kind)
{
    if (RecordType(index) != 1)
        return;  // only mice have pages
    const DeviceRecord& record = m_findDev.devices[static_cast<size_t>(index)];
    OnDeviceClick(kind, record.DevFolder.c_str(), record.UITextName.c_str());
}

void CQENMainWnd::OnDeviceClick(const CDuiString& kind, const CDuiString& folder, const CDuiString& name)
{
    const bool newDevice = m_skinChanged || m_curFolder == L"NULL" || folder.str() != m_curFolder;
    if (kind == L"ClickDevice" && newDevice) {
        m_curFolder = folder.str();
        MouseSelectDevice(L"./res/MouseSkev/" + m_curFolder, name.str());
        MouseApplyPositionLayouts(g_ResPath + L"/MouseSkev/" + m_curFolder);
        // Without a device the page shows nothing of one (the connection
        // refresh shows it when the device comes).
        if (m_deviceOnline)
            ShowMousePageIfCurrent();
        if (g_BridgeConnected)
            MouseSetSkipStatusRead();
        ::SendMessageW(m_hWnd, WM_DeviceConfig, 1, m_skinChanged ? 3 : 1);
        m_skinChanged = 0;
    } else if (kind == L"ClickDevice" || kind == L"ClickOption") {
        MouseResolveAndRefreshKeys();
    }
}

void CQENMainWnd::StartReaderThreads()
{
    for (size_t i = 0; i < m_findDev.devices.size(); ++i) {
        const int index = static_cast<int>(i);
        {
            std::lock_guard<std::mutex> hold(m_readerLock);
            if (!WantsReader(RecordOpen(index), m_readers.count(index) != 0))
                continue;
            m_readers.insert(index);
        }
        auto* args = new ReaderThreadArgs{this, index};
        if (HANDLE thread = CreateThread(nullptr, 0, &HidInputReaderThread, args, 0, nullptr)) {
            CloseHandle(thread);
        } else {
            delete args;
            ReaderEnded(index);
        }
    }
}

LRESULT CQENMainWnd::OnDeviceChange(WPARAM wParam, LPARAM lParam, bool&)
{
    if (!m_devicesAdopted) {
        m_devicesChangedEarly = true;  // the start-up looks again
        return 0;
    }
    if (!m_findDev.OnDeviceChange(wParam, reinterpret_cast<const DEV_BROADCAST_HDR*>(lParam))) {
        StartReaderThreads();
        return 0;
    }
    Env().Delay(kDeviceChangeSettleMs);
    if (m_findDev.deviceRemoved == 0) {
        if (RecordOpen(kWiredRecord))
            g_BridgeConnected = 0;  // a wired mouse takes over from the bridge
        if (g_BridgeConnected)
            return 0;  // a bridge device and no wired one: nothing changes
        ShowReportRateOptions(true);
        SelectActiveDevice(false);
    } else {
        MacroForceStopRecording();
        if (!RecordOpen(kWiredRecord) && g_BridgeConnected)
            return 0;
        SelectActiveDevice(false);
        if (m_deviceOnline == 0 && m_bridgeRegStarted == 0)
            StartBridgeRegistration();
    }
    StartReaderThreads();
    return 0;
}

// The status is read on the device exchange worker; the window thread takes
// the answer from its queue (OnDeviceStatusRead).
LRESULT CQENMainWnd::OnRefreshDeviceStatus(WPARAM wParam, LPARAM lParam, bool&)
{
    if (MouseBusy() && !MouseDeviceLoading())
        return 0;  // an apply run or the page's own refresh holds the device
    ++m_statusReadsAsked;
    PostDeviceStatusRead(m_hWnd, WM_DeviceStatusRead, (wParam != 0 ? 1 : 0) | (lParam == 1 ? 2 : 0));
    return 0;
}

LRESULT CQENMainWnd::OnDeviceStatusRead(WPARAM wParam, LPARAM lParam, bool&)
{
    if (m_statusReadsAsked == 0)
        return 0;  // nobody asked: not an answer of ours
    --m_statusReadsAsked;
    // The worker answers in turn: a device load asked for before is done by now.
    if (!MouseTryClaimBusy())
        return 0;  // an apply run or a later device load took the device meanwhile
    const bool changed = (wParam & 1) != 0;
    const DeviceStatus status = UnpackDeviceStatus(lParam);
    OnStatusRead(status, (wParam & 2) != 0 ? 1 : 0);

    bool holding = true;
    if (g_UsbLinkState != m_lastLinkState || changed || MouseAdoptDeviceProfile()) {
        MouseReleaseBusy();  // the refresh may start an apply run, which claims it anew
        holding = false;
        RefreshConnectState(1);
    }
    m_lastLinkState = g_UsbLinkState;
    Trace("DPI7777");
    MouseRefreshDpiPage();
    if (m_popPush)
        m_popPush->SetDpiSliderMax(MouseDpiGearCount());
    if (holding)
        MouseReleaseBusy();
    if (status.ok && g_UsbLinkState != 0)
        MouseRetryUnwrittenChanges();
    return 0;
}

void CQENMainWnd::OnStatusRead(const DeviceStatus& status, int reload)
{
    if (!status.ok) {
        if (m_linkType == kLinkReceiver && reload == 1)
            g_UsbLinkState = 0;
        return;  // the battery display stays as it was
    }
    const int battery = status.battery;
    g_UsbLinkState = m_linkType == kLinkWired ? 1 : status.linkState;
    const bool charging = StatusCharging(m_linkType, battery);
    ShowBattery(StatusBatteryLevel(battery), kStatusLowBattery);
    if (CControlUI* mark = m_pm.FindControl(L"in_charge"))
        mark->SetVisible(g_UsbLinkState != 0 && charging);
    if (g_UsbLinkState != 0 && reload == 1)
        MouseOnChipRead(status.chip);
}
