/*
 * Starts the link between the simulated bridge and the window, and ends it again.
 */
#include "support/SimulatedBridgeLink.h"

#include <cstdio>

bool SimulatedBridgeLink::Start()
{
    SetTrustedBridgeProcess(GetCurrentProcessId());
    if (StartBridgeListener(window.Handle(), bridge.LinkSettings()) && bridge.WaitForSubscriber())
        return true;
    std::printf("the link did not start\n");
    return false;
}

SimulatedBridgeLink::~SimulatedBridgeLink()
{
    // Runs before the members are destroyed, so bridge and window still exist while the link
    // stops.
    StopBridgeLink();
    SetTrustedBridgeProcess(0);
}
