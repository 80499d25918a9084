// The macro stream byte for byte, its upload in chunks and its read back.
#include "device/DeviceKeyEncoding.h"
#include "device/HidMailbox.h"
#include "device/MacroStream.h"
#include "support/ProtocolTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

// The state gives a key step its direction, 1 for press and 2 for release. For a move it gives the
// signs of x and y: 3 makes both negative, 4 only x, 5 only y and 6 neither. A DPI step (code 253)
// carries its value in x.
struct Step {
    uint8_t code;
    uint8_t state;
    uint32_t delay;
    uint16_t x = 0;
    uint16_t y = 0;
};

// num serves as the write index and ends as the step count, so it relies on a new MacroData
// starting at 0.
MacroData Macro(std::initializer_list<Step> steps, uint16_t repeat = 1)
{
    MacroData m;
    m.macRpt = repeat;
    for (const Step& s : steps) {
        m.macVal[m.num] = s.code;
        m.macSta[m.num] = s.state;
        m.macDly[m.num] = s.delay;
        m.extVal[m.num] = {s.x, s.y};
        ++m.num;
    }
    return m;
}

struct StreamCase {
    // Becomes the test's name through the generator below, so it may hold only letters, digits and
    // underscores and must be unique.
    const char* name;
    MacroData macro;
    // A key step is its code and a byte with the delay in the low seven bits and the top bit set
    // for release: release after 127 gives 0xFF. A longer delay puts 127 there, then 0xFF and the
    // rest in three bytes, low byte first: 200 - 127 = 73 gives 0x49 0x00 0x00.
    std::vector<uint8_t> events;  // the stream after its 4 header bytes
};

class MacroStreamTest : public ::testing::TestWithParam<StreamCase> {};

// The header is the repeat count and the number of event bytes, low byte first. The size is
// narrowed to one byte here, so a row must stay below 256 event bytes.
TEST_P(MacroStreamTest, EncodesEachStep)
{
    const StreamCase& c = GetParam();
    std::vector<uint8_t> expected = {1, 0, static_cast<uint8_t>(c.events.size()), 0};
    expected.insert(expected.end(), c.events.begin(), c.events.end());
    EXPECT_EQ(BuildMacroStream(c.macro), expected);
}

// A move is its code, one delay byte and x and y as signed 16-bit values; beyond 255 it adds 0xFF
// and the rest, so 300 leaves 45, or 0x2D. A DPI step adds 0xFF and the whole delay: 1000 is 0xE8
// 0x03 0x00. Other codes carry no delay; their zero padding follows the length of the key step
// before them, five bytes after a long one and none at the start.
INSTANTIATE_TEST_SUITE_P(
    Table, MacroStreamTest,
    ::testing::Values(
        StreamCase{"NoSteps", Macro({}), {}},
        StreamCase{"KeyShortAndLongDelay", Macro({{4, 1, 20}, {4, 2, 200}}),
                   {0x04, 0x14, 0x04, 0xFF, 0xFF, 0x49, 0x00, 0x00}},
        StreamCase{"ReleaseWithShortDelayAndPressWithLongDelay",
                   Macro({{0x28, 2, 127}, {0x28, 1, 128}}),
                   {0x28, 0xFF, 0x28, 0x7F, 0xFF, 0x01, 0x00, 0x00}},
        StreamCase{"MoveLeftAndUpWithLongDelay", Macro({{254, 3, 300, 10, 5}}),
                   {254, 0xFF, 0xF6, 0xFF, 0xFB, 0xFF, 0xFF, 0x2D, 0x00, 0x00}},
        StreamCase{"MoveSignsByState",
                   Macro({{254, 4, 0, 1, 2}, {254, 5, 255, 1, 2}, {254, 6, 7, 1, 2}}),
                   {254, 0, 0xFF, 0xFF, 2, 0, 254, 0xFF, 1, 0, 0xFE, 0xFF, 254, 7, 1, 0, 2, 0}},
        StreamCase{"DpiWithoutAndWithDelay", Macro({{253, 9, 0, 3}, {253, 9, 1000, 3}}),
                   {253, 3, 253, 3, 0xFF, 0xE8, 0x03, 0x00}},
        StreamCase{"DelayOnlyAfterALongKeyTakesFiveZeros", Macro({{4, 1, 500}, {0, 0, 40}}),
                   {4, 0x7F, 0xFF, 0x75, 0x01, 0x00, 0, 0, 0, 0, 0, 0}},
        StreamCase{"OtherCodeFirstHasNoTail", Macro({{0, 0, 40}, {250, 1, 0}}), {0, 250}},
        StreamCase{"MouseButtonCodesAreKeyCodes", Macro({{232, 1, 0}, {236, 2, 3}}),
                   {232, 0x00, 236, 0x83}},
        StreamCase{"DelaysBeyond24BitsAreTheLongestOne", Macro({{4, 1, 0xFFFFFFFFu}, {253, 9, 0x1000000u, 3}}),
                   {0x04, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF, 253, 3, 0xFF, 0xFF, 0xFF, 0xFF}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MacroStream, EditorCodesMeasureTheSameAsTheDeviceStream)
{
    const MacroData editor = Macro({{241, 1, 10}, {246, 3, 300, 4, 4}, {248, 9, 5, 2}, {243, 2, 0}});
    const MacroData device = PrepareMacroForDevice(editor);
    EXPECT_EQ(device.macVal[0], 232);
    EXPECT_EQ(device.macVal[1], 254);
    EXPECT_EQ(device.macVal[2], 253);
    EXPECT_EQ(device.macVal[3], 233);
    // After the header come a button (2 bytes), a move with a long delay (6 + 4), a DPI step with
    // a delay (2 + 4) and a button (2).
    EXPECT_EQ(BuildMacroStream(device).size(), 4u + 2 + 10 + 6 + 2);
}

TEST(MacroStream, StepCountBeyondTheArraysIsNotTrusted)
{
    MacroData macro = Macro({{4, 1, 0}});
    macro.num = 60000;
    // Encoding stops at 500 steps. The untouched steps behind the short key take two bytes each,
    // as that key does.
    EXPECT_EQ(BuildMacroStream(macro).size(), 4u + 2 * 500);
}

// n key steps of 2 bytes and an optional long one of 6: 4 + 2n (+6) bytes.
MacroData MacroOfLength(size_t length)
{
    MacroData m;
    m.macRpt = 1;
    size_t size = 4;
    while (size < length) {
        // With an even length, short events fill up until six bytes are left for one long event:
        // 100 gives 45 short and one long. Both sizes are even, so an odd length is overshot: 513
        // yields 85 long events, 514 bytes in all.
        const bool longOne = (length - size) % 2 == 1 || length - size == 6;
        m.macVal[m.num] = 4;
        m.macSta[m.num] = 1;
        // 1000 is above the 127 that fits the short form, so this step takes six bytes.
        m.macDly[m.num] = longOne ? 1000 : 0;
        size += longOne ? 6 : 2;
        ++m.num;
    }
    return m;
}

class MacroUploadTest : public SimulatedDeviceTest {};

TEST_F(MacroUploadTest, SendsTheStreamInChunksOf32)
{
    // 512 bytes is the largest stream that UploadMacro takes, and it fills the slot exactly.
    const MacroData macro = MacroOfLength(512);
    const auto stream = BuildMacroStream(macro);
    ASSERT_EQ(stream.size(), 512u);
    EXPECT_EQ(UploadMacro(5, macro), 1);
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 16u);
    for (size_t chunk = 0; chunk < 16; ++chunk) {
        EXPECT_EQ(sent[chunk][3], 8);
        EXPECT_EQ(sent[chunk][4], chunk + 1);  // every chunk advances the sequence
        // Byte 5 names the macro slot, bytes 6 and 7 the offset into it with the low byte first,
        // and byte 8 the data length. The last chunk starts at 480.
        EXPECT_EQ(sent[chunk][5], 5);
        EXPECT_EQ(sent[chunk][6] | sent[chunk][7] << 8, static_cast<int>(chunk * 32));
        EXPECT_EQ(sent[chunk][8], 32);
    }
    const auto slot = mouse.MacroSlot(5);
    EXPECT_EQ(std::vector<uint8_t>(slot.begin(), slot.end()), stream);
}

// A stream that is too long gives -1 and a slot that does not exist gives 0. Both are found before
// the first chunk, so there is no packet and no wait.
TEST_F(MacroUploadTest, RefusesWhatDoesNotFit)
{
    EXPECT_EQ(UploadMacro(0, MacroOfLength(513)), -1);
    EXPECT_EQ(UploadMacro(16, MacroOfLength(8)), 0);
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(sleeps.Waits().empty());
}

TEST_F(MacroUploadTest, EmptyMacroIsItsFourHeaderBytes)
{
    EXPECT_EQ(UploadMacro(0, Macro({})), 1);
    const auto sent = Sent();
    // The slice starts at the length byte, 4, followed by the header with repeat count 1 and no
    // event bytes. The final 0 lies behind the data.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_THAT(std::vector<uint8_t>(sent[0].begin() + 8, sent[0].begin() + 14),
                ::testing::ElementsAre(4, 1, 0, 0, 0, 0));
}

TEST_F(MacroUploadTest, StopsAtTheFirstFailedChunk)
{
    // The stream would need four chunks. The failed one is not logged by the mouse, and the two
    // waits belong to that single attempt.
    mouse.FailNextSetFeature(1);
    EXPECT_EQ(UploadMacro(1, MacroOfLength(100)), 0);
    EXPECT_TRUE(Sent().empty());  // the later chunks were not sent
    EXPECT_EQ(sleeps.Waits().size(), 2u);
}

TEST_F(MacroUploadTest, MailboxCommand8UploadsIntoTheMacroSlot)
{
    g_HidMailbox.command = 8;
    g_HidMailbox.macroIndex = 3;
    g_HidMailbox.macroData = Macro({{4, 1, 20}});
    EXPECT_EQ(MailboxWrite(), 1);
    EXPECT_EQ(mouse.MacroSlot(3)[4], 4);
    // 600 bytes are too many for a slot, and MailboxWrite hands on the -1 from UploadMacro.
    g_HidMailbox.macroData = MacroOfLength(600);
    EXPECT_EQ(MailboxWrite(), -1);
}

// The stream holds device codes, so 241 comes back as 232. States of moves and DPI steps are not
// restored: they read 0, with any sign carried by x and y themselves.
TEST_F(MacroUploadTest, DownloadReadsWhatWasUploaded)
{
    const MacroData device = PrepareMacroForDevice(
        Macro({{4, 1, 20}, {4, 2, 200}, {248, 9, 1000, 3}, {246, 6, 300, 10, 5}, {241, 1, 0}}, 7));
    ASSERT_EQ(UploadMacro(2, device), 1);
    // Clears the uploaded values, so what is compared below must come from the device.
    g_HidMailbox = HidMailbox();
    g_HidMailbox.command = 8;
    g_HidMailbox.macroIndex = 2;
    ASSERT_EQ(MailboxRead(), 1);
    const MacroData& back = g_HidMailbox.macroData;
    EXPECT_EQ(back.macRpt, 7);
    EXPECT_EQ(back.num, 5);
    EXPECT_EQ(back.numXY, 1);
    EXPECT_EQ(back.numCpi, 1);
    const uint8_t codes[] = {4, 4, 253, 254, 232};
    const uint8_t states[] = {1, 2, 0, 0, 1};
    const uint32_t delays[] = {20, 200, 1000, 300, 0};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(back.macVal[k], codes[k]) << k;
        EXPECT_EQ(back.macSta[k], states[k]) << k;
        EXPECT_EQ(back.macDly[k], delays[k]) << k;
    }
    EXPECT_EQ(back.extVal[2].x, 3);
    EXPECT_EQ(back.extVal[3].x, 10);
    EXPECT_EQ(back.extVal[3].y, 5);
}

// A failed download returns false and leaves the output without steps. A bad slot is refused
// before any request.
TEST_F(MacroUploadTest, DownloadFailures)
{
    MacroData out;
    EXPECT_FALSE(DownloadMacro(16, out));
    EXPECT_TRUE(Sent().empty());

    std::vector<uint8_t> slot(512, 0);
    slot[2] = 0xFF;  // 0x01FF event bytes: 17 chunks announced
    slot[3] = 0x01;
    mouse.SetObject(8, 0, slot);
    // 511 event bytes and the header make 515, more than the 512 bytes of a slot.
    EXPECT_FALSE(DownloadMacro(0, out));
    EXPECT_EQ(out.num, 0);

    ASSERT_EQ(UploadMacro(1, MacroOfLength(100)), 1);
    mouse.ClearLog();
    mouse.SetNotReadyAnswers(1);  // one retry: four chunks in five requests
    EXPECT_TRUE(DownloadMacro(1, out));
    EXPECT_EQ(out.num, 46);  // 45 short key events and one long
    EXPECT_EQ(Sent().size(), 5u);
    mouse.ClearLog();
    mouse.SetNotReadyAnswers(5);  // the first chunk never comes
    EXPECT_FALSE(DownloadMacro(1, out));
    // out still held the 46 steps of the previous download, so this shows that a failure empties
    // it.
    EXPECT_EQ(out.num, 0);
    EXPECT_EQ(Sent().size(), 5u);
}

TEST(MacroStreamDecode, NeverReadsPastTheStream)
{
    // A long key event cut short, a move cut short, and 600 events.
    const std::vector<uint8_t> cutKey = {1, 0, 3, 0, 4, 0x7F, 0xFF};
    // The 0xFF announces three delay bytes that are not there; the step itself is still counted.
    EXPECT_EQ(DecodeMacroStream(cutKey.data(), cutKey.size()).num, 1);
    const std::vector<uint8_t> cutMove = {1, 0, 4, 0, 254, 0, 1, 0};
    // A move needs six bytes and only four are left, so it is dropped whole.
    EXPECT_EQ(DecodeMacroStream(cutMove.data(), cutMove.size()).num, 0);
    std::vector<uint8_t> many = {1, 0, 0, 0};
    for (int i = 0; i < 600; ++i)
        many.insert(many.end(), {4, 1});
    // The header announces no event bytes, so the decoder goes by the size it is given; it stops
    // at 500 steps, the capacity of the arrays.
    EXPECT_EQ(DecodeMacroStream(many.data(), many.size()).num, 500);
}

}  // namespace
