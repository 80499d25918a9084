#pragma once
// A simulated bridge in this process, a message-only window standing in for
// the main window, and the link started between them; the link stops when the
// object goes. For the programs that measure the link (the benchmarks):
//
//   SimulatedBridgeLink link;
//   if (!link.Start())
//       return 1;
//   link.bridge.PublishInputReport(...);
//   link.window.WaitForMessages(...);
#include "support/MessageRecorder.h"
#include "support/SimulatedBridge.h"

class SimulatedBridgeLink {
public:
    SimulatedBridgeLink() = default;
    ~SimulatedBridgeLink();
    SimulatedBridgeLink(const SimulatedBridgeLink&) = delete;
    SimulatedBridgeLink& operator=(const SimulatedBridgeLink&) = delete;

    // Trusts this process as the bridge's, starts the link and waits for its
    // subscription; false, with a line on the standard output, when it did
    // not start.
    bool Start();

    SimulatedBridge bridge;
    MessageRecorderWindow window;
};
