// A bridge flooding its status channel: 10,000 statuses a second for 10 s,
// while another thread posts the window a message every 20 ms. Prints how
// long those messages waited until the window handled them (the goal is at
// most 100 ms), for a flood of one status kind and for a flood of input
// reports, and how many statuses reached the window.
#include "base/WindowMessages.h"
#include "support/SimulatedBridgeLink.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr UINT kProbeMessage = WM_USER + 0x3000;  // the bench's own message, handled by the window
constexpr int kPerSecond = 10000;
constexpr auto kFloodTime = 10s;
constexpr auto kProbeInterval = 20ms;

struct Figures {
    size_t published = 0, statuses = 0, probes = 0;
    double median = 0, p99 = 0, worst = 0;
};

// Publishes kPerSecond statuses a second, paced in 1 ms slices.
size_t Flood(const std::function<void(int)>& publish)
{
    const Clock::time_point start = Clock::now();
    size_t sent = 0;
    for (int slice = 0; Clock::now() - start < kFloodTime; ++slice) {
        for (int i = 0; i < kPerSecond / 1000; ++i)
            publish(static_cast<int>(sent++));
        std::this_thread::sleep_until(start + std::chrono::milliseconds(slice + 1));
    }
    return sent;
}

Figures Run(SimulatedBridge& bridge, MessageRecorderWindow& window, const std::function<void(int)>& publish)
{
    window.Take();
    std::mutex lock;
    std::vector<Clock::time_point> posted;
    std::vector<double> waits;
    window.SetHandler([&](UINT message, WPARAM wParam, LPARAM) -> LRESULT {
        if (message == kProbeMessage) {
            std::lock_guard hold(lock);
            waits.push_back(std::chrono::duration<double, std::milli>(Clock::now() - posted[wParam]).count());
        }
        return 0;
    });
    std::atomic<bool> flooding{true};
    Figures figures;
    std::thread flood([&] {
        figures.published = Flood(publish);
        bridge.WaitUntilPublished(60s);
        flooding = false;
    });
    const HWND hwnd = window.Handle();
    std::thread probe([&] {
        while (flooding) {
            {
                std::lock_guard hold(lock);
                posted.push_back(Clock::now());
            }
            PostMessageW(hwnd, kProbeMessage, posted.size() - 1, 0);
            std::this_thread::sleep_for(kProbeInterval);
        }
    });
    PumpMessagesUntil([&] { return !flooding.load(); }, 120s);
    probe.join();
    flood.join();
    PumpMessagesUntil([&] {
        std::lock_guard hold(lock);
        return waits.size() == posted.size();
    }, 60s);
    PumpMessagesUntil([] { return false; }, 500ms);  // the statuses still on their way
    window.SetHandler(nullptr);
    std::sort(waits.begin(), waits.end());
    figures.statuses = window.Count(WM_BridgeStatus);
    figures.probes = waits.size();
    if (!waits.empty()) {
        figures.median = waits[waits.size() / 2];
        figures.p99 = waits[std::min(waits.size() - 1, waits.size() * 99 / 100)];
        figures.worst = waits.back();
    }
    return figures;
}

void Print(const char* flood, const Figures& f)
{
    std::printf("%-28s published %6zu, reached the window %6zu; posted messages handled after: median %7.1f ms, "
                "99%% %7.1f ms, worst %7.1f ms (%zu messages) -> goal of 100 ms %s\n",
                flood, f.published, f.statuses, f.median, f.p99, f.worst, f.probes,
                f.worst <= 100.0 ? "met" : "NOT met");
}

} // namespace

int main()
{
    SimulatedBridgeLink link;
    if (!link.Start())
        return 1;
    SimulatedBridge& bridge = link.bridge;
    Print("battery statuses (code 16):", Run(bridge, link.window, [&](int n) {
              bridge.PublishBattery(static_cast<uint8_t>(n % 100));
          }));
    Print("input reports (0x500):", Run(bridge, link.window, [&](int n) {
              bridge.PublishInputReport({0x05, static_cast<uint8_t>(n), 0x01, 0x00});
          }));
    return 0;
}
