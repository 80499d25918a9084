// The bridge's publications as the main window receives them, over real
// loopback sockets.
#include "BridgeLinkFixture.h"

#include "device/BridgeSockets.h"
#include "device/BridgeStatusQueue.h"
#include "base/WindowMessages.h"
#include "support/TraceWatch.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <cwchar>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// What the listener traces in the turn that drops a publication of a peer that
// is not the trusted bridge; that turn drops every publication waiting.
constexpr wchar_t kUntrustedTrace[] = L"not held by the bridge process";

// Waits, without taking the window's messages, until the listener has traced
// `total` statuses dropped from the window's queue (it traces the number it
// dropped in each turn).
bool WaitForDropped(const TraceWatch& traces, uint64_t total)
{
    const auto dropped = [&traces] {
        uint64_t sum = 0;
        const std::wstring prefix = L"bridge: ";
        for (const std::wstring& text : traces.Texts())
            if (text.rfind(prefix, 0) == 0 && text.find(L" statuses dropped") != std::wstring::npos)
                sum += std::wcstoull(text.c_str() + prefix.size(), nullptr, 10);
        return sum;
    };
    const Clock::time_point bound = Clock::now() + 30s;
    while (dropped() < total) {
        if (Clock::now() > bound)
            return false;
        Sleep(10);
    }
    return true;
}

// Every WM_BridgeStatus waiting for the window, taken as the main window
// does, without handling any other message.
struct WaitingStatuses {
    size_t messages = 0;
    std::vector<BridgeStatusText> statuses;
};
WaitingStatuses TakeWaitingStatuses(HWND window)
{
    WaitingStatuses waiting;
    MSG message;
    while (PeekMessageW(&message, window, WM_BridgeStatus, WM_BridgeStatus, PM_REMOVE)) {
        ++waiting.messages;
        for (BridgeStatusText& status : TakeBridgeStatuses(window, message.wParam, message.lParam))
            waiting.statuses.push_back(std::move(status));
    }
    return waiting;
}

} // namespace

using BridgeListener = BridgeLinkFixture;

TEST_F(BridgeListener, StatusReportsReachTheWindowInOrder)
{
    bridge.PublishConnected();
    bridge.PublishReadAnswer(6, {0x06, 0x00, 0x00, 0x86, 0x05});
    bridge.PublishStatus(16, std::nullopt);
    bridge.PublishBattery(0x5A);
    bridge.PublishInputReport({0x05, 0x00, 0x01}, 3);

    ASSERT_TRUE(window.WaitForMessages(5));
    const auto& messages = window.Messages();
    EXPECT_EQ(messages[0].lParam, 1);
    EXPECT_EQ(messages[0].text, L"");
    EXPECT_EQ(messages[1].lParam, 0x606);
    EXPECT_EQ(messages[1].text, L"06 00 00 86 05");
    EXPECT_EQ(messages[2].lParam, 16);
    EXPECT_TRUE(messages[2].hasText);  // null Data: an empty text, not none
    EXPECT_EQ(messages[2].text, L"");
    EXPECT_EQ(messages[3].text, L"5A");
    EXPECT_EQ(messages[4].lParam, 0x503);
    EXPECT_EQ(messages[4].text, L"05 00 01");
}

TEST_F(BridgeListener, MalformedPublicationsAreDroppedAndTheNextOneArrives)
{
    const std::string longData(kBridgeMaxDataLength + 1, 'A');
    const std::string bodies[] = {
        "not json",
        "[2, 1]",
        R"({"StatusCode":1,"StatusMessage":"x","Data":""})",                       // no OperationCode
        R"({"OperationCode":"2","StatusCode":1,"StatusMessage":"x","Data":""})",
        R"({"OperationCode":2.5,"StatusCode":1,"StatusMessage":"x","Data":""})",
        R"({"OperationCode":2,"StatusCode":"1","StatusMessage":"x","Data":""})",
        R"({"OperationCode":2,"StatusCode":1,"StatusMessage":7,"Data":""})",
        R"({"OperationCode":2,"StatusCode":1,"StatusMessage":"x","Data":5})",
        R"({"OperationCode":2,"StatusCode":1,"StatusMessage":"x","Data":["01"]})",
        R"({"OperationCode":2,"StatusCode":1,"StatusMessage":"x","Data":")" + longData + R"("})",
        R"({"OperationCode":2,"StatusCode":1,"StatusMessage":"x"})",               // no Data
        R"({"OperationCode":2,"StatusCode":1,"Data":""})",                         // no StatusMessage
        R"({"OperationCode":2,"StatusCode":4294967297,"StatusMessage":"x","Data":""})",
    };
    for (const std::string& body : bodies)
        bridge.Publish(body);
    bridge.PublishFrames({"DIVIVO"});  // a topic without a body
    bridge.PublishStatus(99, std::string("marker"));

    // Publications are taken in order: when the marker is there, the rest
    // has been seen.
    ASSERT_TRUE(window.WaitForStatus(99));
    ASSERT_EQ(window.Messages().size(), 1u);
    EXPECT_EQ(window.Messages()[0].text, L"marker");
}

TEST_F(BridgeListener, HeartbeatLossIsReportedOnceAfterThreeSeconds)
{
    const Clock::time_point beforeHeartbeat = Clock::now();
    bridge.PublishHeartbeat();

    ASSERT_TRUE(window.WaitForStatus(2));
    EXPECT_GE(Clock::now() - beforeHeartbeat, 3s);
    ASSERT_EQ(window.Messages().size(), 1u);
    EXPECT_FALSE(window.Messages()[0].hasText);

    // Silent turns after the loss report nothing more.
    PumpFor(500ms);
    ASSERT_TRUE(PublishMarker());
    EXPECT_EQ(window.CountOf(2), 1u);
}

// The loss the listener makes up comes behind the statuses that were waiting
// for the window when the heartbeats stopped: a window that is behind ends up
// disconnected, not connected.
TEST_F(BridgeListener, HeartbeatLossComesAfterTheStatusesWaitingBeforeIt)
{
    BridgeLinkSettings settings = bridge.LinkSettings();
    settings.heartbeatTimeout = 200ms;
    RestartLink(settings);
    constexpr int kReports = 2 * BridgeStatusQueue::kBatch + 5;  // more than one batch
    bridge.PublishHeartbeat();
    for (int n = 0; n < kReports; ++n)
        bridge.PublishInputReport({0x05, static_cast<uint8_t>(n)});
    bridge.PublishConnected();
    ASSERT_TRUE(bridge.WaitUntilPublished());
    Sleep(1000);  // the window does not look while the heartbeat is lost

    ASSERT_TRUE(window.WaitForStatus(2));
    const auto& messages = window.Messages();
    ASSERT_EQ(messages.size(), static_cast<size_t>(kReports) + 2);
    EXPECT_EQ(messages[kReports].lParam, 1);
    EXPECT_EQ(messages.back().lParam, 2);
    EXPECT_FALSE(messages.back().hasText);
}

TEST_F(BridgeListener, NoLossBeforeTheFirstHeartbeatAndEachLossAfterOne)
{
    BridgeLinkSettings settings = bridge.LinkSettings();
    settings.heartbeatTimeout = 200ms;
    RestartLink(settings);

    // Silent turns, well past the time-out, without any heartbeat.
    PumpFor(600ms);
    ASSERT_TRUE(PublishMarker());
    EXPECT_EQ(window.Messages().size(), 1u);
    window.Take();

    bridge.PublishHeartbeat();
    ASSERT_TRUE(window.WaitForMessages(1));
    bridge.PublishHeartbeat();
    ASSERT_TRUE(window.WaitForMessages(2));
    EXPECT_EQ(window.CountOf(2), 2u);
}

TEST_F(BridgeListener, RegularHeartbeatsKeepTheLinkAlive)
{
    BridgeLinkSettings settings = bridge.LinkSettings();
    settings.heartbeatTimeout = 600ms;
    RestartLink(settings);
    bridge.StartHeartbeats(50ms);

    // Many silent turns: each one checks the heartbeat.
    PumpFor(1500ms);
    EXPECT_EQ(window.CountOf(2), 0u);

    bridge.StopHeartbeats();
    EXPECT_TRUE(window.WaitForStatus(2));
}

TEST_F(BridgeListener, BurstOfInputReportsArrivesWholeAndInOrder)
{
    constexpr int kReports = 300;
    for (int i = 0; i < kReports; ++i)
        bridge.PublishInputReport({0x05, static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8)});

    ASSERT_TRUE(window.WaitForMessages(kReports));
    for (int i = 0; i < kReports; ++i) {
        const std::vector<uint8_t> bytes{0x05, static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8)};
        const std::string expected = SimulatedBridge::HexText(bytes);
        ASSERT_EQ(window.Messages()[i].text, std::wstring(expected.begin(), expected.end())) << i;
    }
}

TEST_F(BridgeListener, PublicationsOfAPeerThatIsNotTheBridgeProcessAreDropped)
{
    TraceWatch traces;
    SetTrustedBridgeProcess(GetCurrentProcessId() + 4);
    bridge.PublishConnected();
    ASSERT_TRUE(traces.WaitFor(kUntrustedTrace));

    SetTrustedBridgeProcess(GetCurrentProcessId());
    bridge.PublishStatus(99, std::string("marker"));
    ASSERT_TRUE(window.WaitForStatus(99));
    EXPECT_EQ(window.Messages().size(), 1u);
}

TEST(BridgeListenerDrain, EveryWaitingMessageIsTakenWholeAtOnce)
{
    zmq::context_t context(1);
    zmq::socket_t publisher(context, zmq::socket_type::pub);
    zmq::socket_t subscriber(context, zmq::socket_type::sub);
    publisher.bind("inproc://bridge-drain");
    subscriber.connect("inproc://bridge-drain");
    subscriber.set(zmq::sockopt::subscribe, "DIVIVO");

    // In-process delivery is immediate once the publisher knows the
    // subscription; a probe that arrives tells when that is.
    bool subscribed = false;
    zmq::message_t frame;
    for (int i = 0; i < 5000 && !subscribed; ++i) {
        publisher.send(zmq::str_buffer("DIVIVO"), zmq::send_flags::none);
        subscribed = subscriber.recv(frame, zmq::recv_flags::dontwait).has_value();
        if (!subscribed)
            Sleep(1);
    }
    ASSERT_TRUE(subscribed);
    ReceiveWaitingMessages(subscriber, 1000);

    for (int i = 0; i < 50; ++i) {
        publisher.send(zmq::str_buffer("DIVIVO"), zmq::send_flags::sndmore);
        publisher.send(zmq::buffer(std::to_string(i)), zmq::send_flags::none);
    }
    const auto messages = ReceiveWaitingMessages(subscriber, 1000);
    ASSERT_EQ(messages.size(), 50u);
    for (size_t i = 0; i < messages.size(); ++i)
        EXPECT_EQ(messages[i], (std::vector<std::string>{"DIVIVO", std::to_string(i)}));
    EXPECT_TRUE(ReceiveWaitingMessages(subscriber, 1000).empty());

    for (int i = 0; i < 10; ++i)
        publisher.send(zmq::str_buffer("DIVIVO"), zmq::send_flags::none);
    EXPECT_EQ(ReceiveWaitingMessages(subscriber, 4).size(), 4u);  // at most the limit
}

// One publication larger than a bridge message used to drop the subscriber's
// connection for good: every later status was lost until a restart.
TEST_F(BridgeListener, OversizedPublicationIsDroppedAndTheNextOneArrives)
{
    TraceWatch traces;
    bridge.Publish(R"({"OperationCode":2,"StatusCode":7,"StatusMessage":"x","Data":")" + std::string(200 * 1024, 'A') +
                   R"("})");
    bridge.PublishStatus(99, std::string("after"));

    ASSERT_TRUE(window.WaitForStatus(99));
    EXPECT_EQ(window.CountOf(7), 0u);
    EXPECT_EQ(traces.CountOf(L"publication too large"), 1u) << "dropped by the link, not by the transport";
}

// A connection the sockets dropped (a message above the transport's limit)
// is made again at the latest when the heartbeat is missed.
TEST_F(BridgeListener, SubscriptionLostWithItsConnectionIsMadeAgain)
{
    BridgeLinkSettings settings = bridge.LinkSettings();
    settings.transportFrameLimit = 64 * 1024;   // the sockets drop a larger message's connection
    settings.heartbeatTimeout = 500ms;
    RestartLink(settings);
    bridge.StartHeartbeats(100ms);
    bridge.PublishHeartbeat();
    ASSERT_TRUE(PublishMarker(98));  // the heartbeat before it has been seen
    const size_t subscriptions = bridge.Subscriptions();

    bridge.Publish(std::string(200 * 1024, 'x'));
    ASSERT_TRUE(bridge.WaitForSubscriptions(subscriptions + 1));
    bridge.StopHeartbeats();
    bridge.PublishStatus(99, std::string("after"));
    ASSERT_TRUE(window.WaitForStatus(99));
    EXPECT_EQ(window.Messages().back().text, L"after");
}

// The owner of the status port is looked up once per connection, not on
// every turn that takes a publication.
TEST_F(BridgeListener, OwnerOfTheStatusPortIsLookedUpOncePerConnection)
{
    std::atomic<int> lookups{0};
    BridgeLinkSettings settings = bridge.LinkSettings();
    const auto lookUp = settings.listenerProcessIds;
    settings.listenerProcessIds = [&lookups, lookUp](uint16_t port) {
        ++lookups;
        return lookUp(port);
    };
    RestartLink(settings);
    ASSERT_TRUE(PublishMarker(98));  // the port's owner was looked up before it was taken

    const int before = lookups;
    for (int i = 0; i < 20; ++i) {
        bridge.PublishStatus(99, std::to_string(i));
        ASSERT_TRUE(window.WaitForMessages(static_cast<size_t>(i) + 2));
    }
    EXPECT_EQ(lookups, before);

    // Another trusted process: looked up again, and refused.
    TraceWatch traces;
    SetTrustedBridgeProcess(GetCurrentProcessId() + 4);
    bridge.PublishStatus(97, std::string("refused"));
    ASSERT_TRUE(traces.WaitFor(kUntrustedTrace));
    EXPECT_GT(lookups, before);
    SetTrustedBridgeProcess(GetCurrentProcessId());
    bridge.PublishStatus(96, std::string("taken"));
    ASSERT_TRUE(window.WaitForStatus(96));
    EXPECT_EQ(window.CountOf(97), 0u);
}

// A bridge flooding its status channel while the window is not looking: the
// window's queue holds a notice, not a message per status, and the window
// takes the statuses in batches. The latest battery status is kept, and the
// link delivers what comes after the flood.
TEST_F(BridgeListener, AFloodReachesTheWindowAsFewMessages)
{
    constexpr int kFlood = 3000;
    TraceWatch traces;
    for (int n = 0; n < kFlood; ++n)
        bridge.PublishBattery(static_cast<uint8_t>(n % 100));
    // Each battery status past the first kCoalesceAbove replaces a waiting one.
    ASSERT_TRUE(WaitForDropped(traces, kFlood - BridgeStatusQueue::kCoalesceAbove));

    const WaitingStatuses waiting = TakeWaitingStatuses(window.Handle());
    EXPECT_LE(waiting.messages, BridgeStatusQueue::kCoalesceAbove / BridgeStatusQueue::kBatch + 1);
    ASSERT_EQ(waiting.statuses.size(), BridgeStatusQueue::kCoalesceAbove);
    EXPECT_EQ(waiting.statuses.back().code, 16);
    EXPECT_EQ(waiting.statuses.back().text, L"63") << "the latest battery status";  // 2999 % 100 = 99 = 0x63
    EXPECT_TRUE(PublishMarker());
}

// Disconnections and reconnections inside a flood of input reports, while the
// window is behind: every connection status reaches the window, in order and
// in its place among the reports, and the newest reports are kept.
TEST_F(BridgeListener, AFloodNeverLosesAConnectionStatus)
{
    constexpr int kReports = 12000, kEvery = 2000;
    TraceWatch traces;
    std::vector<int> connections;
    for (int n = 1; n <= kReports; ++n) {
        bridge.PublishInputReport({0x05, static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8)});
        if (n % kEvery == 0) {
            bridge.PublishDisconnected();
            bridge.PublishConnected();
            connections.insert(connections.end(), {2, 1});
        }
    }
    // The queue is full before the first disconnection: from then on every
    // report pushes out the oldest waiting one.
    ASSERT_TRUE(WaitForDropped(traces, kReports - BridgeStatusQueue::kWaitingLimit));

    const WaitingStatuses waiting = TakeWaitingStatuses(window.Handle());
    std::vector<int> codes;
    size_t reports = 0;
    for (const BridgeStatusText& status : waiting.statuses) {
        if (status.code == 1 || status.code == 2)
            codes.push_back(static_cast<int>(status.code));
        else
            ++reports;
    }
    EXPECT_EQ(codes, connections);
    EXPECT_EQ(reports, BridgeStatusQueue::kWaitingLimit);
    ASSERT_EQ(waiting.statuses.back().code, 1) << "the last reconnection comes last";
    const BridgeStatusText& lastReport = waiting.statuses[waiting.statuses.size() - 3];
    const std::string expected = SimulatedBridge::HexText({0x05, uint8_t(kReports), uint8_t(kReports >> 8)});
    EXPECT_EQ(lastReport.text, std::wstring(expected.begin(), expected.end()));
}
