#pragma once
// A stand-in for the Bluetooth bridge process: a real ZeroMQ peer on the
// loopback interface that speaks the bridge's protocol.
//
// - Request port: answers every request the way a REP socket does (it is a
//   ROUTER underneath, so that it can also answer late or not at all) and
//   records each request's text.
// - Status port: publishes heartbeats and status reports as two frames, the
//   topic "DIVIVO" and the JSON body (an XPUB underneath, so that tests can
//   wait until the application's subscription has arrived).
//
// Typical use:
//     SimulatedBridge bridge;                       // free ports
//     SetTrustedBridgeProcess(GetCurrentProcessId());
//     StartBridgeListener(window, bridge.LinkSettings());
//     ASSERT_TRUE(bridge.WaitForSubscriber());
//     bridge.PublishConnected();
//     bridge.SetDefaultReply(SimulatedBridge::StatusReply(200));
//     ... SendBridgeReport(window, text) ...
//     bridge.ReportTexts();                         // the "Data" of each report request
//
// All members may be called from any thread. Publications leave in the order
// they were asked for.
#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "device/BridgeLink.h"

class SimulatedBridge {
public:
    using Milliseconds = std::chrono::milliseconds;
    static constexpr Milliseconds kDefaultBound{10000};

    // One answer to a request: the reply text, sent after `delay`; without a
    // text the request is never answered.
    struct Reply {
        std::optional<std::string> body;
        Milliseconds delay{0};
        std::vector<std::string> moreFrames;  // sent after the body, in the same message
    };

    // Binds both sockets on 127.0.0.1; a port of 0 takes a free one. Throws
    // zmq::error_t when a port is taken.
    explicit SimulatedBridge(uint16_t requestPort = 0, uint16_t statusPort = 0);
    ~SimulatedBridge();
    SimulatedBridge(const SimulatedBridge&) = delete;
    SimulatedBridge& operator=(const SimulatedBridge&) = delete;

    uint16_t RequestPort() const { return m_requestPort; }
    uint16_t StatusPort() const { return m_statusPort; }

    // Link settings that reach this bridge, with a short exchange time-out. The
    // listening ports are looked up in the system's table as in production;
    // Wine does not name the owner of a listening socket (it gives 0), so an
    // owner of 0 counts as this process, where the bridge runs.
    BridgeLinkSettings LinkSettings(Milliseconds exchangeTimeout = Milliseconds(1000)) const;

    // --- Replies -----------------------------------------------------------
    // {"StatusCode":code}
    static Reply StatusReply(int statusCode, Milliseconds delay = Milliseconds(0));
    // {"Data":data or null,"StatusCode":code,"StatusMessage":message}
    static Reply StatusReply(int statusCode, const std::string& message,
                             const std::optional<std::string>& data, Milliseconds delay = Milliseconds(0));
    static Reply RawReply(const std::string& body, Milliseconds delay = Milliseconds(0));
    // One reply message of several frames: `body`, then `moreFrames`.
    static Reply MultiFrameReply(const std::string& body, const std::vector<std::string>& moreFrames);
    static Reply NoReply();

    // The reply to every request that no queued reply answers; at first
    // {"StatusCode":200}.
    void SetDefaultReply(const Reply& reply);
    // Replies taken, in order, by the next requests before the default.
    void QueueReply(const Reply& reply);

    // Every request received, in order, as its text.
    std::vector<std::string> Requests() const;
    // The "Data" of every report request (OperationCode 4), in order.
    std::vector<std::string> ReportTexts() const;
    // Waits until at least `count` requests have arrived.
    bool WaitForRequests(size_t count, Milliseconds bound = kDefaultBound) const;

    // --- Publications ------------------------------------------------------
    // Waits until a subscriber to "DIVIVO" is connected.
    bool WaitForSubscriber(Milliseconds bound = kDefaultBound) const { return WaitForSubscriptions(1, bound); }
    // Subscriptions to "DIVIVO" received so far (one per subscribing socket),
    // and a wait until there are `count` of them: a link started anew makes
    // one more.
    size_t Subscriptions() const;
    bool WaitForSubscriptions(size_t count, Milliseconds bound = kDefaultBound) const;
    // The topic frame, then `body` as the second frame.
    void Publish(const std::string& body);
    // Any frames, as one message.
    void PublishFrames(const std::vector<std::string>& frames);
    // {"OperationCode":1024}
    void PublishHeartbeat();
    // {"Data":data or null,"OperationCode":operation,"StatusCode":code,"StatusMessage":message}
    void PublishStatus(int statusCode, const std::optional<std::string>& data,
                       const std::string& message = "ok", int operationCode = 2);
    void PublishConnected() { PublishStatus(1, std::string()); }      // a device is connected
    void PublishDisconnected() { PublishStatus(2, std::string()); }   // the device is gone
    void PublishBattery(uint8_t level);                               // status 16, one group
    // Status 0x500 + kind with an input report (byte 0 is the report id 5).
    void PublishInputReport(const std::vector<uint8_t>& report, int kind = 0);
    // Status 0x600 + command with an answer report of 41 bytes.
    void PublishReadAnswer(int command, const std::vector<uint8_t>& report);
    // Heartbeats every `interval` until StopHeartbeats.
    void StartHeartbeats(Milliseconds interval = Milliseconds(500));
    void StopHeartbeats();
    // Waits until every publication asked for has been handed to the socket.
    bool WaitUntilPublished(Milliseconds bound = kDefaultBound) const;

    // Bytes as the bridge writes them: upper-case pairs joined by one blank.
    static std::string HexText(const std::vector<uint8_t>& bytes);

private:
    struct PendingReply {
        std::string identity;
        std::vector<std::string> frames;
        std::chrono::steady_clock::time_point due;
    };

    void Run();
    void OnRequest(std::vector<std::string> frames);
    Reply NextReply();

    uint16_t m_requestPort = 0;
    uint16_t m_statusPort = 0;

    struct Sockets;
    std::unique_ptr<Sockets> m_sockets;

    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    bool m_stop = false;
    size_t m_subscriptions = 0;
    Reply m_defaultReply;
    std::deque<Reply> m_queuedReplies;
    std::vector<std::string> m_requests;
    std::vector<PendingReply> m_pendingReplies;  // owned by the service thread
    std::deque<std::vector<std::string>> m_outbox;
    uint64_t m_publishAsked = 0;
    uint64_t m_publishSent = 0;
    Milliseconds m_heartbeatInterval{0};
    std::chrono::steady_clock::time_point m_nextHeartbeat;
    std::thread m_thread;
};
