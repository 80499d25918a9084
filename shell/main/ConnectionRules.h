#pragma once
// The main window's connection decisions as plain functions: which device
// record is active, whether it is online, what the connection shows and what
// the bridge's status codes mean. No window, no device.
#include <optional>
#include <string>

// The two device records of the device table and the links they stand for.
constexpr int kWiredRecord = 0;
constexpr int kReceiverRecord = 1;
constexpr int kLinkWired = 1;
constexpr int kLinkReceiver = 2;

// Battery levels at or below these take the "low" colour.
constexpr int kStatusLowBattery = 25;  // from a status read
constexpr int kBridgeLowBattery = 20;  // from the bridge's battery report
constexpr int kMaxBatteryLevel = 100;

// The active-device choice: wired record first, then the receiver.
struct ActiveDeviceChoice {
    int devIndex = 0;              // the previous index when no record is open
    int linkType = kLinkWired;
    bool online = false;
    bool changed = false;          // the link type differs from the previous one
    std::optional<int> usbLinkState;  // the new g_UsbLinkState; empty: unchanged
    bool takeWriteHandle = false;  // g_DeviceWriteHandle becomes the record's handle
};
ActiveDeviceChoice ChooseActiveDevice(bool wiredOpen, bool receiverOpen, int prevLinkType, int prevDevIndex);

// The online rule of a connection refresh while the bridge holds no device.
struct RefreshOnline {
    std::optional<int> online;    // empty: unchanged
    std::optional<int> devIndex;  // empty: unchanged
};
RefreshOnline OnlineAtRefresh(int usbLinkState, int linkType, bool wiredOpen, bool receiverOpen);

// Image of "connect_state", relative to the skin folder; null: unchanged. The
// wired link without a device (link state 0) shows the unplugged cable.
const wchar_t* ConnectionImage(bool bridgeConnected, int linkType, int usbLinkState);
// The text id of its tooltip, for the same states; null: unchanged.
const wchar_t* ConnectionTip(bool bridgeConnected, int linkType, int usbLinkState);

// The message box of the offline state.
enum class OfflineBox { NoDevice = 1, WirelessOff = 2 };
OfflineBox OfflineBoxKind(int linkType, int usbLinkState);

// The battery byte of a status answer: level in bits 0..6 (at most 100),
// charging in bit 7; a wired mouse always counts as charging.
int StatusBatteryLevel(int statusBattery);
bool StatusCharging(int linkType, int statusBattery);
// The level of the bridge's battery report: the first byte of its Data text
// (two hexadecimal digits), at most 100; empty when there is no such byte.
std::optional<int> BridgeBatteryLevel(const std::wstring& data);
inline bool BatteryLow(int level, int threshold)
{
    return level <= threshold;
}

// What a bridge StatusCode asks for.
enum class BridgeStatusKind { Connected, Disconnected, Battery, InputReport, ReadReply, Other };
BridgeStatusKind ClassifyBridgeStatus(long code);
constexpr int kBridgeReplyCommandMask = 0x0F;

// A reader is started for an open record that has none.
inline bool WantsReader(bool open, bool hasReader)
{
    return open && !hasReader;
}
