#include "shell/main/ConnectionRules.h"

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

int HexDigit(wchar_t c)
{
    if (c >= L'0' && c <= L'9')
        return c - L'0';
    if (c >= L'A' && c <= L'F')
        return c - L'A' + 10;
    if (c >= L'a' && c <= L'f')
        return c - L'a' + 10;
    return -1;
}

}  // namespace

ActiveDeviceChoice ChooseActiveDevice(bool wiredOpen, bool receiverOpen, int prevLinkType, int prevDevIndex)
{
    ActiveDeviceChoice c;
    if (wiredOpen) {
        c = {kWiredRecord, kLinkWired, true, prevLinkType != kLinkWired, 1, true};
    } else if (receiverOpen) {
        c = {kReceiverRecord, kLinkReceiver, true, prevLinkType != kLinkReceiver, std::nullopt, true};
    } else {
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
        return L"/Home/UsbConnect.png";
    if (linkType == kLinkReceiver && usbLinkState == 0)
        return L"/Home/2.4GNoConnect.png";
    if (linkType == kLinkReceiver && usbLinkState == 1)
        return L"/Home/2.4GConnect.png";
    return nullptr;
}

OfflineBox OfflineBoxKind(int linkType, int usbLinkState)
{
    return linkType == kLinkReceiver && usbLinkState == 0 ? OfflineBox::WirelessOff : OfflineBox::NoDevice;
}

bool WantsStatusTimer(bool online, bool bridgeConnected)
{
    return online && !bridgeConnected;
}

int StatusBatteryLevel(int statusBattery)
{
    return std::min(statusBattery & kLevelBits, kMaxBatteryLevel);
}

bool StatusCharging(int linkType, int statusBattery)
{
    return linkType == kLinkWired || (statusBattery & kChargingBit) != 0;
}

std::optional<int> BridgeBatteryLevel(const std::wstring& data)
{
    const size_t start = data.find_first_not_of(L' ');
    if (start == std::wstring::npos || data.size() < start + 2)
        return std::nullopt;
    const size_t end = data.find(L' ', start);
    if ((end == std::wstring::npos ? data.size() : end) - start != 2)
        return std::nullopt;
    const int hi = HexDigit(data[start]);
    const int lo = HexDigit(data[start + 1]);
    if (hi < 0 || lo < 0)
        return std::nullopt;
    return std::min(hi * 16 + lo, kMaxBatteryLevel);
}

BridgeStatusKind ClassifyBridgeStatus(long code)
{
    if (code == kBridgeConnected || code == kBridgeConnectedAgain)
        return BridgeStatusKind::Connected;
    if (code == kBridgeDisconnected)
        return BridgeStatusKind::Disconnected;
    if (code == kBridgeBattery)
        return BridgeStatusKind::Battery;
    if (code >= kBridgeInputFirst && code <= kBridgeInputLast)
        return BridgeStatusKind::InputReport;
    if (code >= kBridgeReplyFirst && code <= kBridgeReplyLast)
        return BridgeStatusKind::ReadReply;
    return BridgeStatusKind::Other;
}
