#pragma once
// The ZeroMQ contexts and sockets of the bridge link (device/BridgeLink.h).
// StartBridgeListener makes and connects them; ShutdownBridgeLink ends them.
#include <zmq.hpp>

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

extern std::optional<zmq::context_t> g_BridgeRequestContext;
extern std::optional<zmq::context_t> g_BridgeSubscribeContext;
extern zmq::socket_t g_BridgeRequestSocket;     // REQ, to the bridge's request port
extern zmq::socket_t g_BridgeSubscribeSocket;   // SUB, to the bridge's status port, topic "DIVIVO"
// Held for each request on g_BridgeRequestSocket and its reply.
extern std::mutex g_BridgeExchangeLock;

// Takes every message waiting on `socket`, each one whole (all its frames),
// without waiting, at most `limit` messages.
std::vector<std::vector<std::string>> ReceiveWaitingMessages(zmq::socket_t& socket, size_t limit);
