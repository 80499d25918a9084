// What one report over the bridge link costs beside a bare ZeroMQ round trip
// on the same loopback: prints the time per exchange of each and their ratio.
// The link checks who holds the bridge's ports as in production (the system's
// TCP table), so the check's share shows in the figures.
#include <zmq.hpp>

#include "device/BridgeLink.h"
#include "support/MessageRecorder.h"
#include "support/SimulatedBridge.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 500;

const std::string kReport = [] {
    std::string text;
    for (int i = 0; i < 41; ++i)
        text += "06 ";
    return text;
}();

double MillisecondsEach(Clock::time_point start, int rounds)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / rounds;
}

// A REP socket answering every request with {"StatusCode":200}, and a REQ
// socket asking it `rounds` times.
double BareRoundTrip(int rounds)
{
    zmq::context_t context(1);
    zmq::socket_t server(context, zmq::socket_type::rep);
    server.set(zmq::sockopt::linger, 0);
    server.bind("tcp://127.0.0.1:*");
    const std::string endpoint = server.get(zmq::sockopt::last_endpoint);
    std::atomic<bool> stop{false};
    std::thread answering([&] {
        zmq::message_t request;
        while (!stop) {
            zmq_pollitem_t item{server.handle(), 0, ZMQ_POLLIN, 0};
            if (zmq::poll(&item, 1, std::chrono::milliseconds(50)) > 0 &&
                server.recv(request, zmq::recv_flags::none))
                server.send(zmq::str_buffer(R"({"StatusCode":200})"), zmq::send_flags::none);
        }
    });
    zmq::socket_t client(context, zmq::socket_type::req);
    client.set(zmq::sockopt::linger, 0);
    client.connect(endpoint);
    const std::string request = R"({"Data":")" + kReport + R"(","OperationCode":4})";
    zmq::message_t reply;
    client.send(zmq::buffer(request), zmq::send_flags::none);   // the connection is made
    (void)client.recv(reply);
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < rounds; ++i) {
        client.send(zmq::buffer(request), zmq::send_flags::none);
        (void)client.recv(reply);
    }
    const double each = MillisecondsEach(start, rounds);
    stop = true;
    answering.join();
    return each;
}

double BridgeExchange(int rounds, bool& allTaken)
{
    SimulatedBridge bridge;
    MessageRecorderWindow window;
    SetTrustedBridgeProcess(GetCurrentProcessId());
    if (!StartBridgeListener(window.Handle(), bridge.LinkSettings()) || !bridge.WaitForSubscriber())
        return -1;
    allTaken = SendBridgeReport(window.Handle(), kReport.c_str());
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < rounds; ++i)
        allTaken = SendBridgeReport(window.Handle(), kReport.c_str()) && allTaken;
    const double each = MillisecondsEach(start, rounds);
    StopBridgeLink();
    return each;
}

} // namespace

int main()
{
    bool allTaken = false;
    const double bare = BareRoundTrip(kRounds);
    const double bridge = BridgeExchange(kRounds, allTaken);
    if (bridge < 0) {
        std::printf("the link did not start\n");
        return 1;
    }
    std::printf("bare REQ/REP round trip: %7.3f ms each (%d rounds)\n", bare, kRounds);
    std::printf("bridge report exchange:  %7.3f ms each (%d rounds, %s)\n", bridge, kRounds,
                allTaken ? "all taken" : "NOT all taken");
    std::printf("bridge / bare:           %7.2f x (goal: at most 1.5 x)\n", bridge / bare);
    return 0;
}
