/*
 * Turns link states, status bytes and bridge codes passed in as arguments into values for the
 * caller to apply. Nothing is kept between calls, so no order of calls is needed. ConnectionImage
 * and ConnectionTip must agree on which states they leave unchanged, and ChooseActiveDevice's
 * online answer can be withdrawn later by OnlineAtRefresh.
 */
#include "shell/main/ConnectionRules.h"

#include "device/BridgeReplies.h"

#include <algorithm>

namespace {

constexpr int kLevelBits = 0x7F;
constexpr int kChargingBit = 0x80;

// Bridge StatusCodes.
constexpr long kBridgeConnected = 1;
constexpr long kBridgeDisconnected = 2;
constexpr long kBridgeConnectedAgain = 3;
constexpr long kBridgeBattery = 16;
constexpr long kBridgeInputFirst = 0x500, kBridgeInputLast = 0x5FF;
constexpr long kBridgeReplyFirst = 0x600, kBridgeReplyLast = 0x6FF;

}  // namespace

ActiveDeviceChoice ChooseActiveDevice(bool wiredOpen, bool receiverOpen, int prevLinkType, int prevDevIndex)
{
    ActiveDeviceChoice c;
    if (wiredOpen) {
        c = {kWiredRecord, kLinkWired, true, prevLinkType != kLinkWired, 1, true};
    } else if (receiverOpen) {
        // An open receiver counts as online here but leaves the link state alone; OnlineAtRefresh
        // sets online to 0 while that state is 0.
        c = {kReceiverRecord, kLinkReceiver, true, prevLinkType != kLinkReceiver, std::nullopt, true};
    } else {
        // With nothing open, a change is reported even when the previous link was already wired.
        c = {prevDevIndex, kLinkWired, false, true, 0, false};
    }
    return c;
}

RefreshOnline OnlineAtRefresh(int usbLinkState, int linkType, bool wiredOpen, bool receiverOpen)
{
    RefreshOnline r;
    if (usbLinkState != 0) {
        if (linkType == kLinkReceiver) {
            r.online = 1;
            if (receiverOpen)
                r.devIndex = kReceiverRecord;
        } else if (wiredOpen) {
            // Wired refreshes correct only the index; online stays empty.
            r.devIndex = kWiredRecord;
        }
    } else if (linkType == kLinkReceiver) {
        r.online = 0;
    }
    return r;
}

const wchar_t* ConnectionImage(bool bridgeConnected, int linkType, int usbLinkState)
{
    if (bridgeConnected)
        return L"/Home/bluetooth.png";
    if (linkType == kLinkWired)
        return usbLinkState == 0 ? L"/Home/UsbNoConnect.png" : L"/Home/UsbConnect.png";
    // The receiver needs exactly 0 or 1, while wired takes any nonzero state as connected: state 2
    // gives the wired image but null here.
    if (linkType == kLinkReceiver && usbLinkState == 0)
        return L"/Home/2.4GNoConnect.png";
    if (linkType == kLinkReceiver && usbLinkState == 1)
        return L"/Home/2.4GConnect.png";
    return nullptr;
}

const wchar_t* ConnectionTip(bool bridgeConnected, int linkType, int usbLinkState)
{
    if (bridgeConnected)
        return L"Conn_Bluetooth";
    // Tested before the link state, or an unknown link type in state 0 would get a tip while its
    // image stays unchanged.
    if (linkType != kLinkWired && linkType != kLinkReceiver)
        return nullptr;
    if (usbLinkState == 0)
        return L"Conn_None";
    if (linkType == kLinkWired)
        return L"Conn_Wired";
    return usbLinkState == 1 ? L"Conn_Wireless" : nullptr;
}

OfflineBox OfflineBoxKind(int linkType, int usbLinkState)
{
    return linkType == kLinkReceiver && usbLinkState == 0 ? OfflineBox::WirelessOff : OfflineBox::NoDevice;
}

int StatusBatteryLevel(int statusBattery)
{
    // 0xD0 gives 0x50, level 80, with the charging bit dropped; 0xFF gives 127, cut to 100.
    return std::min(statusBattery & kLevelBits, kMaxBatteryLevel);
}

bool StatusCharging(int linkType, int statusBattery)
{
    return linkType == kLinkWired || (statusBattery & kChargingBit) != 0;
}

std::optional<int> BridgeBatteryLevel(const std::wstring& data)
{
    // The level is the first byte of the hex text; a damaged or empty text is ignored.
    const auto bytes = ParseHexText(data);
    if (!bytes || bytes->empty())
        return std::nullopt;
    // No charging bit is masked off here: "80" is 128 and becomes 100, where StatusBatteryLevel
    // would give 0.
    return std::min<int>(bytes->front(), kMaxBatteryLevel);
}

BridgeStatusKind ClassifyBridgeStatus(long code)
{
    if (code == kBridgeConnected || code == kBridgeConnectedAgain)
        return BridgeStatusKind::Connected;
    if (code == kBridgeDisconnected)
        return BridgeStatusKind::Disconnected;
    if (code == kBridgeBattery)
        return BridgeStatusKind::Battery;
    // Both ends belong to the range: 0x5FF is still an input report, 0x600 already a read reply.
    if (code >= kBridgeInputFirst && code <= kBridgeInputLast)
        return BridgeStatusKind::InputReport;
    if (code >= kBridgeReplyFirst && code <= kBridgeReplyLast)
        return BridgeStatusKind::ReadReply;
    return BridgeStatusKind::Other;
}
