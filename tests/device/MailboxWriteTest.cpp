// Every write of the mailbox, byte for byte, and what the device keeps of it.
#include "device/HidMailbox.h"
#include "support/ProtocolTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

using ::testing::ElementsAreArray;

namespace {

// Runs MailboxWrite() once per table row and compares the feature reports it sent with the
// expected ones. A row fills the global mailbox, the write goes through the fixture's simulated
// mouse, and Describe turns each raw report into a short list of ints. Report builds expected
// lists of the same shape for the long, mostly zero reports. The return value, the number of waits
// and, where a row asks for it, the state the device decoded are checked as well. A last test
// makes two writes in a row to show that the second does not reuse the first.
struct WriteCase {
    const char* name;
    std::function<void(HidMailbox&)> fill;
    // Not a count of reports: the row with two lighting reports expects 1, and the rows that send
    // just a lighting header expect 0 although one report went out.
    int32_t result;
    // Each expected report: command, argument, offset, then the data bytes.
    std::vector<std::vector<int>> reports;
    // What the device keeps afterwards (optional).
    std::function<void(const SimulatedMouse&)> kept = nullptr;
};

std::vector<int> Describe(const std::vector<uint8_t>& report)
{
    // The shift binds tighter than the or, so the offset is read low byte first: bytes 0x4B, 0x00
    // give 75. Bytes 0 and 4 are left out and so are not compared here.
    std::vector<int> d = {report[3], report[5], report[6] | report[7] << 8};
    // Byte 8 is the data length, so padding behind the data never reaches the comparison. A report
    // with 20 data bytes becomes 3 + 20 = 23 ints.
    for (int i = 0; i < report[8]; ++i)
        d.push_back(report[9 + i]);
    return d;
}

// head, zero-filled to `size` data bytes, with `tail` at the end.
std::vector<int> Report(std::vector<int> head, size_t size, std::vector<int> tail = {})
{
    // The 3 covers command, argument and offset, which lead `head` but are not data. For the DPI
    // table, 7 ints in front are grown to 3 + 20 - 4 = 19 and the tail of 4 makes 23. A head
    // longer than that would be cut, and a tail longer than size + 3 would wrap the unsigned
    // result.
    head.resize(3 + size - tail.size(), 0);
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

class MailboxWriteTest : public SimulatedDeviceTest,
                         public ::testing::WithParamInterface<WriteCase> {};

TEST_P(MailboxWriteTest, SendsTheReportsOfTheTable)
{
    const WriteCase& c = GetParam();
    // A row sets just the fields it is about. Zeros expected elsewhere, such as dpiValues 1 to 6
    // in the DPI row, need a mailbox that is cleared before each test.
    c.fill(g_HidMailbox);
    EXPECT_EQ(MailboxWrite(), c.result);
    std::vector<std::vector<int>> sent;
    for (const auto& report : Sent())
        sent.push_back(Describe(report));
    EXPECT_EQ(sent, c.reports);
    // Two waits belong to each report, so a row that sends nothing must not wait either.
    EXPECT_EQ(sleeps.Waits().size(), 2 * c.reports.size());
    if (c.kept)
        c.kept(mouse);
}

// Offsets and byte orders differ by object. Sync ids are two bytes each, high byte first: profile
// 2 is at offset 4. Key slots are four bytes each: slot 15 is at 60. Seconds go low byte first:
// 600 is 0x0258, sent as 0x58, 0x02. An empty report list means that the write must refuse before
// it sends.
const WriteCase kWrites[] = {
    {"SyncIdBigEndianAtTwiceTheProfile",
     [](HidMailbox& m) { m.command = 2; m.subCommand = 1; m.profileIndex = 2; m.syncIds[2] = 0x1234; },
     1, {{2, 1, 4, 0x12, 0x34}},
     [](const SimulatedMouse& d) { EXPECT_EQ(d.SyncId(2), 0x1234); }},
    {"SyncIdOfAProfileOutsideTheIdsSendsNothing",
     [](HidMailbox& m) { m.command = 2; m.subCommand = 1; m.profileIndex = 4; }, 0, {}},
    {"ActiveProfile",
     [](HidMailbox& m) { m.command = 2; m.subCommand = 2; m.profileIndex = 1; }, 1, {{2, 2, 0, 1}},
     [](const SimulatedMouse& d) { EXPECT_EQ(d.ActiveProfile(), 1); }},
    {"SleepSecondsLittleEndian",
     [](HidMailbox& m) { m.command = 2; m.subCommand = 3; m.sleepSeconds = 600; },
     1, {{2, 3, 0, 0x58, 0x02}},
     [](const SimulatedMouse& d) { EXPECT_EQ(d.SleepSeconds(), 600); }},
    {"PowerDownSecondsInTheFormOfSleep",
     [](HidMailbox& m) { m.command = 2; m.subCommand = 4; m.powerDownSeconds = 1800; },
     1, {{2, 4, 0, 0x08, 0x07}},
     [](const SimulatedMouse& d) { EXPECT_EQ(d.PowerDownSeconds(), 1800); }},
    {"SensorFlags",
     [](HidMailbox& m) { m.command = 2; m.subCommand = 5; m.sensorFlags = 0x83; }, 1, {{2, 5, 0, 0x83}}},
    {"LiftOff",
     [](HidMailbox& m) { m.command = 2; m.subCommand = 6; m.liftOffCode = 2; }, 1, {{2, 6, 0, 2}}},
    {"SubCommandZeroOfTwoSendsNothing",
     [](HidMailbox& m) { m.command = 2; m.subCommand = 0; m.profileIndex = 1; }, 0, {}},
    {"ChargeCountIsNotWritten", [](HidMailbox& m) { m.command = 2; m.subCommand = 7; }, 0, {}},
    {"ReportRate", [](HidMailbox& m) { m.command = 3; m.rateCode = 8; }, 1, {{3, 0, 0, 8}},
     [](const SimulatedMouse& d) { EXPECT_EQ(d.RateCode(), 8); }},
    {"KeySlot15OfBank0AtOffset60",
     [](HidMailbox& m) { m.command = 4; m.keyIndex = 15; m.keyEncoding = {1, 4, 0, 0}; },
     1, {{4, 0, 60, 1, 4, 0, 0}},
     [](const SimulatedMouse& d) { EXPECT_EQ(d.KeyEncoding(0, 15), (std::array<uint8_t, 4>{1, 4, 0, 0})); }},
    {"KeySlot16OfBank0SendsNothing", [](HidMailbox& m) { m.command = 4; m.keyIndex = 16; }, 0, {}},
    {"BankChosenByKeyBankNotByCommand",
     [](HidMailbox& m) { m.command = 4; m.keyBank = 1; m.keyIndex = 1; m.keyEncoding = {2, 4, 0, 0}; },
     1, {{5, 0, 4, 2, 4, 0, 0}},
     [](const SimulatedMouse& d) { EXPECT_EQ(d.KeyEncoding(1, 1), (std::array<uint8_t, 4>{2, 4, 0, 0})); }},
    {"KeySlot2OfBank1SendsNothing",
     [](HidMailbox& m) { m.command = 5; m.keyBank = 1; m.keyIndex = 2; }, 0, {}},
    {"DpiTable",
     [](HidMailbox& m) {
         // One mask byte, one stage byte, eight two-byte values and two bytes of range bits make
         // the 20 data bytes. Setting the first and the last value pins both ends of the array,
         // low byte first.
         m.command = 6; m.dpiEnabledMask = 0x0F; m.dpiStage = 2; m.dpiValues[0] = 0x0123;
         m.dpiValues[7] = 0xABCD; m.dpiRangeBits = 0x1B1B;
     },
     1, {Report({6, 0, 0, 0x0F, 2, 0x23, 0x01}, 20, {0xCD, 0xAB, 0x1B, 0x1B})}},
    {"DpiColoursGoOutGreenRedBlue",
     [](HidMailbox& m) { m.command = 7; m.dpiColours[0] = 0x00334455; m.dpiColours[7] = 0x00010203; },
     1, {Report({7, 0, 0, 0x44, 0x55, 0x33}, 24, {0x02, 0x03, 0x01})}},
    {"LightingHeaderAndTheRecordOfAPowerSavingCode",
     [](HidMailbox& m) {
         // Code 0xC3 leads to record 3, and records are 25 bytes long, so the second report goes
         // to offset 3 * 25 = 75. The mask 0x8001 is sent as 0x01, 0x80.
         m.command = 9; m.effectCode = 0xC3; m.ledCodeMask = 0x8001;
         m.effectParams[0] = 1; m.effectParams[1] = 2; m.effectParams[2] = 3; m.effectParams[3] = 4;
         // Four parameters and seven three-byte colours fill the 25 bytes. Colour 6 is therefore
         // the tail of the report, and 0x00112233 goes out as 0x22, 0x33, 0x11.
         m.effectColours[0] = 0x00112233; m.effectColours[6] = 0x00AABBCC;
     },
     1, {Report({9, 0, 0, 0xC3, 0x01, 0x80}, 25),
         Report({9, 0, 75, 1, 2, 3, 4, 0x22, 0x33, 0x11}, 25, {0xBB, 0xCC, 0xAA})},
     [](const SimulatedMouse& d) {
         EXPECT_EQ(d.LightingRecord(0)[0], 0xC3);
         EXPECT_EQ(d.LightingRecord(3)[0], 1);
     }},
    {"LightingCodeWithoutARecordSendsTheHeaderOnly",
     [](HidMailbox& m) { m.command = 9; m.effectCode = 0x89; }, 0, {Report({9, 0, 0, 0x89}, 25)}},
    {"LightingCodeZero",
     [](HidMailbox& m) { m.command = 9; m.effectCode = 0x40; }, 0, {Report({9, 0, 0, 0x40}, 25)}},
    {"MiscKeyCount", [](HidMailbox& m) { m.command = 10; m.subCommand = 1; m.miscValue1 = 12; },
     1, {{10, 1, 0, 12}}, [](const SimulatedMouse& d) { EXPECT_EQ(d.MiscValue(1), 12); }},
    {"Misc5", [](HidMailbox& m) { m.command = 10; m.subCommand = 5; m.miscValue5 = 3; }, 1, {{10, 5, 0, 3}}},
    {"MotionWake", [](HidMailbox& m) { m.command = 10; m.subCommand = 6; m.miscValue6 = 1; },
     1, {{10, 6, 0, 1}}},
    {"SubCommandZeroOfTenSendsNothing", [](HidMailbox& m) { m.command = 10; m.subCommand = 0; }, 0, {}},
    {"SubCommandTwoOfTenSendsNothing", [](HidMailbox& m) { m.command = 10; m.subCommand = 2; }, 0, {}},
    {"StatusIsReadOnly", [](HidMailbox& m) { m.command = 1; }, 0, {}},
    {"UnknownCommand", [](HidMailbox& m) { m.command = 11; }, 0, {}},
};

// The row names become part of the test names, so they must be unique and hold just letters,
// digits and underscores, or GoogleTest rejects them.
INSTANTIATE_TEST_SUITE_P(Table, MailboxWriteTest, ::testing::ValuesIn(kWrites),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimulatedDeviceTest, UnlistedSubCommandDoesNotRepeatThePreviousWrite)
{
    g_HidMailbox.command = 2;
    g_HidMailbox.subCommand = 1;
    g_HidMailbox.syncIds[0] = 0x0101;
    ASSERT_EQ(MailboxWrite(), 1);
    // The command and the sync id stay filled in, so a buffer left over from the first write would
    // show up as a second report.
    g_HidMailbox.subCommand = 0;
    EXPECT_EQ(MailboxWrite(), 0);
    EXPECT_EQ(Sent().size(), 1u);
}

}  // namespace
