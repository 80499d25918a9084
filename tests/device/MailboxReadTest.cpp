// Reads through the mailbox: the polling rounds, the answers stored, and the
// bridge form.
#include "device/BridgeState.h"
#include "device/HidMailbox.h"
#include "support/ProtocolTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

using ::testing::ElementsAre;

namespace {

// Each test prepares the simulated mouse and the mailbox, calls Read and compares the stored
// values, the requests and the waits.
class MailboxReadTest : public SimulatedDeviceTest {
protected:
    // Sets only the command and its sub-command; a key index or other selector must be in the
    // mailbox before the call.
    int32_t Read(uint8_t command, uint8_t sub = 0)
    {
        g_HidMailbox.command = command;
        g_HidMailbox.subCommand = sub;
        return MailboxRead();
    }
    // Counts what reached the mouse over HID. Texts given to the bridge sender are not included.
    size_t Requests() const { return Sent().size(); }
};

// Polling: (not-ready answers before the answer) -> requests sent, result.
struct PollCase {
    // How often the mouse says it is not ready; a number above the five rounds just means that no
    // answer comes in time.
    int notReady;
    size_t requests;
    int32_t result;
};

class PollingTest : public MailboxReadTest, public ::testing::WithParamInterface<PollCase> {};

// A read sends its request again in each round until an answer comes, and gives up after five
// rounds.
TEST_P(PollingTest, RoundsOfRequestAndRead)
{
    const PollCase c = GetParam();
    mouse.SetActiveProfile(2);
    mouse.SetNotReadyAnswers(c.notReady);
    // A value the mouse does not hold, so a failed read that wrote to the field would show.
    g_HidMailbox.profileIndex = 9;
    EXPECT_EQ(Read(2, 2), c.result);
    EXPECT_EQ(Requests(), c.requests);
    EXPECT_EQ(g_HidMailbox.profileIndex, c.result ? 2 : 9);  // unchanged on failure
    // Each round: 30 + 50 around the request, 80 before the read, 80 after a
    // round without an answer.
    std::vector<DWORD> expected;
    // The pause after a round is left out only after the answer. Two not-ready answers give 4 + 4
    // + 3 = 11 waits, and five failed rounds give 20.
    for (size_t round = 0; round < c.requests; ++round) {
        expected.insert(expected.end(), {30, 50, 80});
        if (round + 1 < c.requests || !c.result)
            expected.push_back(80);
    }
    EXPECT_EQ(sleeps.Waits(), expected);
}

// The limit lies between 4 and 5: after four refusals the fifth round still succeeds, after five
// there is no round left.
INSTANTIATE_TEST_SUITE_P(Rounds, PollingTest,
                         ::testing::Values(PollCase{0, 1, 1}, PollCase{2, 3, 1},
                                           PollCase{4, 5, 1}, PollCase{5, 5, 0},
                                           PollCase{100, 5, 0}));

// A read request is the write command with 0x80 added, so 4 becomes 0x84. Keys are four bytes
// each, which puts key 3 at offset 12 and key 1 of command 5 at offset 4.
TEST_F(MailboxReadTest, EveryRequestCarriesTheReadFlagAndTheValueWanted)
{
    g_HidMailbox.keyIndex = 3;
    Read(4);
    g_HidMailbox.keyIndex = 1;
    Read(5);
    Read(6);
    Read(7);
    Read(10, 5);
    std::vector<std::vector<int>> requests;
    for (const auto& r : Sent())
        requests.push_back({r[3], r[5], r[6] | r[7] << 8, r[8], r[9]});
    EXPECT_EQ(requests, (std::vector<std::vector<int>>{
                            {0x84, 0, 12, 4, 0}, {0x85, 0, 4, 4, 0}, {0x86, 0, 0, 20, 0},
                            {0x87, 0, 0, 24, 0}, {0x8A, 5, 0, 1, 0}}));
}

TEST_F(MailboxReadTest, StatusAndDeviceSettings)
{
    mouse.SetStatus(1, 0x85, 3);
    // The ids arrive high byte first, 0x12 0x34 being 0x1234, but the two times below arrive low
    // byte first: 0x58 0x02 is 0x0258, or 600, and 0x08 0x07 is 0x0708, or 1800.
    mouse.SetObject(2, 1, {0x12, 0x34, 0x00, 0x01, 0xAB, 0xCD, 0xFF, 0xFF});
    mouse.SetObject(2, 3, {0x58, 0x02});
    mouse.SetObject(2, 4, {0x08, 0x07});
    mouse.SetObject(2, 5, {0x81});
    mouse.SetObject(2, 6, {2});
    mouse.SetChargeCount(17);
    mouse.SetObject(10, 1, {12});
    ASSERT_EQ(Read(1), 1);
    EXPECT_EQ(g_HidMailbox.statusLinkState, 1);
    EXPECT_EQ(g_HidMailbox.statusBattery, 0x85);
    EXPECT_EQ(g_HidMailbox.statusChip, 3);
    ASSERT_EQ(Read(2, 1), 1);
    EXPECT_THAT(g_HidMailbox.syncIds, ElementsAre(0x1234, 0x0001, 0xABCD, 0xFFFF));
    for (uint8_t sub = 3; sub <= 7; ++sub)
        ASSERT_EQ(Read(2, sub), 1) << int(sub);
    EXPECT_EQ(g_HidMailbox.sleepSeconds, 600);
    EXPECT_EQ(g_HidMailbox.powerDownSeconds, 1800);
    EXPECT_EQ(g_HidMailbox.sensorFlags, 0x81);
    EXPECT_EQ(g_HidMailbox.liftOffCode, 2);
    EXPECT_EQ(g_HidMailbox.chargeCount, 17);
    ASSERT_EQ(Read(10, 1), 1);
    EXPECT_EQ(g_HidMailbox.miscValue1, 12);
}

// Commands and sub-commands with no read return 0 without a request. So do key indexes past the
// bank: 16 for command 4 and 2 for command 5.
TEST_F(MailboxReadTest, ReadsWithoutAReadSendNothing)
{
    for (auto [command, sub] : {std::pair{2, 0}, {2, 8}, {10, 6}, {10, 0}, {11, 0}, {0, 0}})
        EXPECT_EQ(Read(command, sub), 0) << command << "/" << sub;
    g_HidMailbox.keyIndex = 16;
    EXPECT_EQ(Read(4), 0);
    g_HidMailbox.keyIndex = 2;
    EXPECT_EQ(Read(5), 0);
    EXPECT_EQ(Requests(), 0u);
}

// Both a null handle and INVALID_HANDLE_VALUE count as closed. The read then fails before its
// first wait instead of polling for five rounds, and the stored status is kept.
TEST_F(MailboxReadTest, WithoutAnOpenDeviceAReadFailsAtOnce)
{
    mouse.SetStatus(1, 0x85, 3);
    const HANDLE open = g_DeviceWriteHandle;
    for (HANDLE none : {HANDLE(nullptr), INVALID_HANDLE_VALUE}) {
        g_DeviceWriteHandle = none;
        g_HidMailbox.statusBattery = 7;
        EXPECT_EQ(Read(1), 0);
        EXPECT_EQ(Read(3), 0);
        EXPECT_EQ(g_HidMailbox.statusBattery, 7);
    }
    EXPECT_EQ(Requests(), 0u);
    EXPECT_TRUE(sleeps.Waits().empty());
    g_DeviceWriteHandle = open;  // the same mouse answers once it is open again
    EXPECT_EQ(Read(1), 1);
    EXPECT_EQ(g_HidMailbox.statusBattery, 0x85);
}

// The reads without a bridge form (3, 2/7) poll as over HID: in bridge mode,
// without an open device, their requests still go out through the bridge.
TEST_F(MailboxReadTest, ReadsWithoutABridgeFormSendTheirRequestsWithoutADevice)
{
    std::vector<std::string> texts;
    // Stands in for the bridge connection; returning true reports the text as sent.
    g_BridgeSender = [&](const char* text) {
        texts.emplace_back(text);
        return true;
    };
    g_BridgeConnected = 1;
    g_DeviceWriteHandle = nullptr;
    EXPECT_EQ(Read(3), 0);
    EXPECT_EQ(Read(2, 7), 0);
    // The header without its sequence byte: five rounds of each request.
    const auto header = [](const std::string& text) { return text.substr(0, 12) + text.substr(15, 12); };
    ASSERT_EQ(texts.size(), 10u);
    EXPECT_EQ(header(texts.front()), "06 00 00 83 00 00 00 01 ");
    EXPECT_EQ(header(texts.back()), "06 00 00 82 07 00 00 01 ");
    EXPECT_EQ(Requests(), 0u);
}

// Fills the mailbox, writes it with four commands, clears it and reads everything back, so writer
// and reader must agree on offsets and byte order.
TEST_F(MailboxReadTest, WritesComeBackAsTheSameMailboxValues)
{
    HidMailbox written;
    written.dpiEnabledMask = 0x3F;
    written.dpiStage = 4;
    for (int k = 0; k < 8; ++k) {
        // The values run from 0x0023 to 0x0723, so a swapped byte order or a shifted entry changes
        // the result.
        written.dpiValues[k] = 0x0100 * k + 0x23;
        written.dpiColours[k] = 0x00102030u * (k + 1) & 0x00FFFFFF;
    }
    written.dpiRangeBits = 0xA5A5;
    written.keyIndex = 7;
    written.keyEncoding = {0x04, 0xE9, 0x00, 0};
    written.effectCode = 0xC3;
    written.ledCodeMask = 0x8001;
    written.effectParams[1] = 2;
    written.effectColours[6] = 0x00ABCDEF;
    g_HidMailbox = written;
    for (uint8_t command : {4, 6, 7, 9}) {
        g_HidMailbox.command = command;
        ASSERT_GE(MailboxWrite(), 0);
    }
    g_HidMailbox = HidMailbox();
    // The index selects which key is read, so it has to be set again after the mailbox was
    // cleared.
    g_HidMailbox.keyIndex = 7;
    // Command 9 comes last because the final check looks at the last request. effectCode is 0 in
    // the cleared mailbox, so the header read has to bring back 0xC3 before the record's offset
    // can be worked out.
    for (uint8_t command : {4, 6, 7, 9})
        ASSERT_EQ(Read(command), 1) << int(command);
    const HidMailbox& r = g_HidMailbox;
    EXPECT_EQ(r.keyEncoding, written.keyEncoding);
    EXPECT_EQ(r.dpiEnabledMask, written.dpiEnabledMask);
    EXPECT_EQ(r.dpiStage, written.dpiStage);
    EXPECT_EQ(std::vector<uint32_t>(r.dpiValues, r.dpiValues + 8),
              std::vector<uint32_t>(written.dpiValues, written.dpiValues + 8));
    EXPECT_EQ(r.dpiRangeBits, written.dpiRangeBits);
    EXPECT_EQ(std::vector<uint32_t>(r.dpiColours, r.dpiColours + 8),
              std::vector<uint32_t>(written.dpiColours, written.dpiColours + 8));
    EXPECT_EQ(r.effectCode, 0xC3);
    EXPECT_EQ(r.ledCodeMask, 0x8001);
    EXPECT_EQ(r.effectParams[1], 2);
    EXPECT_EQ(r.effectColours[6], 0x00ABCDEFu);
    // The record is read from where the write put it: offset 75.
    EXPECT_EQ(Sent().back()[6], 75);
}

// Five refusals use up the rounds for the header, and the sixth request fetches the record. The
// result is 1 because the record arrived, and the old effectCode still selects it.
TEST_F(MailboxReadTest, LightingRecordIsReadEvenWhenTheHeaderGetsNoAnswer)
{
    mouse.SetObject(9, 0, std::vector<uint8_t>(50, 0x11));
    g_HidMailbox.effectCode = 0x81;
    mouse.SetNotReadyAnswers(5);
    EXPECT_EQ(Read(9), 1);
    EXPECT_EQ(g_HidMailbox.effectCode, 0x81);  // kept
    EXPECT_EQ(g_HidMailbox.effectParams[0], 0x11);
    EXPECT_EQ(Requests(), 6u);
}

TEST_F(MailboxReadTest, ReportRateFailureIsReported)
{
    mouse.SetObject(3, 0, {4});
    ASSERT_EQ(Read(3), 1);
    EXPECT_EQ(g_HidMailbox.rateCode, 4);
    mouse.SetNeverAnswer(true);
    EXPECT_EQ(Read(3), 0);
    // Unlike the active profile, the rate is reset to 0 when no answer comes. The six requests are
    // one for the first read and five for the failed one.
    EXPECT_EQ(g_HidMailbox.rateCode, 0);
    EXPECT_EQ(Requests(), 6u);
}

TEST_F(MailboxReadTest, AnswerWhileTheHidReadFailsIsNotTaken)
{
    mouse.SetActiveProfile(1);
    // The two failed reads cost a round each, and the third request gets the profile.
    mouse.FailNextGetFeature(2);
    g_HidMailbox.profileIndex = 7;
    EXPECT_EQ(Read(2, 2), 1);  // failed reads show no answer: polling goes on
    EXPECT_EQ(Requests(), 3u);
    EXPECT_EQ(g_HidMailbox.profileIndex, 1);
}

// Bridge form: the request only, then 80 ms (160 ms for the ids), success.
struct BridgeCase {
    uint8_t command;
    uint8_t sub;
    // In bridge form the caller steps through the lighting read: 1 asks for the header, 2 for the
    // record, and 3 sends nothing.
    uint8_t readStage;
    // Empty where no request is expected.
    std::string text;  // the first 27 characters: 9 header bytes
    DWORD wait;
};

class BridgeReadTest : public MailboxReadTest, public ::testing::WithParamInterface<BridgeCase> {};

// In bridge form the read does not take the answer itself, so success only means that the request
// went out or that none was needed. The preset id staying at 0x4242 shows that nothing was stored.
TEST_P(BridgeReadTest, SendsTheRequestAndReportsSuccess)
{
    const BridgeCase c = GetParam();
    std::vector<std::string> texts;
    g_BridgeSender = [&](const char* text) {
        texts.emplace_back(text);
        return true;
    };
    g_BridgeConnected = 1;
    g_HidMailbox.syncIds[0] = 0x4242;
    // Selects the record for stage 2, whose offset 0x4b is 75.
    g_HidMailbox.effectCode = 0xC3;
    g_HidMailbox.readStage = c.readStage;
    g_HidMailbox.keyIndex = 2;
    EXPECT_EQ(Read(c.command, c.sub), 1);
    if (c.text.empty()) {
        EXPECT_TRUE(texts.empty());
        EXPECT_TRUE(sleeps.Waits().empty());
    } else {
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].substr(0, 27), c.text);
        // The first two waits surround the request, as over HID; the third is the only one after
        // it, as there is no second round.
        EXPECT_THAT(sleeps.Waits(), ElementsAre(30u, 50u, c.wait));
    }
    EXPECT_EQ(g_HidMailbox.syncIds[0], 0x4242);
    EXPECT_EQ(Requests(), 0u);
}

// The fourth byte is the command with 0x80 added, the fifth the sequence number, then the
// sub-command, the offset and the length. Key 2 at four bytes each gives offset 8.
INSTANTIATE_TEST_SUITE_P(
    Table, BridgeReadTest,
    ::testing::Values(BridgeCase{1, 0, 0, "06 00 00 81 01 00 00 00 03 ", 80},
                      BridgeCase{2, 1, 0, "06 00 00 82 01 01 00 00 08 ", 160},
                      BridgeCase{2, 6, 0, "06 00 00 82 01 06 00 00 01 ", 80},
                      BridgeCase{4, 0, 0, "06 00 00 84 01 00 08 00 04 ", 80},
                      BridgeCase{6, 0, 0, "06 00 00 86 01 00 00 00 14 ", 80},
                      BridgeCase{9, 0, 1, "06 00 00 89 01 00 00 00 19 ", 80},
                      BridgeCase{9, 0, 2, "06 00 00 89 01 00 4b 00 19 ", 80},
                      BridgeCase{9, 0, 3, "", 0},
                      BridgeCase{10, 5, 0, "06 00 00 8a 01 05 00 00 01 ", 80}));

// Key 2 is past the bank of command 5. Over HID the same read returns 0, but in bridge mode it
// returns 1, still without a request or a wait.
TEST_F(MailboxReadTest, BridgeKeySlotOutsideTheBankSendsNothingAndSucceeds)
{
    g_BridgeSender = [](const char*) { return true; };
    g_BridgeConnected = 1;
    g_HidMailbox.keyIndex = 2;
    EXPECT_EQ(Read(5), 1);
    EXPECT_TRUE(sleeps.Waits().empty());
}

}  // namespace
