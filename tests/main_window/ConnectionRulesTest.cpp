// The connection decisions without a window.
#include "shell/main/ConnectionRules.h"

#include <gtest/gtest.h>

namespace {

// Each row runs through one call of ChooseActiveDevice, and every field of the result is checked,
// so a row fails if a side effect such as the handle flag is wrong even when the chosen device is
// right.
TEST(ConnectionRules, ActiveDeviceChoice)
{
    // Rows are filled by position in the order of these fields, so a new field needs its value at
    // the same place in every row.
    struct Case {
        bool wired, receiver;
        int prevLink, prevIndex;
        int index, link;
        bool online, changed;
        std::optional<int> linkState;
        bool takeHandle;
    };
    const Case cases[] = {
        // Wired first, whatever else is plugged.
        {true, true, 2, 1, 0, 1, true, true, 1, true},
        {true, false, 1, 0, 0, 1, true, false, 1, true},
        // The receiver alone: its link state stays as the readers saw it.
        {false, true, 1, 0, 1, 2, true, true, std::nullopt, true},
        {false, true, 2, 1, 1, 2, true, false, std::nullopt, true},
        // Nothing: offline on the wired link, the index kept.
        {false, false, 2, 1, 1, 1, false, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.wired << c.receiver << " prev " << c.prevLink);
        const ActiveDeviceChoice got = ChooseActiveDevice(c.wired, c.receiver, c.prevLink, c.prevIndex);
        EXPECT_EQ(got.devIndex, c.index);
        EXPECT_EQ(got.linkType, c.link);
        EXPECT_EQ(got.online, c.online);
        // A changed link alone counts as a change: the last row goes from link 2, index 1 to link
        // 1, index 1 and still expects true.
        EXPECT_EQ(got.changed, c.changed);
        // The comparison keeps an empty optional apart from 0: empty leaves the link state alone,
        // while 0 in the last row sets it.
        EXPECT_EQ(got.usbLinkState, c.linkState);
        EXPECT_EQ(got.takeWriteHandle, c.takeHandle);
    }
}

TEST(ConnectionRules, ImageAndTipForEveryLink)
{
    struct Case {
        bool bridge;
        int link, state;
        const wchar_t* image;
        const wchar_t* tip;
    };
    // Through the bridge, link and state do not matter: rows 1/1 and 2/0 expect the same image and
    // tip.
    const Case cases[] = {
        {true, 1, 1, L"/Home/bluetooth.png", L"Conn_Bluetooth"},
        {true, 2, 0, L"/Home/bluetooth.png", L"Conn_Bluetooth"},
        {false, 1, 0, L"/Home/UsbNoConnect.png", L"Conn_None"},
        {false, 1, 1, L"/Home/UsbConnect.png", L"Conn_Wired"},
        {false, 2, 0, L"/Home/2.4GNoConnect.png", L"Conn_None"},
        {false, 2, 1, L"/Home/2.4GConnect.png", L"Conn_Wireless"},
        {false, 2, 3, nullptr, nullptr},  // another receiver state leaves image and tip as they are
    };
    // Text is compared by content, since equal literals may have different addresses. A null
    // expectation must meet a null pointer, so an empty string would fail.
    auto expect = [](const wchar_t* got, const wchar_t* want) {
        if (want)
            EXPECT_STREQ(got, want);
        else
            EXPECT_EQ(got, nullptr);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bridge << " link " << c.link << " state " << c.state);
        expect(ConnectionImage(c.bridge, c.link, c.state), c.image);
        expect(ConnectionTip(c.bridge, c.link, c.state), c.tip);
    }
}

TEST(ConnectionRules, OnlineAtRefreshAndBoxes)
{
    // A linked receiver is online and active; an unlinked one is offline.
    RefreshOnline r = OnlineAtRefresh(1, kLinkReceiver, false, true);
    EXPECT_EQ(r.online, 1);
    EXPECT_EQ(r.devIndex, kReceiverRecord);
    r = OnlineAtRefresh(0, kLinkReceiver, false, true);
    EXPECT_EQ(r.online, 0);
    // An unlinked receiver also selects no record, so the index is left as it was.
    EXPECT_FALSE(r.devIndex);
    // The wired link keeps its online state and takes record 0 when open.
    r = OnlineAtRefresh(1, kLinkWired, true, false);
    // An empty online means no decision, unlike the explicit 0 of the unlinked receiver above.
    EXPECT_FALSE(r.online);
    EXPECT_EQ(r.devIndex, kWiredRecord);
    r = OnlineAtRefresh(0, kLinkWired, false, false);
    EXPECT_FALSE(r.online);
    EXPECT_FALSE(r.devIndex);

    // Both arguments count: the receiver with 0 gives WirelessOff, and changing either one alone
    // gives NoDevice.
    EXPECT_EQ(OfflineBoxKind(kLinkReceiver, 0), OfflineBox::WirelessOff);
    EXPECT_EQ(OfflineBoxKind(kLinkWired, 0), OfflineBox::NoDevice);
    EXPECT_EQ(OfflineBoxKind(kLinkReceiver, 1), OfflineBox::NoDevice);
}

TEST(ConnectionRules, BatteryFromStatusAndBridge)
{
    struct StatusCase {
        int link, battery, level;
        bool charging;
    };
    // The high bit marks charging and the low seven bits hold the level: 0x80 | 60 is 188, read as
    // level 60 while charging.
    const StatusCase status[] = {
        {kLinkReceiver, 0xFF, 100, true},  // 127 is limited to 100
        {kLinkReceiver, 25, 25, false},
        {kLinkReceiver, 0x80 | 60, 60, true},
        {kLinkWired, 40, 40, true},  // a wired mouse always charges
    };
    for (const StatusCase& c : status) {
        SCOPED_TRACE(c.battery);
        EXPECT_EQ(StatusBatteryLevel(c.battery), c.level);
        EXPECT_EQ(StatusCharging(c.link, c.battery), c.charging);
    }
    // Both limits are inclusive: 25 is low and 26 is not for a status answer, 20 is low and 21 is
    // not for the bridge.
    EXPECT_TRUE(BatteryLow(25, kStatusLowBattery));
    EXPECT_FALSE(BatteryLow(26, kStatusLowBattery));
    EXPECT_FALSE(BatteryLow(21, kBridgeLowBattery));
    EXPECT_TRUE(BatteryLow(20, kBridgeLowBattery));

    struct BridgeCase {
        const wchar_t* data;
        std::optional<int> level;
    };
    // Only the first byte is read, as two hexadecimal digits: "15" is 1 * 16 + 5 = 21, and "FF" is
    // 255, limited to 100. "150" is refused although it begins with a valid pair.
    const BridgeCase bridge[] = {
        {L"15", 21}, {L"15 00 07", 21}, {L"64", 100}, {L"FF", 100}, {L"0a", 10},
        // No byte to read: ignored rather than shown as a made-up level.
        {L"", std::nullopt}, {L" ", std::nullopt}, {L"1", std::nullopt}, {L"G0", std::nullopt},
        {L"150", std::nullopt},
    };
    for (const BridgeCase& c : bridge) {
        // The quotes make the empty and blank rows visible in a failure message. Copying wide
        // characters to char one by one suits only ASCII rows like these.
        SCOPED_TRACE(testing::Message() << "'" << std::string(c.data, c.data + wcslen(c.data)) << "'");
        EXPECT_EQ(BridgeBatteryLevel(c.data), c.level);
    }
}

TEST(ConnectionRules, BridgeStatusCodes)
{
    struct Case {
        long code;
        BridgeStatusKind kind;
    };
    // The two report ranges are tested at both ends and just outside: 0x4FF and 0x700 must fall to
    // Other, while 0x5FF and 0x600 are neighbours of different kinds.
    const Case cases[] = {
        {1, BridgeStatusKind::Connected},     {3, BridgeStatusKind::Connected},
        {2, BridgeStatusKind::Disconnected},  {16, BridgeStatusKind::Battery},
        {0x500, BridgeStatusKind::InputReport}, {0x5FF, BridgeStatusKind::InputReport},
        {0x600, BridgeStatusKind::ReadReply}, {0x6FF, BridgeStatusKind::ReadReply},
        {0, BridgeStatusKind::Other},         {4, BridgeStatusKind::Other},
        {0x4FF, BridgeStatusKind::Other},     {0x700, BridgeStatusKind::Other},
        {1024, BridgeStatusKind::Other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(ClassifyBridgeStatus(c.code), c.kind);
    }
}

}  // namespace
