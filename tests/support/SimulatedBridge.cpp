/*
 * Runs a ROUTER and an XPUB socket on one service thread and lets tests steer them through state
 * guarded by m_lock. The constructor binds both sockets and then starts Run, which alone uses them
 * until the destructor has joined the thread. Other threads merely queue replies and publications;
 * Run collects them on its next pass and sends them with the lock released. Progress comes back as
 * recorded requests, the subscription count and m_publishSent, whose changes signal m_changed, the
 * condition the waiting methods block on.
 */
#include <zmq.hpp>

#include "support/SimulatedBridge.h"

#include "device/BridgePeerCheck.h"
#include "device/BridgeSockets.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>

namespace {

using Clock = std::chrono::steady_clock;
using json = nlohmann::json;

constexpr char kTopic[] = "DIVIVO";

uint16_t BoundPort(const zmq::socket_t& socket)
{
    const std::string endpoint = socket.get(zmq::sockopt::last_endpoint);
    return static_cast<uint16_t>(std::stoi(endpoint.substr(endpoint.rfind(':') + 1)));
}

std::string BindAddress(uint16_t port)
{
    return port == 0 ? std::string("tcp://127.0.0.1:*") : "tcp://127.0.0.1:" + std::to_string(port);
}

// Without a value the key is still written, as null; an empty string stays "", which is what
// PublishConnected sends.
json DataValue(const std::optional<std::string>& data)
{
    return data ? json(*data) : json(nullptr);
}

} // namespace

// The context is declared first so that it is destroyed last: its termination waits for its
// sockets to be closed.
struct SimulatedBridge::Sockets {
    zmq::context_t context{1};
    zmq::socket_t requests{context, zmq::socket_type::router};
    zmq::socket_t status{context, zmq::socket_type::xpub};
};

SimulatedBridge::SimulatedBridge(uint16_t requestPort, uint16_t statusPort)
    : m_sockets(std::make_unique<Sockets>())
{
    m_defaultReply = StatusReply(200);
    // Messages still unsent at closing are dropped, so destroying the context does not wait for a
    // peer that has gone.
    m_sockets->requests.set(zmq::sockopt::linger, 0);
    m_sockets->status.set(zmq::sockopt::linger, 0);
    m_sockets->status.set(zmq::sockopt::xpub_verbose, 1);  // every subscription, also repeated ones
    m_sockets->status.set(zmq::sockopt::sndhwm, 0);        // a burst is never cut short here
    m_sockets->requests.bind(BindAddress(requestPort));
    m_sockets->status.bind(BindAddress(statusPort));
    // Read back before the thread starts and not changed later, so the port getters need no lock.
    m_requestPort = BoundPort(m_sockets->requests);
    m_statusPort = BoundPort(m_sockets->status);
    // Started last, since Run uses the bound sockets and the members at once.
    m_thread = std::thread([this] { Run(); });
}

// Run notices m_stop on its next pass, and the join keeps the sockets alive until it has left.
// Replies not yet due and publications still in the outbox are dropped.
SimulatedBridge::~SimulatedBridge()
{
    {
        std::lock_guard lock(m_lock);
        m_stop = true;
    }
    m_thread.join();
}

BridgeLinkSettings SimulatedBridge::LinkSettings(Milliseconds exchangeTimeout) const
{
    BridgeLinkSettings settings;
    settings.requestPort = m_requestPort;
    settings.statusPort = m_statusPort;
    settings.exchangeTimeout = exchangeTimeout;
    // Captures nothing, so the function does not depend on this object's lifetime.
    settings.listenerProcessIds = [](uint16_t port) {
        std::vector<DWORD> owners = LoopbackListenerProcessIds(port);
        std::replace(owners.begin(), owners.end(), DWORD(0), GetCurrentProcessId());
        return owners;
    };
    return settings;
}

SimulatedBridge::Reply SimulatedBridge::StatusReply(int statusCode, Milliseconds delay)
{
    return Reply{json{{"StatusCode", statusCode}}.dump(), delay};
}

SimulatedBridge::Reply SimulatedBridge::StatusReply(int statusCode, const std::string& message,
                                                    const std::optional<std::string>& data, Milliseconds delay)
{
    json body{{"StatusCode", statusCode}, {"StatusMessage", message}, {"Data", DataValue(data)}};
    return Reply{body.dump(), delay};
}

SimulatedBridge::Reply SimulatedBridge::RawReply(const std::string& body, Milliseconds delay)
{
    return Reply{body, delay};
}

SimulatedBridge::Reply SimulatedBridge::MultiFrameReply(const std::string& body,
                                                        const std::vector<std::string>& moreFrames)
{
    return Reply{body, Milliseconds(0), moreFrames};
}

SimulatedBridge::Reply SimulatedBridge::NoReply()
{
    return Reply{std::nullopt, Milliseconds(0)};
}

void SimulatedBridge::SetDefaultReply(const Reply& reply)
{
    std::lock_guard lock(m_lock);
    m_defaultReply = reply;
}

void SimulatedBridge::QueueReply(const Reply& reply)
{
    std::lock_guard lock(m_lock);
    m_queuedReplies.push_back(reply);
}

std::vector<std::string> SimulatedBridge::Requests() const
{
    std::lock_guard lock(m_lock);
    return m_requests;
}

// Works on the copy that Requests returns, so parsing does not hold up the service thread. Text
// that is not JSON parses to a discarded value instead of throwing, and is skipped because that is
// no object.
std::vector<std::string> SimulatedBridge::ReportTexts() const
{
    std::vector<std::string> texts;
    for (const std::string& request : Requests()) {
        const json body = json::parse(request, nullptr, false);
        if (body.is_object() && body.value("OperationCode", 0) == 4 && body.contains("Data") &&
            body["Data"].is_string())
            texts.push_back(body["Data"].get<std::string>());
    }
    return texts;
}

// Counts from the start of the bridge's life, so requests that came before the call count too;
// false when the bound passes first.
bool SimulatedBridge::WaitForRequests(size_t count, Milliseconds bound) const
{
    std::unique_lock lock(m_lock);
    return m_changed.wait_for(lock, bound, [&] { return m_requests.size() >= count; });
}

size_t SimulatedBridge::Subscriptions() const
{
    std::lock_guard lock(m_lock);
    return m_subscriptions;
}

bool SimulatedBridge::WaitForSubscriptions(size_t count, Milliseconds bound) const
{
    std::unique_lock lock(m_lock);
    return m_changed.wait_for(lock, bound, [&] { return m_subscriptions >= count; });
}

void SimulatedBridge::Publish(const std::string& body)
{
    PublishFrames({kTopic, body});
}

// Only queues the message. The counter rises under the same lock, so WaitUntilPublished cannot see
// one without the other.
void SimulatedBridge::PublishFrames(const std::vector<std::string>& frames)
{
    std::lock_guard lock(m_lock);
    m_outbox.push_back(frames);
    ++m_publishAsked;
}

void SimulatedBridge::PublishHeartbeat()
{
    Publish(json{{"OperationCode", 1024}}.dump());
}

void SimulatedBridge::PublishStatus(int statusCode, const std::optional<std::string>& data,
                                    const std::string& message, int operationCode)
{
    json body{{"OperationCode", operationCode},
              {"StatusCode", statusCode},
              {"StatusMessage", message},
              {"Data", DataValue(data)}};
    Publish(body.dump());
}

// The level is sent as hexadecimal text: 100 goes out as "64".
void SimulatedBridge::PublishBattery(uint8_t level)
{
    PublishStatus(16, HexText({level}));
}

void SimulatedBridge::PublishInputReport(const std::vector<uint8_t>& report, int kind)
{
    PublishStatus(0x500 + kind, HexText(report));
}

// The command is added to the base code, so command 3 is published with status 0x603.
void SimulatedBridge::PublishReadAnswer(int command, const std::vector<uint8_t>& report)
{
    PublishStatus(0x600 + command, HexText(report));
}

void SimulatedBridge::StartHeartbeats(Milliseconds interval)
{
    std::lock_guard lock(m_lock);
    m_heartbeatInterval = interval;
    // Due at once, so the first heartbeat leaves on the next pass and not a whole interval later.
    m_nextHeartbeat = Clock::now();
}

void SimulatedBridge::StopHeartbeats()
{
    std::lock_guard lock(m_lock);
    // Zero switches the heartbeats off; one that Run has already taken from the outbox can still
    // go out.
    m_heartbeatInterval = Milliseconds(0);
}

bool SimulatedBridge::WaitUntilPublished(Milliseconds bound) const
{
    std::unique_lock lock(m_lock);
    // Fixes the goal at the time of the call. With 3 asked for and 1 sent it waits for the third,
    // and later publications, heartbeats included, cannot prolong the wait.
    const uint64_t asked = m_publishAsked;
    return m_changed.wait_for(lock, bound, [&] { return m_publishSent >= asked; });
}

// Two digits for each byte, high half first: {0x05, 0xA0} gives "05 A0", and no bytes give an
// empty text.
std::string SimulatedBridge::HexText(const std::vector<uint8_t>& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i)
            text += ' ';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0xF];
    }
    return text;
}

// The caller holds m_lock. A queued reply is used up by one request; the default stays.
SimulatedBridge::Reply SimulatedBridge::NextReply()
{
    if (m_queuedReplies.empty())
        return m_defaultReply;
    Reply reply = m_queuedReplies.front();
    m_queuedReplies.pop_front();
    return reply;
}

// Messages of another shape are neither recorded nor answered.
void SimulatedBridge::OnRequest(std::vector<std::string> frames)
{
    // A request from a REQ socket: its identity, an empty delimiter, the body.
    if (frames.size() != 3 || !frames[1].empty())
        return;
    std::lock_guard lock(m_lock);
    m_requests.push_back(frames[2]);
    // A reply without a body is taken from the queue as well, so NoReply silences exactly one
    // request when queued.
    const Reply reply = NextReply();
    if (reply.body) {
        std::vector<std::string> body{*reply.body};
        body.insert(body.end(), reply.moreFrames.begin(), reply.moreFrames.end());
        // The delay runs from the moment the request is handled. The identity is kept because the
        // ROUTER needs it to find the requester again.
        m_pendingReplies.push_back({frames[0], std::move(body), Clock::now() + reply.delay});
    }
    m_changed.notify_all();
}

void SimulatedBridge::Run()
{
    zmq::socket_t& requests = m_sockets->requests;
    zmq::socket_t& status = m_sockets->status;
    for (;;) {
        zmq_pollitem_t items[] = {{requests.handle(), 0, ZMQ_POLLIN, 0}, {status.handle(), 0, ZMQ_POLLIN, 0}};
        // New publications and m_stop do not wake the poll, so its 2 ms limit bounds how long they
        // go unnoticed on an idle bridge.
        zmq::poll(items, 2, std::chrono::milliseconds(2));

        for (std::vector<std::string>& frames : ReceiveWaitingMessages(requests, SIZE_MAX))
            OnRequest(std::move(frames));
        zmq::message_t subscription;
        while (status.recv(subscription, zmq::recv_flags::dontwait)) {
            const std::string text = subscription.to_string();
            // An XPUB socket receives a subscription as the byte 1 followed by the topic. That is
            // 1 + 6 bytes here, which equals sizeof(kTopic) because the array counts its
            // terminating zero. Unsubscriptions begin with 0 and are passed over.
            if (text.size() == sizeof(kTopic) && text[0] == 1 && text.compare(1, std::string::npos, kTopic) == 0) {
                std::lock_guard lock(m_lock);
                ++m_subscriptions;
                m_changed.notify_all();
            }
        }

        std::vector<PendingReply> due;
        std::deque<std::vector<std::string>> outgoing;
        {
            std::lock_guard lock(m_lock);
            if (m_stop)
                break;
            const Clock::time_point now = Clock::now();
            // Moves the due replies to the front and keeps the order within both groups. A reply
            // delayed by 500 ms therefore does not hold back a later one without delay.
            auto firstLater = std::stable_partition(m_pendingReplies.begin(), m_pendingReplies.end(),
                                                    [&](const PendingReply& r) { return r.due <= now; });
            due.assign(m_pendingReplies.begin(), firstLater);
            m_pendingReplies.erase(m_pendingReplies.begin(), firstLater);
            if (m_heartbeatInterval.count() > 0 && now >= m_nextHeartbeat) {
                m_outbox.push_back({kTopic, json{{"OperationCode", 1024}}.dump()});
                ++m_publishAsked;
                // Counted from now and not from the missed time, so a stalled thread sends one
                // heartbeat afterwards instead of a burst.
                m_nextHeartbeat = now + m_heartbeatInterval;
            }
            outgoing.swap(m_outbox);
        }
        for (const PendingReply& reply : due) {
            // The envelope a REQ socket expects: the identity routes the message, and the empty
            // frame separates it from the body.
            requests.send(zmq::buffer(reply.identity), zmq::send_flags::sndmore);
            requests.send(zmq::message_t(), zmq::send_flags::sndmore);
            for (size_t i = 0; i < reply.frames.size(); ++i) {
                const bool last = i + 1 == reply.frames.size();
                requests.send(zmq::buffer(reply.frames[i]), last ? zmq::send_flags::none : zmq::send_flags::sndmore);
            }
        }
        for (const std::vector<std::string>& message : outgoing) {
            for (size_t i = 0; i < message.size(); ++i) {
                // Every frame but the last carries sndmore, which keeps them together as one
                // message.
                const bool last = i + 1 == message.size();
                status.send(zmq::buffer(message[i]), last ? zmq::send_flags::none : zmq::send_flags::sndmore);
            }
        }
        // Counted only after sending, so a waiter is not released while its message is still in
        // the local queue.
        if (!outgoing.empty()) {
            std::lock_guard lock(m_lock);
            m_publishSent += outgoing.size();
            m_changed.notify_all();
        }
    }
}
