// What the bridge reports about its device: input reports take the road of
// the HID input reports, answers to read requests are stored into the mouse
// page, and a status answer refreshes the device's model, battery and options.
// Every value is checked before it is taken (device/BridgeReplies.h); a
// report of characters that are no hexadecimal digits changes nothing.
#include "shell/main/MainWnd.h"

#include "base/Trace.h"
#include "device/BridgeReplies.h"
#include "device/DeviceStatusRead.h"
#include "device/HidMailbox.h"
#include "device/HidTransport.h"
#include "shell/main/ConnectionRules.h"

void CQENMainWnd::OnBridgeInputReport(const std::wstring& data)
{
    // The bridge serves the device of the first record.
    if (m_findDev.devices.empty())
        return;
    const auto report = DecodeBridgeInputReport(data);
    if (!report)
        return;
    const std::wstring folder = L"./res/MouseSkev/" + m_findDev.devices[kWiredRecord].DevFolder;
    ClassifyInputReport(*this, kWiredRecord, report->data(), report->size(), folder, InputReportSource::Bridge);
}

void CQENMainWnd::OnBridgeReadReply(const std::wstring& data, int command)
{
    BridgeAnswerResult result;
    uint8_t next = 0, stage = 0, code = 0;  // the request the answer set up
    {
        HidExchangeGuard hold(HidExchangeLock());
        result = MouseStoreBridgeAnswer(data, command);
        next = g_HidMailbox.command;
        stage = g_HidMailbox.readStage;
        code = g_HidMailbox.effectCode;
    }
    // The header names the lighting mode; its record is asked for at once, on
    // the exchange worker, with the request the header's answer set up.
    if (result.outcome == BridgeAnswerOutcome::EffectHeader) {
        DeviceExchangeWorker().Post([next, stage, code] {
            HidExchangeGuard hold(HidExchangeLock());
            g_HidMailbox.command = next;
            g_HidMailbox.readStage = stage;
            g_HidMailbox.effectCode = code;
            MailboxRead();
        });
    }
    if (result.outcome == BridgeAnswerOutcome::Status)
        OnBridgeStatusAnswer(result.status);
}

void CQENMainWnd::OnBridgeStatusAnswer(const BridgeStatusAnswer& status)
{
    MouseOnChipRead(status.chip);
    Trace(L"DPI6666");
    MouseRefreshDpiPage();
    if (m_popPush)
        m_popPush->SetDpiSliderMax(MouseDpiGearCount());
    if (CControlUI* charging = m_pm.FindControl(L"in_charge"))
        charging->SetVisible(status.charging);
    if (m_bridgeJustConnected) {
        ShowBattery(status.level, kBridgeLowBattery);
        m_bridgeJustConnected = 0;
    }
}
