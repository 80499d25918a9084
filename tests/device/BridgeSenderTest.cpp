// Report and registration requests to the bridge, over real loopback sockets.
#include "BridgeLinkFixture.h"
#include "support/TraceWatch.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <optional>
#include <set>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A 41-byte report as the HID layer hands it over: lower-case pairs, each
// followed by one blank.
std::string ReportText(uint8_t command, uint8_t sequence)
{
    static const char digits[] = "0123456789abcdef";
    uint8_t report[41] = {6, 0, 0, command, sequence, 0, 0, 0, 3};
    std::string text;
    for (uint8_t byte : report) {
        text += digits[byte >> 4];
        text += digits[byte & 0xF];
        text += ' ';
    }
    return text;
}

long long MillisecondsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

} // namespace

using BridgeSender = BridgeLinkFixture;

TEST_F(BridgeSender, ReportGoesOutUnchangedAsOneRequest)
{
    const std::string text = ReportText(0x81, 1);
    ASSERT_EQ(text.size(), 123u);

    ASSERT_TRUE(SendBridgeReport(window.Handle(), text.c_str()));

    ASSERT_EQ(bridge.Requests().size(), 1u);
    EXPECT_EQ(bridge.Requests()[0], R"({"Data":")" + text + R"(","OperationCode":4})");
    EXPECT_TRUE(window.Messages().empty());
}

TEST_F(BridgeSender, BoundSenderReachesTheBridge)
{
    const BridgeSenderFn& sender = SetBridgeSender(window.Handle());
    EXPECT_TRUE(sender(ReportText(0x06, 2).c_str()));
    EXPECT_TRUE(g_BridgeSender(ReportText(0x07, 3).c_str()));
    EXPECT_EQ(bridge.ReportTexts(), (std::vector<std::string>{ReportText(0x06, 2), ReportText(0x07, 3)}));
}

struct ReplyCase {
    const char* name;
    SimulatedBridge::Reply reply;
    bool taken;
    std::optional<std::pair<LPARAM, std::wstring>> status;  // WM_BridgeStatus sent to the window
};

TEST_F(BridgeSender, ReplyDecidesTheResult)
{
    const std::string longData(kBridgeMaxDataLength + 1, 'A');
    const ReplyCase cases[] = {
        {"done", SimulatedBridge::StatusReply(200), true, std::nullopt},
        {"failed", SimulatedBridge::StatusReply(500), false, std::nullopt},
        {"read answer", SimulatedBridge::StatusReply(0x606, "ok", std::string("06 00 00 86")), true,
         std::make_pair(LPARAM(0x606), std::wstring(L"06 00 00 86"))},
        {"null data", SimulatedBridge::StatusReply(3, "ok", std::nullopt), true,
         std::make_pair(LPARAM(3), std::wstring())},
        {"other code without message", SimulatedBridge::StatusReply(7), true, std::nullopt},
        {"other code without data", SimulatedBridge::RawReply(R"({"StatusCode":7,"StatusMessage":"x"})"), true,
         std::nullopt},
        {"no status code", SimulatedBridge::RawReply(R"({"Status":200})"), false, std::nullopt},
        {"not json", SimulatedBridge::RawReply("done"), false, std::nullopt},
        {"not an object", SimulatedBridge::RawReply("[200]"), false, std::nullopt},
        {"status code as text", SimulatedBridge::RawReply(R"({"StatusCode":"200"})"), false, std::nullopt},
        {"data as number", SimulatedBridge::RawReply(R"({"Data":12,"StatusCode":1542,"StatusMessage":"x"})"),
         false, std::nullopt},
        {"message as number", SimulatedBridge::RawReply(R"({"Data":"01","StatusCode":1542,"StatusMessage":5})"),
         false, std::nullopt},
        {"data too long", SimulatedBridge::StatusReply(0x606, "ok", longData), false, std::nullopt},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = window.Messages().size();
        bridge.QueueReply(c.reply);

        EXPECT_EQ(SendBridgeReport(window.Handle(), ReportText(0x86, 5).c_str()), c.taken);

        // A status that comes with the reply has been handled by the time the
        // sender returns.
        const auto& messages = window.Messages();
        ASSERT_EQ(messages.size() - before, c.status ? 1u : 0u);
        if (c.status) {
            EXPECT_EQ(messages.back().lParam, c.status->first);
            EXPECT_TRUE(messages.back().hasText);
            EXPECT_EQ(messages.back().text, c.status->second);
        }
    }
}

TEST_F(BridgeSender, LateReplyFailsTheExchangeAndIsNotTakenForTheNext)
{
    // The first answer (a failure) comes long after the time-out; the next
    // request must get its own answer.
    RestartLink(bridge.LinkSettings(kExchangeTimeout));
    bridge.QueueReply(SimulatedBridge::StatusReply(500, kExchangeTimeout * 3));
    bridge.SetDefaultReply(SimulatedBridge::StatusReply(200));

    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(SendBridgeReport(window.Handle(), ReportText(0x06, 1).c_str()));
    EXPECT_GE(MillisecondsSince(start), kExchangeTimeout.count());

    for (uint8_t sequence = 2; sequence < 6; ++sequence)
        EXPECT_TRUE(SendBridgeReport(window.Handle(), ReportText(0x06, sequence).c_str()));
    EXPECT_EQ(bridge.Requests().size(), 5u);
}

TEST_F(BridgeSender, UnansweredRequestFailsAndTheSocketRecovers)
{
    RestartLink(bridge.LinkSettings(kExchangeTimeout));
    bridge.QueueReply(SimulatedBridge::NoReply());
    EXPECT_FALSE(SendBridgeReport(window.Handle(), ReportText(0x06, 1).c_str()));
    EXPECT_TRUE(SendBridgeReport(window.Handle(), ReportText(0x06, 2).c_str()));
    const std::vector<std::string> texts = bridge.ReportTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), ReportText(0x06, 2));
}

TEST_F(BridgeSender, ExchangesOfManyThreadsDoNotInterleave)
{
    bridge.SetDefaultReply(SimulatedBridge::StatusReply(200, 3ms));
    constexpr int kThreads = 4;
    constexpr int kReportsEach = 12;
    std::atomic<int> taken{0};
    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t) {
        senders.emplace_back([&, t] {
            for (int i = 0; i < kReportsEach; ++i) {
                if (SendBridgeReport(window.Handle(), ReportText(static_cast<uint8_t>(t), static_cast<uint8_t>(i)).c_str()))
                    ++taken;
            }
        });
    }
    for (std::thread& sender : senders)
        sender.join();

    EXPECT_EQ(taken, kThreads * kReportsEach);
    const std::vector<std::string> texts = bridge.ReportTexts();
    EXPECT_EQ(std::set<std::string>(texts.begin(), texts.end()).size(), size_t(kThreads * kReportsEach));
}

TEST_F(BridgeSender, StatusFromAWorkerReplyIsHandledOnTheWindowThread)
{
    bridge.SetDefaultReply(SimulatedBridge::StatusReply(0x601, "ok", std::string("06 00 00 81")));
    std::atomic<bool> done{false};
    bool taken = false;
    std::thread worker([&] {
        taken = SendBridgeReport(window.Handle(), ReportText(0x81, 1).c_str());
        done = true;
    });
    // The status reaches the window on its own thread: it was posted before
    // the worker was done, and is taken by a later turn of the pump.
    EXPECT_TRUE(PumpMessagesUntil([&] { return done.load() && !window.Messages().empty(); }));
    worker.join();
    EXPECT_TRUE(taken);
    ASSERT_EQ(window.Messages().size(), 1u);
    EXPECT_EQ(window.Messages()[0].lParam, 0x601);
    EXPECT_EQ(window.Messages()[0].text, L"06 00 00 81");
}

TEST_F(BridgeSender, WorkerDoesNotWaitForABusyWindowThread)
{
    bridge.SetDefaultReply(SimulatedBridge::StatusReply(0x601, "ok", std::string("06 00 00 81")));
    std::atomic<bool> done{false};
    std::thread worker([&] {
        SendBridgeReport(window.Handle(), ReportText(0x81, 1).c_str());
        done = true;
    });
    // The window thread takes no messages for a while, as when it waits for
    // the HID exchange lock that a sending worker holds.
    for (int i = 0; i < 500 && !done.load(); ++i)
        Sleep(10);
    EXPECT_TRUE(done.load());
    // Let a worker that did wait finish before checking the status.
    PumpMessagesUntil([&] { return done.load(); });
    worker.join();
    EXPECT_TRUE(PumpMessagesUntil([&] { return window.Messages().size() == 1; }));
    EXPECT_EQ(window.CountOf(0x601), 1u);
}

TEST_F(BridgeSender, DeviceNamesRequestIgnoresTheReplyContent)
{
    const std::string names = "Mouse A,Maus \xc3\xa9";  // UTF-8
    bridge.QueueReply(SimulatedBridge::StatusReply(500));

    EXPECT_TRUE(RegisterBridgeDeviceNames(names));

    ASSERT_EQ(bridge.Requests().size(), 1u);
    EXPECT_EQ(bridge.Requests()[0], R"({"DeviceName":"Mouse A,Maus )" "\xc3\xa9" R"(","OperationCode":1})");
    EXPECT_TRUE(RegisterBridgeDeviceNames(""));
    EXPECT_EQ(bridge.Requests()[1], R"({"DeviceName":"","OperationCode":1})");
    EXPECT_FALSE(RegisterBridgeDeviceNames("Maus \xe9"));  // not UTF-8: nothing goes out
    EXPECT_TRUE(RegisterBridgeDeviceNames("B"));
    EXPECT_EQ(bridge.Requests().size(), 3u);
}

TEST_F(BridgeSender, NothingGoesToAPeerThatIsNotTheBridgeProcess)
{
    SetTrustedBridgeProcess(GetCurrentProcessId() + 4);
    EXPECT_FALSE(SendBridgeReport(window.Handle(), ReportText(0x06, 1).c_str()));
    EXPECT_FALSE(RegisterBridgeDeviceNames("Mouse A"));
    SetTrustedBridgeProcess(0);
    EXPECT_FALSE(SendBridgeReport(window.Handle(), ReportText(0x06, 2).c_str()));

    // Requests leave in order: once the trusted one has arrived, nothing
    // before it had gone out.
    SetTrustedBridgeProcess(GetCurrentProcessId());
    EXPECT_TRUE(SendBridgeReport(window.Handle(), ReportText(0x06, 3).c_str()));
    EXPECT_EQ(bridge.ReportTexts(), std::vector<std::string>{ReportText(0x06, 3)});
}

TEST_F(BridgeSender, RequestFailsWhileNoBridgeRunsAndWorksOnceItIsUp)
{
    // Ports that were free a moment ago, with nobody on them now.
    uint16_t requestPort = 0, statusPort = 0;
    {
        SimulatedBridge probe;
        requestPort = probe.RequestPort();
        statusPort = probe.StatusPort();
    }
    BridgeLinkSettings settings = bridge.LinkSettings(ProductExchangeTimeout());
    settings.requestPort = requestPort;
    settings.statusPort = statusPort;
    StopBridgeLink();
    ASSERT_TRUE(StartBridgeListener(window.Handle(), settings));

    EXPECT_FALSE(SendBridgeReport(window.Handle(), ReportText(0x06, 1).c_str()));

    SimulatedBridge late(requestPort, statusPort);
    EXPECT_TRUE(SendBridgeReport(window.Handle(), ReportText(0x06, 2).c_str()));
    EXPECT_EQ(late.ReportTexts(), std::vector<std::string>{ReportText(0x06, 2)});
}

TEST_F(BridgeSender, StopEndsTheExchangeUnderWayAndLaterOnesFailAtOnce)
{
    RestartLink(bridge.LinkSettings(30s));
    bridge.SetDefaultReply(SimulatedBridge::NoReply());

    std::atomic<bool> result{true};
    std::thread worker([&] { result = SendBridgeReport(window.Handle(), ReportText(0x06, 1).c_str()); });
    ASSERT_TRUE(bridge.WaitForRequests(1));
    const Clock::time_point start = Clock::now();
    StopBridgeLink();
    worker.join();
    EXPECT_LT(MillisecondsSince(start), 30000);
    EXPECT_FALSE(result);

    EXPECT_FALSE(SendBridgeReport(window.Handle(), ReportText(0x06, 2).c_str()));
    EXPECT_FALSE(RegisterBridgeDeviceNames("Mouse A"));
    EXPECT_EQ(bridge.Requests().size(), 1u);

    // The link opens again.
    bridge.SetDefaultReply(SimulatedBridge::StatusReply(200));
    StartLink(bridge.LinkSettings(ProductExchangeTimeout()));
    EXPECT_TRUE(SendBridgeReport(window.Handle(), ReportText(0x06, 3).c_str()));
}

TEST_F(BridgeSender, StopWhileSendersAreBusyEndsThemAll)
{
    bridge.SetDefaultReply(SimulatedBridge::StatusReply(200, 2ms));
    std::atomic<bool> keepGoing{true};
    std::atomic<int> failures{0};
    std::vector<std::thread> senders;
    for (int t = 0; t < 3; ++t) {
        senders.emplace_back([&] {
            while (keepGoing) {
                if (!SendBridgeReport(window.Handle(), ReportText(0x06, 1).c_str()))
                    ++failures;
            }
        });
    }
    ASSERT_TRUE(bridge.WaitForRequests(20));
    StopBridgeLink();
    // Every sender now fails without touching a socket.
    ASSERT_TRUE(PumpMessagesUntil([&] { return failures.load() >= 3; }));
    keepGoing = false;
    for (std::thread& sender : senders)
        sender.join();
}

// A reply of two frames used to leave its second frame behind, and the next
// exchange took it for its own reply.
TEST_F(BridgeSender, ReplyOfSeveralFramesIsTakenWholeByItsOwnExchange)
{
    bridge.QueueReply(SimulatedBridge::MultiFrameReply(R"({"StatusCode":200})", {"second", "third"}));
    bridge.QueueReply(SimulatedBridge::MultiFrameReply(R"({"StatusCode":500})", {R"({"StatusCode":200})"}));
    bridge.SetDefaultReply(SimulatedBridge::StatusReply(200));

    EXPECT_TRUE(SendBridgeReport(window.Handle(), ReportText(0x06, 1).c_str()));
    EXPECT_FALSE(SendBridgeReport(window.Handle(), ReportText(0x06, 2).c_str()));   // its first frame counts
    EXPECT_TRUE(SendBridgeReport(window.Handle(), ReportText(0x06, 3).c_str()));
    EXPECT_TRUE(SendBridgeReport(window.Handle(), ReportText(0x06, 4).c_str()));
    EXPECT_EQ(bridge.Requests().size(), 4u);
}

// An unusable reply fails its exchange when it arrives, not at the time-out.
TEST_F(BridgeSender, OversizedReplyFailsAtOnceAndTheNextExchangeWorks)
{
    const std::string huge = R"({"StatusCode":200,"Data":")" + std::string(200 * 1024, 'A') + R"("})";
    {
        RestartLink(bridge.LinkSettings(std::chrono::milliseconds(5000)));
        bridge.QueueReply(SimulatedBridge::RawReply(huge));
        bridge.SetDefaultReply(SimulatedBridge::StatusReply(200));

        const Clock::time_point start = Clock::now();
        EXPECT_FALSE(SendBridgeReport(window.Handle(), ReportText(0x06, 1).c_str()));
        EXPECT_LT(MillisecondsSince(start), 2500);
        EXPECT_TRUE(SendBridgeReport(window.Handle(), ReportText(0x06, 2).c_str()));
    }
}

// A reply over the transport's limit is never taken in whole: the request
// socket drops its connection, the exchange fails long before its time-out,
// and the next exchange works on a fresh connection.
TEST_F(BridgeSender, ReplyOverTheFrameLimitFailsAtOnceAndTheNextExchangeWorks)
{
    BridgeLinkSettings settings = bridge.LinkSettings(std::chrono::milliseconds(5000));
    settings.transportFrameLimit = 128 * 1024;
    RestartLink(settings);
    bridge.QueueReply(SimulatedBridge::RawReply(R"({"StatusCode":200,"Data":")" + std::string(200 * 1024, 'A') + R"("})"));
    bridge.SetDefaultReply(SimulatedBridge::StatusReply(200));

    TraceWatch traces;
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(SendBridgeReport(window.Handle(), ReportText(0x06, 1).c_str()));
    EXPECT_LT(MillisecondsSince(start), 2500);
    EXPECT_EQ(traces.CountOf(L"connection was lost"), 1u) << "the reply was refused by the transport, not read";
    EXPECT_TRUE(SendBridgeReport(window.Handle(), ReportText(0x06, 2).c_str()));
    EXPECT_EQ(bridge.ReportTexts().size(), 2u);
}

// A bridge that takes its time but keeps its connection is waited for up to
// the time-out: only a connection that is gone ends an exchange early.
TEST_F(BridgeSender, SlowReplyOverAKeptConnectionIsTaken)
{
    RestartLink(bridge.LinkSettings(std::chrono::milliseconds(5000)));
    bridge.QueueReply(SimulatedBridge::StatusReply(200, std::chrono::milliseconds(1500)));
    const Clock::time_point start = Clock::now();
    EXPECT_TRUE(SendBridgeReport(window.Handle(), ReportText(0x06, 1).c_str()));
    EXPECT_GE(MillisecondsSince(start), 1500);
}

// The owner of the request port is looked up once per connection; reports
// to a bridge process that has ended are refused.
TEST_F(BridgeSender, OwnerOfTheRequestPortIsLookedUpOncePerConnection)
{
    auto first = std::make_unique<SimulatedBridge>();
    const uint16_t requestPort = first->RequestPort(), statusPort = first->StatusPort();
    std::atomic<int> lookups{0};
    BridgeLinkSettings settings = first->LinkSettings(ProductExchangeTimeout());
    const auto lookUp = settings.listenerProcessIds;
    settings.listenerProcessIds = [&lookups, lookUp, requestPort](uint16_t port) {
        if (port == requestPort)
            ++lookups;
        return lookUp(port);
    };
    StopBridgeLink();
    ASSERT_TRUE(StartBridgeListener(window.Handle(), settings));
    for (uint8_t i = 0; i < 3; ++i)
        ASSERT_TRUE(SendBridgeReport(window.Handle(), ReportText(0x06, i).c_str()));

    const int before = lookups;
    for (uint8_t i = 0; i < 20; ++i)
        EXPECT_TRUE(SendBridgeReport(window.Handle(), ReportText(0x07, i).c_str()));
    EXPECT_EQ(lookups, before);

    // The bridge starts again on the same ports. The socket may reconnect
    // unseen; the owner is looked up again within the time a positive
    // answer is held.
    first.reset();
    SimulatedBridge second(requestPort, statusPort);
    ASSERT_TRUE(PumpMessagesUntil([&] {
        return SendBridgeReport(window.Handle(), ReportText(0x08, 1).c_str());
    }));
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    EXPECT_TRUE(SendBridgeReport(window.Handle(), ReportText(0x08, 2).c_str()));
    EXPECT_GT(lookups, before);
}

TEST_F(BridgeSender, NothingGoesToTheBridgeOnceItsProcessHasEnded)
{
    // A process of our own stands for the bridge: started suspended, it owns
    // both ports as far as the link can tell.
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    ASSERT_TRUE(CreateProcessW(self, nullptr, nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr, &startup,
                               &process));
    BridgeLinkSettings settings = bridge.LinkSettings(ProductExchangeTimeout());
    const DWORD bridgeProcess = process.dwProcessId;
    settings.listenerProcessIds = [bridgeProcess](uint16_t) { return std::vector<DWORD>{bridgeProcess}; };
    RestartLink(settings);
    SetTrustedBridgeProcess(bridgeProcess);
    EXPECT_TRUE(SendBridgeReport(window.Handle(), ReportText(0x06, 1).c_str()));

    TerminateProcess(process.hProcess, 0);
    WaitForSingleObject(process.hProcess, 10000);
    EXPECT_FALSE(SendBridgeReport(window.Handle(), ReportText(0x06, 2).c_str()));
    EXPECT_EQ(bridge.ReportTexts(), std::vector<std::string>{ReportText(0x06, 1)});
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}
