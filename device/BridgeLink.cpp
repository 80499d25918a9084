// zmq.hpp first: it brings winsock2.h, which must come before windows.h.
#include "device/BridgeSockets.h"
#include "device/BridgeConnection.h"
#include "device/BridgePeerCheck.h"
#include "device/HidTransport.h"

#include "device/BridgeLink.h"
#include "device/BridgeMessages.h"
#include "device/BridgeStatusDelivery.h"
#include "base/Trace.h"
#include "base/WindowMessages.h"

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>

// Made when the listener starts, not while the program's globals are being
// initialised: a socket starts the library's threads, which need the
// library's own globals, and those may not be initialised yet at that time.
std::optional<zmq::context_t> g_BridgeRequestContext;
std::optional<zmq::context_t> g_BridgeSubscribeContext;
zmq::socket_t g_BridgeRequestSocket;
zmq::socket_t g_BridgeSubscribeSocket;
std::mutex g_BridgeExchangeLock;

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kTopic[] = "DIVIVO";
constexpr int kReportOperation = 4;
constexpr int kRegistrationOperation = 1;
constexpr int kDisconnected = 2;
// Publications handled in one listener turn at most, so that a flood cannot
// hold the turn (and the stop) for good.
constexpr size_t kMaxMessagesPerTurn = 256;
// Slice in which an exchange waiting for its reply looks at the stop request.
constexpr std::chrono::milliseconds kStopCheckSlice{50};

// Settings of the running link; read under g_settingsLock.
std::mutex g_settingsLock;
BridgeLinkSettings g_settings;

std::atomic<bool> g_stopRequested{false};
bool g_shutDown = false;          // contexts terminated; under g_BridgeExchangeLock
bool g_opening = false;           // the listener is making the sockets; under g_BridgeExchangeLock
std::condition_variable g_linkOpened;

std::mutex g_listenerLock;        // guards g_listener
std::thread g_listener;

BridgeLinkSettings CurrentSettings()
{
    std::lock_guard lock(g_settingsLock);
    return g_settings;
}

// Who listens on each port: the request port's under g_BridgeExchangeLock,
// the status port's on the listener thread (and while it does not run, under
// the same lock).
PeerTrust g_requestTrust;
PeerTrust g_statusTrust;

std::string Endpoint(uint16_t port)
{
    return "tcp://127.0.0.1:" + std::to_string(port);
}

void PrepareSocket(zmq::socket_t& socket, const BridgeLinkSettings& settings)
{
    socket.set(zmq::sockopt::linger, 0);
    socket.set(zmq::sockopt::maxmsgsize, settings.transportFrameLimit);
}

// A fresh socket of `type` in place of `socket`, connected to `port`; the
// peer behind it is checked again.
void RenewSocket(zmq::socket_t& socket, zmq::context_t& context, zmq::socket_type type, PeerTrust& trust,
                 const BridgeLinkSettings& settings, uint16_t port)
{
    socket.close();
    socket = zmq::socket_t(context, type);
    PrepareSocket(socket, settings);
    trust.Forget();
    socket.connect(Endpoint(port));
}

// Under g_BridgeExchangeLock: a fresh request socket connected to the bridge.
// Used after an exchange that failed, so that
// the socket's request-reply order starts over.
void RenewRequestSocket(const BridgeLinkSettings& settings)
{
    RenewSocket(g_BridgeRequestSocket, *g_BridgeRequestContext, zmq::socket_type::req, g_requestTrust, settings,
                settings.requestPort);
}

// On the listener thread (or before it runs): a fresh subscribe socket, so
// that a subscription the library lost is made again.
void RenewSubscribeSocket(const BridgeLinkSettings& settings)
{
    RenewSocket(g_BridgeSubscribeSocket, *g_BridgeSubscribeContext, zmq::socket_type::sub, g_statusTrust, settings,
                settings.statusPort);
    g_BridgeSubscribeSocket.set(zmq::sockopt::subscribe, kTopic);
}

// Takes a whole message (every frame) once its first frame is waiting; its
// first frame, or nothing when the message is larger than a bridge message
// can be.
std::optional<std::string> TakeFirstFrame(zmq::socket_t& socket, bool& received)
{
    received = false;
    zmq::message_t frame;
    if (!socket.recv(frame, zmq::recv_flags::dontwait))
        return std::nullopt;
    received = true;
    std::optional<std::string> first;
    if (frame.size() <= kBridgeMaxFrameSize)
        first = frame.to_string();
    zmq::message_t rest;
    while (frame.more() && socket.recv(rest, zmq::recv_flags::none))
        frame.swap(rest);
    return first;
}

// Under g_BridgeExchangeLock, while an exchange waits for its reply: true
// when the request socket's connection is gone though the bridge listens. The
// sockets drop a connection for good when a message is over the transport's
// limit, and the reply cannot come any more. A connection to a listening
// loopback port is made within milliseconds, so none after kConnectionGrace
// means it went.
constexpr std::chrono::milliseconds kConnectionGrace{250};

bool RequestConnectionGone(const BridgeLinkSettings& settings)
{
    if (ListenersOf(settings, settings.requestPort).empty())
        return false;  // no bridge yet: its reply may still come once it is up
    const std::optional<size_t> connections = LoopbackConnectionsTo(settings.requestPort);
    return connections && *connections == 0;
}

// One request and its reply on the request socket, under the exchange lock.
// The reply's text, or nothing when the exchange failed.
std::optional<std::string> Exchange(const std::string& request)
{
    const BridgeLinkSettings settings = CurrentSettings();
    std::unique_lock lock(g_BridgeExchangeLock);
    g_linkOpened.wait(lock, [] { return !g_opening; });
    if (g_stopRequested || !g_BridgeRequestSocket) {
        Trace("bridge: request socket is not open\n");
        return std::nullopt;
    }
    try {
        if (!g_requestTrust.Trusted(settings, settings.requestPort)) {
            Trace("bridge: the request port is not held by the bridge process; nothing sent\n");
            return std::nullopt;
        }
        if (!g_BridgeRequestSocket.send(zmq::buffer(request), zmq::send_flags::dontwait)) {
            Trace("bridge: request could not be queued\n");
            RenewRequestSocket(settings);
            return std::nullopt;
        }
        const Clock::time_point sent = Clock::now();
        const Clock::time_point deadline = sent + settings.exchangeTimeout;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (g_stopRequested) {
                Trace("bridge: exchange stopped\n");  // StopBridgeLink closes the socket
                return std::nullopt;
            }
            if (left.count() <= 0) {
                Trace("bridge: no reply within the time-out\n");
                RenewRequestSocket(settings);
                return std::nullopt;
            }
            zmq_pollitem_t item{g_BridgeRequestSocket.handle(), 0, ZMQ_POLLIN, 0};
            const long slice = static_cast<long>(std::min(left, kStopCheckSlice).count());
            if (zmq::poll(&item, 1, std::chrono::milliseconds(slice)) <= 0) {
                if (Clock::now() - sent >= kConnectionGrace && RequestConnectionGone(settings)) {
                    Trace("bridge: the connection was lost while waiting for the reply\n");
                    RenewRequestSocket(settings);
                    return std::nullopt;
                }
                continue;
            }
            // A reply of several frames is taken whole; its first frame counts.
            bool received = false;
            std::optional<std::string> reply = TakeFirstFrame(g_BridgeRequestSocket, received);
            if (received) {
                if (!reply)
                    Trace("bridge: reply too large; dropped\n");
                return reply;
            }
        }
    } catch (const zmq::error_t& error) {
        Trace(std::string("bridge: ") + error.what() + "\n");
        try {
            if (!g_stopRequested)
                RenewRequestSocket(settings);
        } catch (const zmq::error_t& again) {
            Trace(std::string("bridge: ") + again.what() + "\n");
            g_BridgeRequestSocket.close();
        }
        return std::nullopt;
    }
}

// What the listener makes of one body frame of a trusted publication.
void HandlePublication(HWND window, const std::string& frame, bool& heartbeatSeen,
                       Clock::time_point& lastHeartbeat)
{
    const BridgePublication publication = DecodeBridgePublication(frame);
    switch (publication.kind) {
    case BridgePublication::Kind::Malformed:  // traced where it was taken apart
        break;
    case BridgePublication::Kind::Heartbeat:
        lastHeartbeat = Clock::now();
        heartbeatSeen = true;
        break;
    case BridgePublication::Kind::Other:
        break;
    case BridgePublication::Kind::Status:
        QueueBridgeStatus(window, {publication.code, publication.data});
        break;
    }
}

struct HeartbeatState {
    Clock::time_point last = Clock::now();
    bool seen = false;
    std::optional<Clock::time_point> lostAt;   // the loss was reported; nothing came since
};

// Every message waiting, each one whole; the number of trusted ones taken.
size_t TakePublications(HWND window, const BridgeLinkSettings& settings, bool& wasTrusted, HeartbeatState& heartbeat)
{
    const bool trusted = g_statusTrust.Trusted(settings, settings.statusPort);
    if (!trusted && wasTrusted)
        Trace("bridge: the status port is not held by the bridge process; publications dropped\n");
    wasTrusted = trusted;
    const auto waiting = ReceiveWaitingMessages(g_BridgeSubscribeSocket, kMaxMessagesPerTurn);
    if (!trusted)
        return 0;  // an untrusted peer's traffic does not hold off the heartbeat check
    if (!waiting.empty())
        heartbeat.lostAt.reset();
    for (const std::vector<std::string>& frames : waiting) {
        // The first frame is the topic; the JSON bodies follow it.
        for (size_t i = 1; i < frames.size(); ++i)
            HandlePublication(window, frames[i], heartbeat.seen, heartbeat.last);
    }
    return waiting.size();
}

void ListenerLoop(HWND window, const BridgeLinkSettings& settings)
{
    HeartbeatState heartbeat;
    bool wasTrusted = true;
    while (!g_stopRequested) {
        zmq_pollitem_t item{g_BridgeSubscribeSocket.handle(), 0, ZMQ_POLLIN, 0};
        size_t messages = 0;
        if (zmq::poll(&item, 1, settings.listenerTurn) > 0)
            messages = TakePublications(window, settings, wasTrusted, heartbeat);
        const Clock::time_point now = Clock::now();
        if (messages == 0 && heartbeat.seen && now - heartbeat.last > settings.heartbeatTimeout) {
            heartbeat.seen = false;
            heartbeat.lostAt = now;
            // Behind the statuses still waiting, as it came after them.
            QueueBridgeStatus(window, {kDisconnected, std::string(), false});
        } else if (messages == 0 && heartbeat.lostAt && now - *heartbeat.lostAt > settings.heartbeatTimeout) {
            // Still nothing: the subscription may have gone with its
            // connection (the library does not always make it again). A
            // fresh socket subscribes anew, so the link never stays deaf.
            heartbeat.lostAt.reset();
            Trace("bridge: nothing since the heartbeat was lost; subscribing anew\n");
            RenewSubscribeSocket(settings);
        }
        FinishBridgeStatusTurn(window);
    }
}

// Under g_BridgeExchangeLock: closes both sockets (the
// listener has ended).
void CloseSockets()
{
    g_BridgeRequestSocket.close();
    g_BridgeSubscribeSocket.close();
    g_requestTrust.Forget();
    g_statusTrust.Forget();
}

void JoinListener()
{
    std::lock_guard lock(g_listenerLock);
    if (g_listener.joinable())
        g_listener.join();
}

// Under g_BridgeExchangeLock: the contexts, made when missing. The first
// time, the link's shutdown is registered to run at process exit, before the
// globals made earlier are destroyed.
void OpenContexts()
{
    if (!g_BridgeRequestContext) {
        g_BridgeRequestContext.emplace();
        g_BridgeSubscribeContext.emplace();
        std::atexit([] { ShutdownBridgeLink(); });
    }
}

// On the listener's thread: the contexts and both sockets, connected; an
// exchange waiting for them goes on once they are there (or failed).
bool OpenLink(const BridgeLinkSettings& settings)
{
    std::lock_guard lock(g_BridgeExchangeLock);
    bool opened = true;
    try {
        OpenContexts();
        RenewRequestSocket(settings);
        RenewSubscribeSocket(settings);
    } catch (const zmq::error_t& error) {
        Trace(std::string("bridge: cannot connect: ") + error.what() + "\n");
        CloseSockets();
        opened = false;
    }
    g_opening = false;
    g_linkOpened.notify_all();
    return opened;
}

} // namespace

std::vector<std::vector<std::string>> ReceiveWaitingMessages(zmq::socket_t& socket, size_t limit)
{
    std::vector<std::vector<std::string>> messages;
    zmq::message_t frame;
    while (messages.size() < limit && socket.recv(frame, zmq::recv_flags::dontwait)) {
        std::vector<std::string>& frames = messages.emplace_back();
        frames.push_back(frame.to_string());
        // The rest of a message is there once its first frame is.
        while (frame.more() && socket.recv(frame, zmq::recv_flags::none))
            frames.push_back(frame.to_string());
    }
    return messages;
}

void BridgeListenerThread(HWND window)
{
    const BridgeLinkSettings settings = CurrentSettings();
    if (!OpenLink(settings))
        return;
    try {
        ListenerLoop(window, settings);
    } catch (const zmq::error_t& error) {
        Trace(std::string("bridge: listener ended: ") + error.what() + "\n");
    }
}

bool StartBridgeListener(HWND window, const BridgeLinkSettings& settings)
{
    std::lock_guard listenerLock(g_listenerLock);
    if (g_listener.joinable())
        return false;
    {
        std::lock_guard lock(g_settingsLock);
        g_settings = settings;
    }
    {
        std::lock_guard lock(g_BridgeExchangeLock);
        if (g_shutDown)
            return false;
        g_stopRequested = false;
        g_opening = true;
    }
    // Statuses that waited for an earlier listener's window are not this one's.
    ClearBridgeStatuses();
    // Making the contexts starts the library's threads and its internal
    // connections: tens of milliseconds that the window's thread does not wait for.
    g_listener = std::thread(BridgeListenerThread, window);
    return true;
}

const BridgeSenderFn& SetBridgeSender(HWND window)
{
    // The transport calls the sender under the exchange lock.
    HidExchangeGuard exchange(HidExchangeLock());
    g_BridgeSender = [window](const char* text) { return SendBridgeReport(window, text); };
    return g_BridgeSender;
}

bool SendBridgeReport(HWND window, const char* text)
{
    if (!text)
        return false;
    const std::optional<std::string> request = BridgeRequestText("Data", text, kReportOperation);
    if (!request)
        return false;
    const std::optional<std::string> reply = Exchange(*request);
    if (!reply)
        return false;
    BridgeReplyOutcome outcome = InterpretBridgeReply(*reply);
    if (outcome.status) {
        // On the window's own thread the status is handled before the report
        // counts as sent. A worker posts it instead: it holds the HID exchange
        // lock here, and a window thread waiting for that lock would never
        // take a sent message.
        const WPARAM copy = NewBridgeStatusText(outcome.status->second);
        const LPARAM code = static_cast<LPARAM>(outcome.status->first);
        bool delivered = false;
        if (window && IsWindow(window)) {
            if (GetWindowThreadProcessId(window, nullptr) == GetCurrentThreadId()) {
                SendMessageW(window, WM_BridgeStatus, copy, code);
                delivered = true;
            } else {
                delivered = PostMessageW(window, WM_BridgeStatus, copy, code) != 0;
            }
        }
        if (!delivered)
            TakeBridgeStatusText(copy);
    }
    return outcome.taken;
}

bool RegisterBridgeDeviceNames(const std::string& namesUtf8)
{
    const std::optional<std::string> request = BridgeRequestText("DeviceName", namesUtf8, kRegistrationOperation);
    return request && Exchange(*request).has_value();
}

void StopBridgeLink()
{
    g_stopRequested = true;
    JoinListener();
    std::lock_guard lock(g_BridgeExchangeLock);
    CloseSockets();
}

void ShutdownBridgeLink()
{
    StopBridgeLink();
    std::lock_guard lock(g_BridgeExchangeLock);
    if (g_shutDown)
        return;
    g_shutDown = true;
    g_BridgeSubscribeContext.reset();  // terminates it (again after an interruption)
    g_BridgeRequestContext.reset();
}
