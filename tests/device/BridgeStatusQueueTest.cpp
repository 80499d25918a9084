// The bridge's statuses waiting for the window: order, one notice at a time,
// batches, and what a flood keeps.
#include "device/BridgeStatusQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Queue = BridgeStatusQueue;

std::vector<BridgeStatus> TakeAll(Queue& queue)
{
    std::vector<BridgeStatus> all;
    bool more = true;
    while (more)
        for (BridgeStatus& status : queue.Take(Queue::kBatch, more))
            all.push_back(std::move(status));
    return all;
}

} // namespace

TEST(BridgeStatusQueue, StatusesWaitInOrderBehindOneNotice)
{
    Queue queue;
    EXPECT_TRUE(queue.Push(1, ""));
    EXPECT_FALSE(queue.Push(16, "5A"));
    EXPECT_FALSE(queue.Push(16, "59"));
    EXPECT_FALSE(queue.Push(0x503, "05 00 01"));
    bool more = true;
    EXPECT_EQ(queue.Take(Queue::kBatch, more),
              (std::vector<BridgeStatus>{{1, ""}, {16, "5A"}, {16, "59"}, {0x503, "05 00 01"}}));
    EXPECT_FALSE(more);
    EXPECT_TRUE(queue.Push(2, "")) << "the next status needs a new notice";

    // A lost notice is made good by the next status, or by the listener's turn.
    queue.NoticeLost();
    EXPECT_TRUE(queue.NoticeMissing());
    EXPECT_FALSE(queue.NoticeMissing());
    EXPECT_FALSE(queue.Push(3, ""));
    EXPECT_EQ(queue.Dropped(), 0u);
}

TEST(BridgeStatusQueue, TheWindowTakesBatchesAndTheNoticeStaysUntilAllAreTaken)
{
    Queue queue;
    for (int n = 0; n < 100; ++n)
        queue.Push(0x500, std::to_string(n));
    bool more = false;
    EXPECT_EQ(queue.Take(Queue::kBatch, more).size(), Queue::kBatch);
    EXPECT_TRUE(more);
    EXPECT_FALSE(queue.Push(0x500, "100")) << "the notice is still on its way";
    const auto rest = queue.Take(Queue::kBatch, more);
    ASSERT_EQ(rest.size(), 37u);
    EXPECT_EQ(rest.front().data, "64");
    EXPECT_EQ(rest.back().data, "100");
    EXPECT_FALSE(more);
}

// A flood keeps the latest of each kind (the connection statuses are one
// kind) and, of input reports and read answers, the newest in order.
TEST(BridgeStatusQueue, AFloodKeepsTheLatestOfEachKindAndStaysBounded)
{
    Queue queue;
    queue.Push(1, "");
    queue.Push(0x606, "answer");
    for (int n = 0; n < 10000; ++n)
        queue.Push(16, std::to_string(n));
    queue.Push(2, "");
    EXPECT_LE(queue.Waiting(), Queue::kCoalesceAbove);
    auto all = TakeAll(queue);
    ASSERT_GE(all.size(), 3u);
    EXPECT_EQ(all[0], (BridgeStatus{0x606, "answer"})) << "read answers are never merged";
    EXPECT_EQ(all[all.size() - 2], (BridgeStatus{16, "9999"}));
    EXPECT_EQ(all.back(), (BridgeStatus{2, ""})) << "the latest connection status, in place of the first";
    for (size_t i = 1; i + 1 < all.size(); ++i)
        EXPECT_EQ(all[i].code, 16);

    queue.Push(3, "");
    for (int n = 0; n < 5000; ++n)
        queue.Push(0x500, std::to_string(n));
    EXPECT_EQ(queue.Waiting(), Queue::kWaitingLimit);
    all = TakeAll(queue);
    EXPECT_EQ(all.front(), (BridgeStatus{3, ""})) << "input reports give way first";
    EXPECT_EQ(all[1].data, std::to_string(5000 - Queue::kWaitingLimit + 1));
    EXPECT_EQ(all.back().data, "4999");
    EXPECT_GT(queue.Dropped(), 10000u);
}
