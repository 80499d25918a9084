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
    static constexpr std::chrono::milliseconds kExchangeTimeout{400};

    void SetUp() override { StartLink(bridge.LinkSettings(kExchangeTimeout)); }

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

    // Pumps until the listener has completed `turns` more turns.
    bool WaitForListenerTurns(uint64_t turns)
    {
        const uint64_t target = GetBridgeLinkStats().listenerTurns + turns;
        return PumpMessagesUntil([&] { return GetBridgeLinkStats().listenerTurns >= target; });
    }

    SimulatedBridge bridge;
    MessageRecorderWindow window;
};
