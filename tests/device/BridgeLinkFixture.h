#pragma once
// The bridge link started against a simulated bridge in this process, with a
// message-only window standing in for the main window.
#include <gtest/gtest.h>

#include "device/BridgeLink.h"
#include "support/MessageRecorder.h"
#include "support/SimulatedBridge.h"

#include <chrono>
#include <memory>

class BridgeLinkFixture : public ::testing::Test {
protected:
    // The time-out of the tests about the time-out. The others run with the
    // product's own: they expect every exchange answered, also on a machine
    // whose cores are all busy.
    static constexpr std::chrono::milliseconds kExchangeTimeout{400};
    static std::chrono::milliseconds ProductExchangeTimeout() { return BridgeLinkSettings().exchangeTimeout; }

    void SetUp() override { StartLink(bridge.LinkSettings(ProductExchangeTimeout())); }

    void TearDown() override
    {
        StopBridgeLink();
        SetTrustedBridgeProcess(0);
    }

    void StartLink(const BridgeLinkSettings& settings)
    {
        const size_t subscriptions = bridge.Subscriptions();
        SetTrustedBridgeProcess(GetCurrentProcessId());
        ASSERT_TRUE(StartBridgeListener(window.Handle(), settings));
        ASSERT_TRUE(bridge.WaitForSubscriptions(subscriptions + 1));
    }

    void RestartLink(const BridgeLinkSettings& settings)
    {
        StopBridgeLink();
        StartLink(settings);
    }

    // Lets the listener run for `span` while the window takes its messages.
    static void PumpFor(std::chrono::milliseconds span) { PumpMessagesUntil([] { return false; }, span); }

    // Publishes a marker status and waits until it is there: publications
    // arrive in order, so everything published before it has been handled.
    bool PublishMarker(int code = 99)
    {
        bridge.PublishStatus(code, std::string("marker"));
        return window.WaitForStatus(code);
    }

    SimulatedBridge bridge;
    MessageRecorderWindow window;
};
