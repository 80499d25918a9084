// The owner of a loopback listening port, as the bridge link checks it.
#include <gtest/gtest.h>
#include <zmq.hpp>

#include "device/BridgePeerCheck.h"

#include <string>

namespace {

// Wine does not name the owner of a listening socket: it reports 0.
bool RunningUnderWine()
{
    return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

uint16_t PortOf(const zmq::socket_t& socket)
{
    const std::string endpoint = socket.get(zmq::sockopt::last_endpoint);
    return static_cast<uint16_t>(std::stoi(endpoint.substr(endpoint.rfind(':') + 1)));
}

} // namespace

TEST(BridgePeerCheck, ListeningPortBelongsToThisProcess)
{
    zmq::context_t context(1);
    zmq::socket_t rep(context, zmq::socket_type::rep);
    rep.set(zmq::sockopt::linger, 0);
    rep.bind("tcp://127.0.0.1:*");
    const uint16_t port = PortOf(rep);

    const auto owners = LoopbackListenerProcessIds(port);
    ASSERT_EQ(owners.size(), 1u);
    const DWORD owner = RunningUnderWine() && owners[0] == 0 ? GetCurrentProcessId() : owners[0];
    EXPECT_EQ(owner, GetCurrentProcessId());
    EXPECT_EQ(AllListenersAre(LoopbackListenerProcessIds(port), GetCurrentProcessId()), owners[0] == GetCurrentProcessId());
    EXPECT_FALSE(AllListenersAre(LoopbackListenerProcessIds(port), GetCurrentProcessId() + 4));
    EXPECT_FALSE(AllListenersAre(LoopbackListenerProcessIds(port), 0));

    rep.close();
    context.close();  // returns once the listening socket is closed
    EXPECT_TRUE(LoopbackListenerProcessIds(port).empty());
    EXPECT_FALSE(AllListenersAre(LoopbackListenerProcessIds(port), GetCurrentProcessId()));
}

TEST(BridgePeerCheck, EveryListenerMustBeTheExpectedProcess)
{
    const DWORD bridge = 4242;
    struct Case {
        std::vector<DWORD> owners;
        DWORD expected;
        bool trusted;
    } cases[] = {
        {{bridge}, bridge, true},
        {{bridge, bridge}, bridge, true},    // IPv4 and dual-stack IPv6 sockets of one process
        {{}, bridge, false},                 // nobody listens
        {{bridge, 77}, bridge, false},       // a second process shares the port
        {{77}, bridge, false},
        {{0}, 0, false},                     // no expected process: nobody is trusted
    };
    for (const Case& c : cases)
        EXPECT_EQ(AllListenersAre(c.owners, c.expected), c.trusted) << c.owners.size() << " owners";
}
