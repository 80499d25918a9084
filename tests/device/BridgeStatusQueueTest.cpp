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

// A flood keeps the latest status of each code other than the connection
// statuses, and of input reports and read answers the newest, in order.
TEST(BridgeStatusQueue, AFloodKeepsTheLatestOfEachKindAndStaysBounded)
{
    Queue queue;
    queue.Push(1, "");
    queue.Push(0x606, "answer");
    for (int n = 0; n < 10000; ++n)
        queue.Push(16, std::to_string(n));
    queue.Push(2, "");
    EXPECT_LE(queue.Waiting(), Queue::kCoalesceAbove + 1);
    auto all = TakeAll(queue);
    ASSERT_GE(all.size(), 4u);
    EXPECT_EQ(all[0], (BridgeStatus{1, ""})) << "connection statuses are never merged";
    EXPECT_EQ(all[1], (BridgeStatus{0x606, "answer"})) << "read answers are never merged";
    EXPECT_EQ(all[all.size() - 2], (BridgeStatus{16, "9999"}));
    EXPECT_EQ(all.back(), (BridgeStatus{2, ""}));
    for (size_t i = 2; i + 1 < all.size(); ++i)
        EXPECT_EQ(all[i].code, 16);

    queue.Push(3, "");
    queue.Push(0x601, "answer");
    for (int n = 0; n < 5000; ++n)
        queue.Push(0x500, std::to_string(n));
    EXPECT_EQ(queue.Waiting(), Queue::kWaitingLimit);
    all = TakeAll(queue);
    EXPECT_EQ(all[0], (BridgeStatus{3, ""}));
    EXPECT_EQ(all[1], (BridgeStatus{0x601, "answer"})) << "input reports give way first";
    EXPECT_EQ(all[2].data, std::to_string(5000 - Queue::kWaitingLimit + 2));
    EXPECT_EQ(all.back().data, "4999");
    EXPECT_GT(queue.Dropped(), 10000u);
}

// Disconnections and reconnections inside floods of every size: each one
// reaches the window, in order and in its place, however many wait.
TEST(BridgeStatusQueue, ConnectionStatusesInsideAFloodAreNeverMergedOrDropped)
{
    struct Case {
        const char* flood;
        int32_t code;  // of the flooding statuses
        int waiting;   // statuses pushed between two connection changes
    };
    const Case cases[] = {
        {"input reports, 300 waiting", 0x503, 300},
        {"input reports, 1100 waiting", 0x503, 1100},
        {"battery statuses, 1100 waiting", 16, 1100},
        {"read answers, 2000 waiting", 0x606, 2000},
    };
    for (const Case& c : cases) {
        Queue queue;
        std::vector<int32_t> pushed;
        for (int pair = 0; pair < 3; ++pair) {
            for (int n = 0; n < c.waiting; ++n)
                queue.Push(c.code, std::to_string(n));
            for (const int32_t connection : {2, 1}) {
                queue.Push(connection, "");
                pushed.push_back(connection);
            }
        }
        queue.Push(c.code, "last");
        std::vector<int32_t> connections;
        const auto all = TakeAll(queue);
        for (const BridgeStatus& status : all)
            if (status.code >= 1 && status.code <= 3)
                connections.push_back(status.code);
        EXPECT_EQ(connections, pushed) << c.flood;
        ASSERT_GE(all.size(), 3u) << c.flood;
        EXPECT_EQ(all.back(), (BridgeStatus{c.code, "last"})) << c.flood;
        EXPECT_EQ(all[all.size() - 2], (BridgeStatus{1, ""})) << c.flood << ": the reconnection stays before what followed it";
        EXPECT_LE(all.size(), Queue::kWaitingLimit + pushed.size()) << c.flood;
    }
}

// Only connection statuses wait: a newcomer of another kind gives way to
// them, and their own number stays bounded.
TEST(BridgeStatusQueue, ConnectionStatusesAloneHoldTheQueueWithinTheirBound)
{
    Queue queue;
    for (size_t n = 0; n < Queue::kWaitingLimit; ++n)
        queue.Push(n % 2 ? 1 : 2, "");
    queue.Push(0x500, "report");
    EXPECT_EQ(queue.Waiting(), Queue::kWaitingLimit);
    queue.Push(1, "");
    EXPECT_EQ(queue.Waiting(), Queue::kWaitingLimit + 1);

    for (size_t n = 0; n < 2 * Queue::kConnectionLimit; ++n)
        queue.Push(3, std::to_string(n));
    EXPECT_EQ(queue.Waiting(), Queue::kConnectionLimit);
    const auto all = TakeAll(queue);
    EXPECT_EQ(all.back(), (BridgeStatus{3, std::to_string(2 * Queue::kConnectionLimit - 1)}));
    EXPECT_EQ(queue.Waiting(), 0u);
    EXPECT_TRUE(queue.Push(1, "")) << "counts start over once taken";
    queue.Push(0x500, "report");
    EXPECT_EQ(queue.Waiting(), 2u);
}
