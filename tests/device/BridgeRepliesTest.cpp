// The bridge's reports taken apart: hex texts, read answers and input
// reports, each value checked before it is stored.
#include <gtest/gtest.h>

#include "BridgeLinkFixture.h"
#include "device/BridgeReplies.h"
#include "device/DeviceSettings.h"
#include "device/HidMailbox.h"
#include "mouse/MouseConfig.h"

#include <string>
#include <vector>

namespace {

// Widens char by char without a code page conversion, which is enough for the hex digits and
// spaces that reports are written in.
std::wstring Wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

// A 41-byte answer report to `command` with the answer data d0, d1, ... at byte 9.
std::wstring AnswerText(int command, const std::vector<uint8_t>& data, size_t size = 41)
{
    // The bytes the data does not cover stay 0. The size must be at least 9, because the count at
    // byte 8 is written whatever the size is.
    std::vector<uint8_t> report(size, 0);
    report[0] = 6;
    // An answer carries its command with the top bit set: command 2 becomes 0x82.
    report[3] = static_cast<uint8_t>(command | 0x80);
    // The count is that of the whole data, even when a smaller size makes the loop below cut the
    // data off.
    report[8] = static_cast<uint8_t>(data.size());
    for (size_t i = 0; i < data.size() && 9 + i < size; ++i)
        report[9 + i] = data[i];
    return Wide(SimulatedBridge::HexText(report));
}

// The mouse page's state that read answers change.
struct PageState {
    // The gear and mode tables are assigned after Normalise, so the tests can rely on exactly
    // these entries.
    PageState()
    {
        config.Normalise();
        // Gears 1..4: registers 10, 20, 20, 30 with multipliers 0, 0, 1, 2.
        config.feature.gearRegister = {{1, 10}, {2, 20}, {3, 20}, {4, 30}};
        // Gears 2 and 3 share register 20, so a lookup by register alone is ambiguous and the
        // multiplier has to decide between them.
        config.feature.gearMultiplier = {{1, 0}, {2, 0}, {3, 1}, {4, 2}};
        // Modes 1 and 2 share code 0x83 on purpose: a lookup by code has to settle on the first of
        // them. No mode has 0x87, which the effect header test uses as an unknown code.
        config.feature.ledModeCodes = {{0, 0x81}, {1, 0x83}, {2, 0x83}, {3, 0x85}};
    }
    // Builds the answer's text and applies it to this state. The target refers to the members, so
    // what an answer stores is visible in them afterwards and a second call continues from there.
    BridgeAnswerResult Apply(int command, const std::vector<uint8_t>& data, size_t size = 41)
    {
        BridgeAnswerTarget target{config, curProfile, syncIds, curLedMode, mailbox};
        return ApplyBridgeReadAnswer(AnswerText(command, data, size), command, target);
    }
    MouseConfig config;
    // Starts at 1, so the tests look for stored values at index 1 of adv and led, and a fall back
    // to profile 0 shows as a change.
    int32_t curProfile = 1;
    uint16_t syncIds[4] = {};
    int32_t curLedMode = 0;
    HidMailbox mailbox;
};

using Outcome = BridgeAnswerOutcome;

} // namespace

TEST(BridgeReplies, HexTextsOfEitherCaseAreTakenMalformedOnesRefused)
{
    using Bytes = std::vector<uint8_t>;
    EXPECT_EQ(ParseHexText(L"05 00 FF 7a"), Bytes({0x05, 0x00, 0xFF, 0x7A}));
    EXPECT_EQ(ParseHexText(L"0a 1b "), Bytes({0x0A, 0x1B}));  // the program's own request form
    // An empty text is accepted and gives no bytes; that is a different result from the refusal
    // checked below.
    EXPECT_EQ(ParseHexText(L""), Bytes());
    // In turn: a group of one digit, a group of three, a letter that is not hex, a comma as
    // separator, and no digits at all.
    for (const wchar_t* text : {L"5A 1", L"5A 123", L"5G", L"5A,1B", L"--"})
        EXPECT_FALSE(ParseHexText(text)) << text;
    // One group followed by 190 spaces, the length of 64 full groups: trailing spaces neither
    // count as groups nor make the text malformed.
    EXPECT_TRUE(ParseHexText(std::wstring(64 * 3, L' ').replace(0, 2, L"01")));
}

// The buffer takes 64 groups; the groups after them are not looked at.
TEST(BridgeReplies, GroupsBeyondTheBufferAreIgnored)
{
    using Bytes = std::vector<uint8_t>;
    // Each group ends in a space, so whatever is appended to this text starts group 65.
    std::wstring groups;
    for (int i = 0; i < 64; ++i)
        groups += L"01 ";
    EXPECT_EQ(ParseHexText(groups + L"02 03"), Bytes(64, 0x01));
    EXPECT_EQ(ParseHexText(groups + L"zz"), Bytes(64, 0x01));
    // The second argument lowers the limit, here to two bytes. A malformed group behind the limit
    // is not noticed, while one inside it refuses the whole text.
    EXPECT_EQ(ParseHexText(L"01 02 03", 2), Bytes({0x01, 0x02}));
    EXPECT_EQ(ParseHexText(L"01 02 zz", 2), Bytes({0x01, 0x02}));
    EXPECT_FALSE(ParseHexText(L"01 zz 03", 2));

    const auto report = DecodeBridgeInputReport(groups + L"02");
    ASSERT_TRUE(report);
    // Index 63 is the last byte of the buffer and holds group 64; the 02 in group 65 must not
    // replace it.
    EXPECT_EQ((*report)[63], 0x01);
}

// A short report leaves the bytes it does not reach 0.
TEST(BridgeReplies, InputReportsAreZeroFilledToTheBuffer)
{
    const auto report = DecodeBridgeInputReport(L"05 00 01 00 00 00 02 01 03 81 00 20 03 00 00");
    ASSERT_TRUE(report);
    EXPECT_EQ((*report)[2], 1);
    // A value of two bytes, low byte first: 0x20 + 256 * 0x03 = 32 + 768 = 800.
    EXPECT_EQ((*report)[11] + 256 * (*report)[12], 800);
    EXPECT_EQ((*report)[63], 0);
    // The same report cut after byte 11, so the high byte of that value is missing and reads as 0.
    const auto shortReport = DecodeBridgeInputReport(L"05 00 01 00 00 00 02 01 03 81 00 20");
    ASSERT_TRUE(shortReport);
    EXPECT_EQ((*shortReport)[11], 0x20);
    EXPECT_EQ((*shortReport)[12], 0);
    // No groups at all is still a report, unlike a text with a malformed group: the last line's 0x
    // refuses all twelve good bytes before it.
    EXPECT_TRUE(DecodeBridgeInputReport(L""));
    EXPECT_FALSE(DecodeBridgeInputReport(L"05 00 01 00 00 00 02 01 03 81 00 20 0x"));
}

// The answer to command 2 does not say which setting it holds. The sub-command left in the mailbox
// by the request decides how the data is read, so each case sets it before applying the answer.
TEST(BridgeReplies, SettingsAnswersByPendingSubCommand)
{
    struct Case {
        int subCommand;
        std::vector<uint8_t> data;
        std::function<void(const PageState&)> check;
    };
    // Times come low byte first and in seconds: 0x2C, 0x01 is 300 s and is stored as 5 minutes. 30
    // s and 3601 s both end up as 1 minute, and both are still reported as stored rather than
    // refused.
    const Case cases[] = {
        {1, {0x12, 0x34, 0, 1, 0xFF, 0xFF, 0, 0}, [](const PageState& s) {
             // The sync ids come high byte first, the opposite of the times below: 0x12, 0x34
             // gives 0x1234.
             EXPECT_EQ(s.syncIds[0], 0x1234);
             EXPECT_EQ(s.syncIds[1], 1);
             EXPECT_EQ(s.syncIds[2], 0xFFFF);
             EXPECT_EQ(s.syncIds[3], 0);
         }},
        {2, {2}, [](const PageState& s) { EXPECT_EQ(s.curProfile, 2); }},
        {2, {3}, [](const PageState& s) { EXPECT_EQ(s.curProfile, 0); }},  // only three profiles
        {2, {0xFF}, [](const PageState& s) { EXPECT_EQ(s.curProfile, 0); }},
        {3, {30, 0}, [](const PageState& s) { EXPECT_EQ(s.config.power.SleepTime, 1); }},
        {3, {0x10, 0x0E}, [](const PageState& s) { EXPECT_EQ(s.config.power.SleepTime, 60); }},  // 3600 s
        {3, {0x11, 0x0E}, [](const PageState& s) { EXPECT_EQ(s.config.power.SleepTime, 1); }},  // 3601 s
        {3, {0x2C, 0x01}, [](const PageState& s) { EXPECT_EQ(s.config.power.SleepTime, 5); }},
        {4, {0x58, 0x02}, [](const PageState& s) { EXPECT_EQ(s.mailbox.powerDownSeconds, 600); }},
        {5, {0x83}, [](const PageState& s) {
             EXPECT_EQ(s.config.power.StraightLineCorrectEn, 1);
             EXPECT_EQ(s.config.power.RippleCtrlEn, 1);
         }},
        {5, {0x02}, [](const PageState& s) {
             // Bit 1 alone turns on RippleCtrlEn and leaves StraightLineCorrectEn at 0.
             EXPECT_EQ(s.config.power.StraightLineCorrectEn, 0);
             EXPECT_EQ(s.config.power.RippleCtrlEn, 1);
         }},
        {6, {1}, [](const PageState& s) { EXPECT_EQ(s.config.power.LODHeight, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subCommand);
        // A fresh state for each case. Its profile is 1, so the cases that expect 0 show that an
        // out-of-range profile is replaced by 0, not skipped.
        PageState state;
        state.mailbox.subCommand = static_cast<uint8_t>(c.subCommand);
        EXPECT_EQ(state.Apply(2, c.data).outcome, Outcome::Stored);
        c.check(state);
    }
}

TEST(BridgeReplies, DpiTableTakesEnabledStagesSelectionAndGears)
{
    PageState state;
    // The starting selection and gear indexes differ from what the answer would give, so a value
    // that was kept can be told from one that was stored.
    state.config.adv[1].cruseldpi = 4;
    state.config.adv[1].slots[0].gearIndex = 5;
    state.config.adv[1].slots[2].gearIndex = 6;
    state.config.adv[1].slots[7].gearIndex = 7;
    // Layout of the table: byte 0 is a mask of enabled stages, byte 1 the selected stage counted
    // from 1, then two bytes per slot for its register, and from byte 18 two bits per slot for its
    // range.
    std::vector<uint8_t> data(20, 0);
    data[0] = 0x07;  // stages 0..2 enabled
    data[1] = 3;     // stage 3 selected
    // values: slot 0 register 10, slot 1 register 20, slot 2 register 20, slot 7 register 99
    data[2] = 10;
    data[4] = 20;
    data[6] = 20;
    data[16] = 99;
    // 0x24 is 00 10 01 00 in pairs of bits; the lowest pair belongs to slot 0, the next to slot 1.
    data[18] = 0x24;  // ranges 0, 1, 2 for slots 0, 1, 2
    EXPECT_EQ(state.Apply(6, data).outcome, Outcome::DpiTable);
    const auto& slots = state.config.adv[1].slots;
    // The wire counts stages from 1 and the page from 0, so stage 3 becomes index 2.
    EXPECT_EQ(state.config.adv[1].cruseldpi, 2);
    EXPECT_EQ(slots[0].enabled, 1);
    EXPECT_EQ(slots[3].enabled, 0);
    EXPECT_EQ(slots[0].gearIndex, 1);  // register 10, range 0
    // Gear 2 has register 20 as well, but with multiplier 0; taking the first match on the
    // register would give 2 here.
    EXPECT_EQ(slots[1].gearIndex, 3);  // register 20, range 1: the gear generated with multiplier 1
    EXPECT_EQ(slots[2].gearIndex, 6);  // register 20, range 2: no such gear, unchanged
    EXPECT_EQ(slots[7].gearIndex, 7);  // a register no gear has: unchanged
    EXPECT_TRUE(state.config.adv[0] == PageState().config.adv[0]);  // other profiles untouched

    // A selected stage of 0 or above 8 keeps the selection.
    for (const uint8_t stage : {0, 9, 0xFF}) {
        // The selection is 2 from the first answer, and the rest of the table is applied again
        // unchanged, so a different value could come only from the stage byte.
        data[1] = stage;
        state.Apply(6, data);
        EXPECT_EQ(state.config.adv[1].cruseldpi, 2) << int(stage);
    }
}

TEST(BridgeReplies, DpiColoursAndEffectRecord)
{
    PageState state;
    std::vector<uint8_t> colours(24);
    // Bytes 1 to 24, all different, so a swapped channel or a slot read at the wrong offset gives
    // a different colour.
    for (size_t i = 0; i < colours.size(); ++i)
        colours[i] = static_cast<uint8_t>(i + 1);
    EXPECT_EQ(state.Apply(7, colours).outcome, Outcome::Stored);
    // Green, red, blue on the wire.
    EXPECT_EQ(state.config.adv[1].slots[0].colour, 0xFF020103u);
    // Slot 7 starts at byte 21, with 0x16, 0x17, 0x18 for green, red and blue. Stored as alpha,
    // red, green, blue this is 0xFF171618.
    EXPECT_EQ(state.config.adv[1].slots[7].colour, 0xFF171618u);

    // Command 9 is answered in two steps, and the read stage tells them apart: 1 is the header, 2
    // the record. The record goes to the block of the current mode in the current profile, here
    // led[1][3].
    state.mailbox.readStage = 2;
    state.curLedMode = 3;
    std::vector<uint8_t> record(25, 0);
    record[0] = 4;     // frequency
    record[1] = 2;     // direction
    // The code runs against the brightness: brightness is 6 minus the code, so code 1 gives 5.
    record[2] = 1;     // brightness code: brightness 5
    // One bit per colour: 0x41 is bits 0 and 6. The colours themselves follow from byte 4, three
    // bytes each.
    record[3] = 0x41;  // colours 0 and 6
    record[4] = 0x11;  // colour 0 green
    record[5] = 0x22;  // red
    record[6] = 0x33;  // blue
    EXPECT_EQ(state.Apply(9, record).outcome, Outcome::EffectRecord);
    const MouseLedSetting& block = state.config.led[1][3];
    EXPECT_EQ(block.frequencyvalue, 4);
    EXPECT_EQ(block.directionsel, 2);
    EXPECT_EQ(block.brightnessvalue, 5);
    EXPECT_EQ(block.colours[0].enabled, 1);
    EXPECT_EQ(block.colours[1].enabled, 0);
    EXPECT_EQ(block.colours[6].enabled, 1);
    EXPECT_EQ(block.colours[0].colour, 0xFF221133u);
}

// The header is code, then the mode mask low byte first: 0x02, 0x01 gives 0x0102. Bit 0x40 is
// cleared before the code is stored, so 0xC3 becomes 0x83 and 0xFF becomes 0xBF.
TEST(BridgeReplies, EffectHeaderStoresTheModeAndAsksForTheRecord)
{
    struct Case {
        uint8_t code;
        uint8_t storedCode;
        int32_t mode;  // the page's mode afterwards (starts at 9)
        uint16_t mask;
    };
    const Case cases[] = {
        {0xC3, 0x83, 1, 0x0102},  // power-saving flag cleared; first mode of code 0x83
        {0x85, 0x85, 3, 0x0102},
        {0x87, 0x87, 9, 0x0102},  // a code no mode has keeps the mode
        {0x80, 0x80, 9, 0},       // outside 0x81..0x89: no lighting change
        {0xFF, 0xBF, 9, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.code));
        PageState state;
        state.mailbox.readStage = 1;
        // Mode 9 is not among the page's mode codes, so it can remain only if the header left the
        // mode alone.
        state.curLedMode = 9;
        EXPECT_EQ(state.Apply(9, {c.code, 0x02, 0x01}).outcome, Outcome::EffectHeader);
        EXPECT_EQ(state.mailbox.effectCode, c.storedCode);
        EXPECT_EQ(state.curLedMode, c.mode);
        EXPECT_EQ(state.config.feature.ledModeMask, c.mask);
        // The header leaves the mailbox set for the next read: the same command again, now at
        // stage 2. This holds for the codes without a lighting change too.
        EXPECT_EQ(state.mailbox.command, 9);
        EXPECT_EQ(state.mailbox.readStage, 2);
    }
}

// Refused means that the answer held a value or met a profile out of range; NoChange means that
// there was nothing in it to store. Neither may touch the settings. Brightness code 6 would give 0
// and code 0 would give 6, both outside 1 to 5.
TEST(BridgeReplies, OutOfRangeAnswersChangeNothing)
{
    struct Case {
        const char* name;
        int command;
        int readStage;
        std::vector<uint8_t> data;
        size_t size;
        int32_t curProfile;
        Outcome outcome;
    };
    const Case cases[] = {
        {"record with frequency 0", 9, 2, {0, 1, 1, 1}, 41, 1, Outcome::Refused},
        {"record with frequency 8", 9, 2, {8, 1, 1, 1}, 41, 1, Outcome::Refused},
        {"record with direction 4", 9, 2, {3, 4, 1, 1}, 41, 1, Outcome::Refused},
        {"record with brightness below 1", 9, 2, {3, 1, 6, 1}, 41, 1, Outcome::Refused},
        {"record with brightness above 5", 9, 2, {3, 1, 0, 1}, 41, 1, Outcome::Refused},
        {"DPI table for a profile out of range", 6, 0, {1, 1}, 41, 3, Outcome::Refused},
        {"colours for a negative profile", 7, 0, {1, 2, 3}, 41, -1, Outcome::Refused},
        {"answer to a write", 4, 0, {1, 2, 3}, 41, 1, Outcome::NoChange},
        {"unknown command", 12, 0, {1, 2, 3}, 41, 1, Outcome::NoChange},
        {"effect of an unknown stage", 9, 3, {0x83}, 41, 1, Outcome::NoChange},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageState state;
        state.curProfile = c.curProfile;
        state.mailbox.readStage = static_cast<uint8_t>(c.readStage);
        // A full copy taken after the case's set-up, so the comparisons below see just what the
        // answer did.
        const PageState before = state;
        EXPECT_EQ(state.Apply(c.command, c.data, c.size).outcome, c.outcome);
        EXPECT_TRUE(state.config.adv[1] == before.config.adv[1]);
        // All modes are compared, not just the current one, so a record stored in the wrong block
        // would show too.
        for (int m = 0; m < kLedModeCount; ++m)
            EXPECT_TRUE(state.config.led[1][m] == before.config.led[1][m]);
        EXPECT_EQ(state.curProfile, before.curProfile);
    }
    PageState state;
    BridgeAnswerTarget target{state.config, state.curProfile, state.syncIds, state.curLedMode, state.mailbox};
    // AnswerText can build only well-formed texts, so the malformed one is passed directly. Its
    // shortness is not the reason for the refusal, as short answers are accepted; the group 0x is.
    EXPECT_EQ(ApplyBridgeReadAnswer(L"06 00 0x", 1, target).outcome, Outcome::Refused);
}

// The lift-off answer is the chip's code for one of the page's two choices:
// every code the chip's choices use is taken, any other is refused.
TEST(BridgeReplies, LiftOffCodesAreTakenAsTheChipHoldsThem)
{
    // The same code means different things by chip: 2 is choice 1 on chip 6, choice 0 on chip 7
    // and refused on chip 5, where the codes 0 and 1 are the choices themselves.
    const struct {
        int chip;
        uint8_t code;
        int choice;  // -1: refused, the choice stays 1
    } cases[] = {
        {6, 0, 0}, {6, 2, 1}, {6, 1, -1}, {6, 3, -1},
        {7, 2, 0}, {7, 3, 1}, {7, 0, -1}, {7, 1, -1}, {7, 0xFF, -1},
        {5, 0, 0}, {5, 1, 1}, {5, 2, -1}, {0, 3, -1},
    };
    for (const auto& c : cases) {
        PageState state;
        state.config.chip = c.chip;
        // Starts at 1, so a refused code that was stored as 0 would show.
        state.config.power.LODHeight = 1;
        state.mailbox.subCommand = 6;
        EXPECT_EQ(state.Apply(2, {c.code}).outcome, c.choice < 0 ? Outcome::Refused : Outcome::Stored)
            << "chip " << c.chip << ", code " << int(c.code);
        EXPECT_EQ(state.config.power.LODHeight, c.choice < 0 ? 1 : c.choice) << "chip " << c.chip << ", code " << int(c.code);
    }
    // What the write sends for a choice on a chip with lift-off codes reads
    // back as that choice.
    for (int chip : {6, 7})
        for (int choice = 0; choice < kLiftOffChoices; ++choice)
            EXPECT_EQ(LiftOffChoiceFor(chip, LiftOffCodeFor(chip, choice)), choice) << chip;
}

// A short answer is read as if its missing bytes were 0.
TEST(BridgeReplies, ShortAnswersReadTheMissingBytesAsZero)
{
    PageState state;
    state.mailbox.readStage = 2;
    state.curLedMode = 3;
    // A colour other than black, so the check below proves that the missing bytes were written as
    // 0 and not skipped.
    state.config.led[1][3].colours[0].colour = 0xFF123456u;
    // 13 bytes end with the colour mask at byte 12. Colour 0 is therefore enabled, but its three
    // bytes are missing and it becomes opaque black.
    EXPECT_EQ(state.Apply(9, {3, 1, 1, 1}, 13).outcome, Outcome::EffectRecord);
    EXPECT_EQ(state.config.led[1][3].frequencyvalue, 3);
    EXPECT_EQ(state.config.led[1][3].colours[0].enabled, 1);
    EXPECT_EQ(state.config.led[1][3].colours[0].colour, 0xFF000000u);

    state.config.chip = 5;
    // The chip is the third data byte, byte 11 of the report, and this report ends at byte 10: the
    // chip set before is overwritten with 0, not kept.
    EXPECT_EQ(state.Apply(1, {}, 11).outcome, Outcome::Status);
    EXPECT_EQ(state.config.chip, 0);

    state.config.adv[1].cruseldpi = 4;
    // Just the mask and the selected stage are present: stage 0 is enabled and stage 2 selected,
    // which is index 1.
    EXPECT_EQ(state.Apply(6, {0x01, 0x02}, 11).outcome, Outcome::DpiTable);
    EXPECT_EQ(state.config.adv[1].cruseldpi, 1);
    EXPECT_EQ(state.config.adv[1].slots[0].enabled, 1);
    EXPECT_EQ(state.config.adv[1].slots[1].enabled, 0);
}

// The battery byte holds charging in its top bit and the level in the other seven: 0xD5 is 0x80 +
// 0x55, charging at 85. A level above 100 is cut to 100, as for 0x7F, which is 127.
TEST(BridgeReplies, StatusAnswerGivesChipBatteryAndCharging)
{
    struct Case {
        uint8_t battery;
        bool charging;
        int32_t level;
    };
    for (const Case& c : {Case{0x55, false, 85}, Case{0xD5, true, 85}, Case{0x7F, false, 100}, Case{0xFF, true, 100}}) {
        PageState state;
        const BridgeAnswerResult result = state.Apply(1, {0, c.battery, 6});
        EXPECT_EQ(result.outcome, Outcome::Status);
        EXPECT_EQ(result.status.chip, 6);
        EXPECT_EQ(state.config.chip, 6);
        EXPECT_EQ(result.status.charging, c.charging);
        EXPECT_EQ(result.status.level, c.level);
    }
}

// The answer as the bridge publishes it reaches the window and is stored.
using BridgeReplyLink = BridgeLinkFixture;
TEST_F(BridgeReplyLink, PublishedReadAnswerIsStored)
{
    // Built by hand rather than with AnswerText, and with the count at byte 8 left 0: the answer
    // is stored all the same, so the decoding does not depend on that count.
    std::vector<uint8_t> report(41, 0);
    report[0] = 6;
    report[3] = 0x82;
    report[9] = 0x83;
    bridge.PublishReadAnswer(2, report);
    ASSERT_TRUE(window.WaitForStatus(0x602));
    const RecordedMessage& message = window.Messages().back();
    PageState state;
    // The sub-command is not part of the published report; without it the data byte 0x83 could not
    // be read as the two correction switches.
    state.mailbox.subCommand = 5;
    BridgeAnswerTarget target{state.config, state.curProfile, state.syncIds, state.curLedMode, state.mailbox};
    // The window receives 0x602 for a read answer to command 2; the low four bits give the command
    // back.
    EXPECT_EQ(ApplyBridgeReadAnswer(message.text, static_cast<int>(message.lParam & 0xF), target).outcome, Outcome::Stored);
    EXPECT_EQ(state.config.power.StraightLineCorrectEn, 1);
    EXPECT_EQ(state.config.power.RippleCtrlEn, 1);
}
