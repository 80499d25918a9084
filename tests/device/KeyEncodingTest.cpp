// Key function codes to device encodings, and the macro bindings that send
// the key and leave the macro in the mailbox.
#include "device/DeviceKeyEncoding.h"
#include "device/HidMailbox.h"
#include "support/ProtocolTestSupport.h"

#include <gtest/gtest.h>

namespace {

// One table row. The encoding is compared as a whole, so unused bytes must be 0 as well.
struct EncodingCase {
    KeyFunctionCode code;
    DeviceKeyEncoding encoding;
};

class BuiltInEncodingTest : public SimulatedDeviceTest,
                            public ::testing::WithParamInterface<EncodingCase> {};

// For these codes EncodeKeyFunction only fills keyEncoding and leaves command at 4, so sending the
// key stays with the caller's MailboxWrite. A code without a key still returns 1 and yields four
// zeros; the result 0 is kept for macros that cannot be bound.
TEST_P(BuiltInEncodingTest, EncodesWithoutSending)
{
    const EncodingCase c = GetParam();
    g_HidMailbox.command = 4;
    // No row expects nines, so a call that left the field alone would fail even where zeros are
    // expected.
    g_HidMailbox.keyEncoding = {9, 9, 9, 9};
    EXPECT_EQ(EncodeKeyFunction(c.code, {}), 1);
    EXPECT_EQ(g_HidMailbox.keyEncoding, c.encoding);
    EXPECT_EQ(g_HidMailbox.command, 4);
    EXPECT_TRUE(Sent().empty());
}

// For the rows 260 to 511 the second byte is the code less 256: 260 gives 0x04 and 511 gives 0xFF.
// 516 would give 0x104, whose low byte is the 0x04 of code 260, so it has to end as zeros instead.
INSTANTIATE_TEST_SUITE_P(
    Table, BuiltInEncodingTest,
    ::testing::Values(EncodingCase{0, {0, 0, 0, 0}}, EncodingCase{1, {1, 1, 0, 0}},
                      EncodingCase{2, {1, 4, 0, 0}}, EncodingCase{3, {1, 2, 0, 0}},
                      EncodingCase{5, {1, 0x10, 0, 0}}, EncodingCase{10, {6, 3, 0, 0}},
                      EncodingCase{21, {7, 1, 0, 0}}, EncodingCase{26, {9, 4, 3, 0}},
                      EncodingCase{29, {4, 0x23, 2, 0}}, EncodingCase{98, {4, 0xE9, 0, 0}},
                      EncodingCase{114, {0x0B, 0x81, 0, 0}}, EncodingCase{118, {2, 0x4E, 0, 0}},
                      EncodingCase{45, {0, 0, 0, 0}}, EncodingCase{119, {0, 0, 0, 0}},
                      EncodingCase{-3, {0, 0, 0, 0}}, EncodingCase{260, {2, 0x04, 0, 0}},
                      EncodingCase{280, {2, 0x18, 0, 0}}, EncodingCase{511, {2, 0xFF, 0, 0}},
                      // past one byte of HID usage: no key rather than its low byte
                      EncodingCase{516, {0, 0, 0, 0}}, EncodingCase{0x7FFFFFFF, {0, 0, 0, 0}}));

// Builds identical steps with state 1 and delay 10. The loop does not check its bound, so steps
// must stay within the arrays of MacroData.
MacroData StepsMacro(int steps, uint8_t rptType = 0, uint8_t code = 4)
{
    MacroData m;
    m.rptType = rptType;
    m.macRpt = 1;
    m.num = static_cast<uint16_t>(steps);
    for (int k = 0; k < steps; ++k) {
        m.macVal[k] = code;
        m.macSta[k] = 1;
        m.macDly[k] = 10;
    }
    return m;
}

// Holds one group with a two-step macro and a macro without steps, and selects the first. The
// mailbox is left ready to write key 5 with command 4; tests then change the sources or the
// mailbox before they encode.
class MacroBindingTest : public SimulatedDeviceTest {
protected:
    void SetUp() override
    {
        SimulatedDeviceTest::SetUp();
        MacroRecord record;
        record.guid = L"M-GUID";
        record.data = StepsMacro(2, 2, kStepRightButton);
        MacroRecord empty;
        empty.guid = L"EMPTY";
        groups.emplace_back(L"G-GUID", L"Group", std::vector<MacroRecord>{record, empty});
        // sources points at the member, so a later change to groups is seen by the next
        // EncodeKeyFunction call.
        sources.groups = &groups;
        sources.groupGuid = L"G-GUID";
        sources.macroGuid = L"M-GUID";
        // The mailbox is global, so it is replaced to drop what an earlier test left in it.
        g_HidMailbox = HidMailbox();
        g_HidMailbox.command = 4;
        g_HidMailbox.keyIndex = 5;
    }

    std::vector<MacroGroup> groups;
    KeyFunctionSources sources;
};

// Binding a macro takes two writes. EncodeKeyFunction sends the key itself, then switches the
// mailbox to command 8 with the macro in it, so that the caller's next MailboxWrite uploads the
// macro.
TEST_F(MacroBindingTest, UserMacroSendsTheKeyAndLeavesTheMacroForItsSlot)
{
    EXPECT_EQ(EncodeKeyFunction(150, sources), 1);
    // The second byte is the loop mode for rptType 2, and the third is the macro slot, which
    // equals the key index 5.
    EXPECT_EQ(mouse.KeyEncoding(0, 5), (std::array<uint8_t, 4>{0x0A, 2, 5, 0}));
    EXPECT_EQ(g_HidMailbox.command, 8);
    EXPECT_EQ(g_HidMailbox.macroIndex, 5);
    EXPECT_EQ(g_HidMailbox.macroData.macVal[0], 233);  // renumbered for the device
    EXPECT_EQ(MailboxWrite(), 1);
    // Byte 4 of the slot is the first step's code, behind the four header bytes of the stream.
    EXPECT_EQ(mouse.MacroSlot(5)[4], 233);
}

TEST_F(MacroBindingTest, LoopModesGoOutAsZeroOneOrTwo)
{
    // Only the first element names std::pair; the element type is deduced from it and the plain
    // braces follow suit.
    for (auto [rptType, mode] : {std::pair{0, 0}, {1, 1}, {2, 2}, {3, 2}, {5, 2}}) {
        groups[0].macros[0].data.rptType = static_cast<uint8_t>(rptType);
        // A successful call leaves command 8 behind, so each round has to restore the key write.
        g_HidMailbox.command = 4;
        ASSERT_EQ(EncodeKeyFunction(120, sources), 1);
        EXPECT_EQ(g_HidMailbox.keyEncoding[1], mode) << rptType;
    }
}

// A macro without steps, an unknown macro and an unknown group all return 0, clear the encoding
// and keep command 4. Nothing is sent by the call itself.
TEST_F(MacroBindingTest, MissingOrEmptyMacroLeavesTheKeyOff)
{
    const std::pair<std::wstring, std::wstring> stale[] = {
        {L"G-GUID", L"EMPTY"}, {L"G-GUID", L"NONE"}, {L"NONE", L"M-GUID"}};
    for (const auto& [group, macro] : stale) {
        sources.groupGuid = group;
        sources.macroGuid = macro;
        g_HidMailbox.keyEncoding = {1, 1, 1, 1};
        EXPECT_EQ(EncodeKeyFunction(200, sources), 0);
        EXPECT_EQ(g_HidMailbox.keyEncoding, (DeviceKeyEncoding{0, 0, 0, 0}));
        EXPECT_EQ(g_HidMailbox.command, 4);
    }
    EXPECT_TRUE(Sent().empty());
    sources.groups = nullptr;
    EXPECT_EQ(EncodeKeyFunction(200, sources), 0);
    // The caller's write then switches the button off.
    mouse.SetObject(4, 0, std::vector<uint8_t>(64, 0xEE));
    EXPECT_EQ(MailboxWrite(), 1);
    // The stored keys were filled with 0xEE before, so zeros here can only come from the write.
    EXPECT_EQ(mouse.KeyEncoding(0, 5), (std::array<uint8_t, 4>{0, 0, 0, 0}));
}

// The binding goes out with the command the caller had set, here 5, while the macro slot is still
// the plain key index 1; the bank adds nothing to it.
TEST_F(MacroBindingTest, BankOneSlotUsesTheSameMacroSlot)
{
    g_HidMailbox.command = 5;
    g_HidMailbox.keyBank = 1;
    g_HidMailbox.keyIndex = 1;
    ASSERT_EQ(EncodeKeyFunction(120, sources), 1);
    EXPECT_EQ(Sent().back()[3], 5);
    EXPECT_EQ(g_HidMailbox.macroIndex, 1);
}

// Codes 100 to 102 take entries 0 to 2 of otherKeyMacros, and 103 to 110 take entries 0 to 7 of
// shortCutMacros. Codes 100 and 103 leave kStepMove as it is in the mailbox, whereas 101 and 102
// renumber their steps for the device.
TEST_F(MacroBindingTest, BuiltInMacros)
{
    std::vector<MacroData> other = {StepsMacro(1, 0, kStepMove), StepsMacro(1, 0, kStepMove),
                                    StepsMacro(3, 0, kStepLeftButton)};
    std::vector<MacroData> shortCuts(8, StepsMacro(1, 0, kStepMove));
    // Code 110 selects this entry without steps. Its key is still bound and sent, unlike a user
    // macro without steps, but the result is 0.
    shortCuts[7] = MacroData();
    bool fireRewritePending = true;
    sources.otherKeyMacros = &other;
    sources.shortCutMacros = &shortCuts;
    sources.fireDelay = 30;
    sources.fireRewritePending = &fireRewritePending;

    struct Case {
        KeyFunctionCode code;
        uint8_t mode;
        uint8_t firstCode;  // of the macro left in the mailbox
        int32_t result;
    };
    for (const Case& c : {Case{100, 0, kStepMove, 1}, Case{101, 0, 254, 1},
                          Case{102, 1, 232, 1}, Case{103, 0, kStepMove, 1},
                          Case{110, 0, 0, 0}}) {
        g_HidMailbox.command = 4;
        EXPECT_EQ(EncodeKeyFunction(c.code, sources), c.result) << c.code;
        EXPECT_EQ(g_HidMailbox.keyEncoding, (DeviceKeyEncoding{0x0A, c.mode, 5, 0})) << c.code;
        EXPECT_EQ(g_HidMailbox.command, 8) << c.code;
        EXPECT_EQ(g_HidMailbox.macroData.macVal[0], c.firstCode) << c.code;
    }
    EXPECT_EQ(Sent().size(), 5u);

    g_HidMailbox.command = 4;
    // The pass over code 102 above ran with the flag set too, so it is set again to show that this
    // call clears it through the pointer.
    fireRewritePending = true;
    ASSERT_EQ(EncodeKeyFunction(102, sources), 1);
    // With fireDelay 30, the listed delay of 10 becomes 40 in the mailbox copy.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(g_HidMailbox.macroData.macDly[k], 40u);
    EXPECT_FALSE(fireRewritePending);
    EXPECT_EQ(other[2].macDly[0], 10u);  // the list itself is unchanged
}

// Code 102 needs a third entry and the list has one; code 105 needs shortCutMacros, which is not
// set here. Both end like a missing user macro: result 0, zeros, and command 4 kept for the
// caller's write.
TEST_F(MacroBindingTest, ShortBuiltInListSwitchesTheKeyOff)
{
    std::vector<MacroData> other = {StepsMacro(1)};
    sources.otherKeyMacros = &other;
    EXPECT_EQ(EncodeKeyFunction(102, sources), 0);
    EXPECT_EQ(EncodeKeyFunction(105, sources), 0);
    EXPECT_EQ(g_HidMailbox.keyEncoding, (DeviceKeyEncoding{0, 0, 0, 0}));
    EXPECT_EQ(g_HidMailbox.command, 4);
    EXPECT_TRUE(Sent().empty());
}

}  // namespace
