// The simulated mouse itself: enumeration, handles, firmware objects, input.
#include "support/SimulatedMouse.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

using Link = SimulatedMouse::Link;

namespace {

// Checks the simulated mouse that other device tests build on, without any code of the program in
// between. Plugging a link makes its paths appear, a path opens to a handle, and the handle works
// until it is closed or the link is unplugged. Settings travel as feature reports: SetFeature
// carries a write or a read request, and a later GetFeature fetches the answer. The tests with
// blocked reads use a second thread and wait for BlockedReaders() before they pull the device
// away, so that the read is really waiting at that moment.
TEST(SimulatedMouse, PresentsTwoCollectionsPerLinkInOrder)
{
    SimulatedMouse mouse;
    mouse.AddForeignInterface(0x046D, 0xC077, L"Other", 0x0001, 0x0002);
    // The foreign interface takes index 0 and the gap index 1, where an empty path is listed. The
    // two links follow with two paths each, which makes 6.
    mouse.AddGap();
    SimulatedMouse::LinkDesc receiver;
    receiver.productId = 0x9999;
    receiver.product = L"Receiver";
    mouse.Plug(Link::Wired);
    mouse.Plug(Link::Receiver, receiver);
    const auto paths = mouse.PresentInterfaces();
    ASSERT_EQ(paths.size(), 6u);
    EXPECT_TRUE(paths[1].empty());
    EXPECT_EQ(paths[2], mouse.InputPath(Link::Wired));
    EXPECT_EQ(paths[3], mouse.CommandPath(Link::Wired));
    EXPECT_EQ(paths[5], mouse.CommandPath(Link::Receiver));
    // In a path that starts with \\?\hid#vid_1234&pid_9999 the vendor digits begin at position 12
    // and the product digits at 21.
    EXPECT_EQ(paths[5].substr(12, 4), L"1234");
    EXPECT_EQ(paths[5].substr(21, 4), L"9999");

    HidInterfaceInfo info;
    ASSERT_TRUE(mouse.QueryInterface(paths[4], info));
    EXPECT_EQ(info.productId, 0x9999);
    EXPECT_EQ(info.product, L"Receiver");
    EXPECT_EQ(info.caps.UsagePage, 0xFF00);
    EXPECT_EQ(info.caps.Usage, 1);
    EXPECT_EQ(info.caps.InputReportByteLength, 15);
    ASSERT_TRUE(mouse.QueryInterface(paths[5], info));
    EXPECT_EQ(info.caps.UsagePage, 0xFF01);

    mouse.Unplug(Link::Wired);
    // Both paths of the wired link go; the foreign interface, the gap and the receiver's two
    // remain.
    EXPECT_EQ(mouse.PresentInterfaces().size(), 4u);
    EXPECT_FALSE(mouse.QueryInterface(paths[2], info));
}

TEST(SimulatedMouse, UnplugKillsHandlesAndWakesBlockedReads)
{
    SimulatedMouse mouse;
    mouse.Plug(Link::Receiver);
    HANDLE input = mouse.Open(mouse.InputPath(Link::Receiver), GENERIC_READ);
    ASSERT_NE(input, INVALID_HANDLE_VALUE);

    SimulatedMouse::InputReport report;
    report.dpiStage = 3;
    report.dpiValue = 0x0640;
    mouse.EmitInput(Link::Receiver, report);
    uint8_t buffer[64] = {};
    uint32_t read = 0;
    // A report is already queued, so this read returns at once. 15 is the input report length that
    // the collection announces.
    ASSERT_TRUE(mouse.ReadInput(input, buffer, 15, &read));
    EXPECT_EQ(read, 15u);
    EXPECT_EQ(buffer[0], 5);
    EXPECT_EQ(buffer[8], 3);
    // The DPI value is stored low byte first: 0x0640 gives 0x40 at 11 and 0x06 at 12.
    EXPECT_EQ(buffer[11], 0x40);
    EXPECT_EQ(buffer[12], 0x06);

    // Starts as true so that the false below must come from the reader. The main thread looks at
    // it after join(), which makes the sharing without a lock valid.
    bool result = true;
    std::thread reader([&] { result = mouse.ReadInput(input, buffer, 15, &read); });
    // Without this wait the unplug could come before the read starts, and the wake-up of a waiting
    // read would go untested.
    while (mouse.BlockedReaders() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    mouse.Unplug(Link::Receiver);
    reader.join();
    EXPECT_FALSE(result);

    mouse.Plug(Link::Receiver);  // the old handle stays dead
    // With a report waiting, the failure of the old handle cannot come from an empty queue. The
    // same report then reaches the handle opened after it was emitted.
    mouse.EmitInput(Link::Receiver, report);
    EXPECT_FALSE(mouse.ReadInput(input, buffer, 15, &read));
    HANDLE fresh = mouse.Open(mouse.InputPath(Link::Receiver), GENERIC_READ);
    EXPECT_TRUE(mouse.ReadInput(fresh, buffer, 15, &read));

    std::thread closer([&] { result = mouse.ReadInput(fresh, buffer, 15, &read); });
    while (mouse.BlockedReaders() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Closing the handle must end the read too; otherwise join() would hang.
    mouse.Close(fresh);
    closer.join();
    EXPECT_FALSE(result);
}

TEST(SimulatedMouse, DestructionWaitsForBlockedReaders)
{
    auto mouse = std::make_unique<SimulatedMouse>();
    mouse->Plug(Link::Wired);
    HANDLE input = mouse->Open(mouse->InputPath(Link::Wired), GENERIC_READ);
    std::atomic<int> result{-1};
    // The reader gets a copy of the raw pointer because mouse.reset() changes the unique_ptr while
    // the thread runs. The start value -1 tells a read that never returned from one that failed.
    std::thread reader([&, m = mouse.get()] {
        uint8_t buffer[15];
        uint32_t read = 0;
        result = m->ReadInput(input, buffer, 15, &read) ? 1 : 0;
    });
    while (mouse->BlockedReaders() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The destructor runs while the reader is inside ReadInput, so it must wake the reader and let
    // it leave before the members go.
    mouse.reset();
    reader.join();
    EXPECT_EQ(result.load(), 0);
}

TEST(SimulatedMouse, MissingCollectionAndFeatureReport7)
{
    SimulatedMouse mouse;
    SimulatedMouse::LinkDesc desc;
    desc.hasCommandCollection = false;
    mouse.Plug(Link::Wired, desc);
    EXPECT_EQ(mouse.PresentInterfaces().size(), 1u);
    EXPECT_TRUE(mouse.CommandPath(Link::Wired).empty());

    SimulatedMouse::LinkDesc keyboard;
    // Feature report 7 carries this value in its last two bytes, low byte first: 0x03 at 14 and
    // 0x02 at 15.
    keyboard.statusValue = 0x0203;
    mouse.Plug(Link::Receiver, keyboard);
    HANDLE command = mouse.Open(mouse.CommandPath(Link::Receiver), GENERIC_WRITE);
    uint8_t report[16] = {7};
    ASSERT_TRUE(mouse.GetFeature(command, report, 16));
    EXPECT_EQ(report[14], 0x03);
    EXPECT_EQ(report[15], 0x02);
    EXPECT_EQ(mouse.OpenHandleCount(), 1);
    mouse.Close(command);
    EXPECT_EQ(mouse.OpenHandleCount(), 0);
}

TEST(SimulatedMouse, KeepsObjectsPerProfileAndAnswersInTheRequestLayout)
{
    SimulatedMouse mouse;
    mouse.Plug(Link::Wired);
    HANDLE h = mouse.Open(mouse.CommandPath(Link::Wired), GENERIC_WRITE);
    // Builds a 41-byte request with a 9-byte head, so `data` may hold up to 32 bytes. A read
    // request has no data and passes `length` to say how many bytes it wants.
    auto report = [](uint8_t command, uint8_t argument, uint16_t offset,
                     std::vector<uint8_t> data, uint8_t length = 0) {
        std::vector<uint8_t> r(41, 0);
        r[0] = 6;
        r[3] = command;
        // An arbitrary mark: the answer to the key read further down must return it in the same
        // place.
        r[4] = 0x77;
        r[5] = argument;
        r[6] = offset & 0xFF;
        r[7] = offset >> 8;
        r[8] = length ? length : static_cast<uint8_t>(data.size());
        std::copy(data.begin(), data.end(), r.begin() + 9);
        return r;
    };
    // Makes profile 1 active, so the key write that follows lands in profile 1 and leaves profile
    // 0 at zero.
    ASSERT_TRUE(mouse.SetFeature(h, report(2, 2, 0, {1}).data(), 41));
    ASSERT_TRUE(mouse.SetFeature(h, report(4, 0, 60, {1, 2, 3, 4}).data(), 41));
    EXPECT_EQ(mouse.KeyEncoding(0, 15, 1), (std::array<uint8_t, 4>{1, 2, 3, 4}));
    EXPECT_EQ(mouse.KeyEncoding(0, 15, 0), (std::array<uint8_t, 4>{0, 0, 0, 0}));

    // 0x84 is command 4 with the top bit set, which makes it a read. Bytes 58 to 61 cover the end
    // of slot 14 and the first half of slot 15, hence 0, 0, 1, 2.
    ASSERT_TRUE(mouse.SetFeature(h, report(0x84, 0, 58, {}, 4).data(), 41));
    std::vector<uint8_t> answer(41, 0);
    answer[0] = 6;
    ASSERT_TRUE(mouse.GetFeature(h, answer.data(), 41));
    EXPECT_THAT(std::vector<uint8_t>(answer.begin(), answer.begin() + 13),
                ::testing::ElementsAre(6, 0, 0, 0x84, 0x77, 0, 58, 0, 4, 0, 0, 1, 2));

    // Not ready twice, then the answer; a write has no answer.
    mouse.SetNotReadyAnswers(2);
    ASSERT_TRUE(mouse.SetFeature(h, report(0x82, 2, 0, {}, 1).data(), 41));
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Cleared before each attempt, so bytes of an earlier answer cannot pass for a new one. A
        // length of 0 in byte 8 means that there is no answer yet.
        answer.assign(41, 0);
        answer[0] = 6;
        mouse.GetFeature(h, answer.data(), 41);
        EXPECT_EQ(answer[8], attempt < 2 ? 0 : 1) << attempt;
    }
    EXPECT_EQ(answer[9], 1);
    ASSERT_TRUE(mouse.SetFeature(h, report(3, 0, 0, {8}).data(), 41));
    answer.assign(41, 0);
    answer[0] = 6;
    mouse.GetFeature(h, answer.data(), 41);
    EXPECT_EQ(answer[8], 0);

    // Read-only and unknown objects.
    mouse.SetStatus(1, 90, 4);
    // The device accepts the report but keeps the status, so SetFeature returning true does not
    // prove that a write took effect.
    ASSERT_TRUE(mouse.SetFeature(h, report(1, 0, 0, {0, 0, 0}).data(), 41));
    EXPECT_EQ(mouse.Object(1, 0), (std::vector<uint8_t>{1, 90, 4}));
    // 0x8B asks to read command 11, which the device does not know. The request is taken and the
    // answer has length 0.
    ASSERT_TRUE(mouse.SetFeature(h, report(0x8B, 0, 0, {}, 1).data(), 41));
    mouse.GetFeature(h, answer.data(), 41);
    EXPECT_EQ(answer[8], 0);
    mouse.Close(h);
}

}  // namespace
