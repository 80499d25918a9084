// How fast a burst of input reports from the bridge reaches the main window:
// publishes bursts through a simulated bridge and prints the time until the
// window has them all.
#include "support/SimulatedBridgeLink.h"

#include <chrono>
#include <cstdio>

int main()
{
    using Clock = std::chrono::steady_clock;
    SimulatedBridgeLink link;
    if (!link.Start())
        return 1;
    SimulatedBridge& bridge = link.bridge;
    MessageRecorderWindow& window = link.window;
    for (int burst : {50, 200, 1000}) {
        const size_t before = window.Messages().size();
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < burst; ++i)
            bridge.PublishInputReport({0x05, static_cast<uint8_t>(i), 0x01, 0x00});
        const bool all = window.WaitForMessages(before + burst, std::chrono::seconds(120));
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        std::printf("burst of %4d input reports: %s after %8.1f ms (%.2f ms each)\n", burst,
                    all ? "all received" : "NOT all received", ms, ms / burst);
    }
    return 0;
}
