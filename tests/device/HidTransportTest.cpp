// The command report transport against the simulated mouse.
#include "device/BridgeState.h"
#include "device/HidTransport.h"
#include "device/ProtocolSleep.h"
#include "support/ProtocolTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

using ::testing::ElementsAre;

namespace {

// The base fixture supplies a plugged mouse, the list of reports sent and a sleeper that records
// the waits without spending them.
class HidTransportTest : public SimulatedDeviceTest {};

TEST_F(HidTransportTest, BuildsTheReportByteForByte)
{
    const uint8_t data[3] = {0xAA, 0xBB, 0xCC};
    ASSERT_EQ(SendCommand(7, 0x42, 300, 3, data), 1);
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    // Nine header bytes and 32 data bytes; the size is the same however little data a command
    // carries.
    ASSERT_EQ(sent[0].size(), 41u);
    // ID, reserved, command, sequence, argument, offset 300 = 0x2C 0x01, length
    EXPECT_THAT(std::vector<uint8_t>(sent[0].begin(), sent[0].begin() + 12),
                ElementsAre(6, 0, 0, 7, 1, 0x42, 0x2C, 0x01, 3, 0xAA, 0xBB, 0xCC));
    for (size_t i = 12; i < 41; ++i)
        EXPECT_EQ(sent[0][i], 0) << i;
    // The first wait comes before the report and the second after it.
    EXPECT_THAT(sleeps.Waits(), ElementsAre(30u, 50u));
}

TEST_F(HidTransportTest, SequenceStartsAtOneAndWrapsToZeroOnThe256thReport)
{
    for (int i = 0; i < 256; ++i)
        SendCommand(3, 0, 0, 1, nullptr);
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 256u);
    // The counter is raised before it is written, so report i carries (i + 1) modulo 256: index
    // 254 carries 255 and index 255 carries 0.
    EXPECT_EQ(sent[0][4], 1);
    EXPECT_EQ(sent[254][4], 255);
    EXPECT_EQ(sent[255][4], 0);
}

TEST_F(HidTransportTest, DataLengthLimit)
{
    // One byte over the limit, so the array also covers the length given in the refused call.
    const uint8_t data[33] = {};
    EXPECT_EQ(SendCommand(8, 0, 0, 32, data), 1);
    EXPECT_EQ(SendCommand(8, 0, 0, 33, data), 0);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0][8], 32);
    // The refused report still waited its 30 ms, but nothing was built.
    EXPECT_THAT(sleeps.Waits(), ElementsAre(30u, 50u, 30u));
    // The refused command used up no sequence number.
    EXPECT_EQ(g_CommandSequence, 1);

    uint8_t buffer[41] = {};
    EXPECT_EQ(SendFeatureReport(buffer, 41), 0);
    EXPECT_EQ(Sent().size(), 1u);
}

TEST_F(HidTransportTest, FailedSetFeatureGivesZeroAndStillCostsBothWaits)
{
    // Only the next report fails; the one after it goes through, so a failure leaves nothing
    // behind that blocks later commands.
    mouse.FailNextSetFeature(1);
    EXPECT_EQ(SendCommand(3, 0, 0, 1, nullptr), 0);
    EXPECT_THAT(sleeps.Waits(), ElementsAre(30u, 50u));
    EXPECT_EQ(SendCommand(3, 0, 0, 1, nullptr), 1);
}

TEST_F(HidTransportTest, ReadFeatureReportReturnsTheAnswerInTheRequestLayout)
{
    mouse.SetStatus(1, 0x85, 7);
    // The device answers the last request it received, so the command has to go out before the
    // read.
    SendCommand(0x81, 0, 0, 3, nullptr);
    uint8_t answer[41];
    ASSERT_EQ(ReadFeatureReport(answer), 1);
    EXPECT_THAT(std::vector<uint8_t>(answer, answer + 12),
                ElementsAre(6, 0, 0, 0x81, 1, 0, 0, 0, 3, 1, 0x85, 7));
}

TEST_F(HidTransportTest, ReadOnADeadHandleFailsAndLeavesZeros)
{
    mouse.Unplug(SimulatedMouse::Link::Wired);
    uint8_t answer[41];
    // Filled with a value that is neither zero nor the report ID, so the zeros checked below must
    // have been written by the call.
    std::memset(answer, 0xEE, sizeof(answer));
    EXPECT_EQ(ReadFeatureReport(answer), 0);
    // The report ID has to be in the first byte before a feature report is requested, so it is
    // there even when the request fails.
    EXPECT_EQ(answer[0], 6);
    for (int i = 1; i < 41; ++i)
        EXPECT_EQ(answer[i], 0);
    EXPECT_EQ(SendCommand(3, 0, 0, 1, nullptr), 0);
}

TEST_F(HidTransportTest, BridgeModeSendsTheReportAsText)
{
    std::vector<std::string> texts;
    // Holds texts by reference, so this sender must not be called once the test has returned.
    g_BridgeSender = [&](const char* text) {
        texts.emplace_back(text);
        return true;
    };
    g_BridgeConnected = 1;
    EXPECT_EQ(SendCommand(0x81, 0, 0, 3, nullptr), 1);
    ASSERT_EQ(texts.size(), 1u);
    // Two lower-case hex digits and a space for each byte, the last included: 41 bytes make 123
    // characters.
    std::string expected = "06 00 00 81 01 00 00 00 03 ";
    for (int i = 0; i < 32; ++i)
        expected += "00 ";
    EXPECT_EQ(texts[0], expected);
    EXPECT_EQ(texts[0].size(), 123u);
    EXPECT_TRUE(Sent().empty());
    EXPECT_THAT(sleeps.Waits(), ElementsAre(30u, 50u));

    const uint8_t data[1] = {0xAB};
    SendCommand(3, 0, 0, 1, data);
    // The first 11 bytes take 33 characters. The sequence number is 2 because it goes on counting
    // from the previous command.
    EXPECT_EQ(texts[1].substr(0, 33), "06 00 00 03 02 00 00 00 01 ab 00 ");

    g_BridgeSender = [](const char*) { return false; };
    EXPECT_EQ(SendCommand(3, 0, 0, 1, data), 0);
}

TEST_F(HidTransportTest, BridgeModeWithoutSenderFailsInsteadOfThrowing)
{
    // Calling an empty std::function throws, so the sender has to be checked before it is used.
    g_BridgeConnected = 1;
    EXPECT_EQ(SendCommand(3, 0, 0, 1, nullptr), 0);
}

TEST_F(HidTransportTest, ExchangesFromTwoThreadsNeverInterleave)
{
    // Each thread holds the exchange across a request and the read of its
    // answer; without the lock the other thread's request would overwrite the
    // device's pending answer.
    mouse.SetStatus(1, 50, 9);
    // The two requests have different answers in byte 9, the status byte 1 and the profile 2, so
    // an answer that reaches the wrong thread is recognised.
    mouse.SetActiveProfile(2);
    std::atomic<int> wrong{0};
    auto worker = [&](uint8_t command, uint8_t argument, uint8_t expected) {
        for (int i = 0; i < 50; ++i) {
            HidExchangeGuard exchange(HidExchangeLock());
            SendCommand(command, argument, 0, 1, nullptr);
            uint8_t answer[41];
            ReadFeatureReport(answer);
            // The answer repeats the command in byte 3, which shows whose request it belongs to.
            if (answer[3] != command || answer[9] != expected)
                ++wrong;
        }
    };
    std::thread a(worker, 0x81, 0, 1);
    std::thread b(worker, 0x82, 2, 2);
    a.join();
    b.join();
    EXPECT_EQ(wrong.load(), 0);
}

// The one test of real pacing: no sleeper installed.
TEST(HidTransportPacing, EachReportWaitsThirtyBeforeAndFiftyAfter)
{
    SimulatedMouse mouse;
    auto installed = mouse.Install();
    mouse.Plug(SimulatedMouse::Link::Wired);
    HANDLE handle = mouse.Open(mouse.CommandPath(SimulatedMouse::Link::Wired), GENERIC_WRITE);
    g_DeviceWriteHandle = handle;
    const auto start = std::chrono::steady_clock::now();
    SendCommand(3, 0, 0, 1, nullptr);
    SendCommand(3, 0, 0, 1, nullptr);
    const auto end = std::chrono::steady_clock::now();
    const auto log = mouse.Log();
    ASSERT_EQ(log.size(), 2u);
    using std::chrono::milliseconds;
    // Only lower bounds are checked, each 1 ms under the nominal wait, so a slow machine cannot
    // fail the test. Between the reports lie the 50 ms after the first and the 30 ms before the
    // second.
    EXPECT_GE(log[0].time - start, milliseconds(29));
    EXPECT_GE(log[1].time - log[0].time, milliseconds(79));
    EXPECT_GE(end - log[1].time, milliseconds(49));
    // Withdrawn before the handle is closed, so the global never holds a closed handle.
    g_DeviceWriteHandle = nullptr;
    mouse.Close(handle);
}

}  // namespace
