#pragma once
// The link to the Bluetooth bridge process over ZeroMQ on the loopback
// interface: a request socket for report and registration requests, each
// answered by the bridge, and a subscribe socket on which the bridge publishes
// heartbeats and status reports under the topic "DIVIVO".
//
// The main window starts the listener (StartBridgeListener) and then binds the
// report sender (SetBridgeSender) with its window handle; both deliver the
// bridge's status reports to that window as WM_BridgeStatus. At exit
// ShutdownBridgeLink stops the listener and every sender before the sockets
// are closed and their contexts terminated (it also runs by itself at process
// exit).
//
// A bridge is trusted only while every listening socket on its loopback ports
// belongs to the bridge process the application started
// (SetTrustedBridgeProcess); until then no report leaves and no status is
// taken. The owner of a port is looked up once per connection: again after
// a connection is made or lost, when another process is trusted, and when
// the trusted process ends.
//
// A message too large for a bridge message is dropped and the link stays up;
// a connection the sockets drop anyway is made anew, and an exchange whose
// connection is lost fails at once.
//
// The main window's part:
//   on creation, after starting the bridge with its process handle:
//       SetTrustedBridgeProcess(GetProcessId(bridgeProcess));
//   at "windowinit":  StartBridgeListener(hwnd); SetBridgeSender(hwnd);
//   on WM_BridgeStatus:  for (const BridgeStatusText& status :
//                                TakeBridgeStatuses(hwnd, wParam, lParam))
//                            handle status.code and status.text
//
// The listener does not post one message per status: its statuses wait in
// order (BridgeStatusQueue) and one notice at a time tells the window, which
// takes them in batches; a flood never loses a connection status, and input
// reports give way first.
//   at exit:  ShutdownBridgeLink();
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "device/BridgeState.h"

struct BridgeLinkSettings {
    uint16_t requestPort = 40522;  // the bridge's request (REP) socket on 127.0.0.1
    uint16_t statusPort = 40523;   // the bridge's publishing socket on 127.0.0.1
    // A request and its reply take at most this long; then the exchange fails
    // and the request socket is opened anew for the next one.
    std::chrono::milliseconds exchangeTimeout{2000};
    // More than this without a heartbeat (after one was seen) reports the
    // bridge's device as disconnected (status 2), once.
    std::chrono::milliseconds heartbeatTimeout{3000};
    // The listener waits at most this long for a publication in each turn.
    std::chrono::milliseconds listenerTurn{100};
    // Both sockets refuse a message larger than this many bytes by dropping
    // its connection, so that no message takes more memory: the link then
    // makes the status socket's connection anew, and an exchange waiting for
    // such a reply fails within moments and opens its socket anew. A message
    // larger than any bridge message (64 KiB) but within this bound is
    // dropped alone once it is in, and the link stays up.
    int64_t transportFrameLimit = 1 << 20;
    // Process ids listening on a loopback port; empty when nobody listens.
    // The default reads the system's TCP table (LoopbackListenerProcessIds).
    std::function<std::vector<DWORD>(uint16_t port)> listenerProcessIds;
};

// Longest Data text taken from the bridge, in bytes; longer ones are dropped.
constexpr size_t kBridgeMaxDataLength = 1024;

// The bridge process the application started; 0 (the start value) trusts no
// one. Keep the process handle open while the bridge runs, so that its id
// cannot pass to another process.
void SetTrustedBridgeProcess(DWORD processId);

// True while SetTrustedBridgeProcess names a process: without one the link
// can neither send nor take anything.
bool BridgeProcessTrusted();

// Starts the listener thread, which makes the contexts and sockets when
// missing, connects both sockets to the endpoints of `settings` and posts
// WM_BridgeStatus to `window` until StopBridgeLink. False when the listener
// already runs or the link was shut down. Requests made before it fail: the
// request socket does not exist yet; requests made while the thread makes the
// sockets wait for them.
bool StartBridgeListener(HWND window, const BridgeLinkSettings& settings = {});

// The listener's thread body, run by StartBridgeListener; returns once the
// link is stopped (at once when the sockets cannot be made).
void BridgeListenerThread(HWND window);

// Binds g_BridgeSender to SendBridgeReport for `window`; returns g_BridgeSender.
const BridgeSenderFn& SetBridgeSender(HWND window);

// Sends one report text ({"Data": text, "OperationCode": 4}) as one exchange.
// True when the bridge took it (StatusCode 200, or any code other than 500; a
// code other than 200 and 500 that comes with "StatusMessage" and "Data" is
// first sent to `window` as WM_BridgeStatus). False on 500, on a time-out, an
// untrusted or missing bridge, or a malformed reply.
bool SendBridgeReport(HWND window, const char* text);

// Sends the registration request ({"DeviceName": names, "OperationCode": 1})
// with the product names (UTF-8, joined by ",") as one exchange; the reply's
// content is not looked at. True when a reply came.
bool RegisterBridgeDeviceNames(const std::string& namesUtf8);

// Stops the listener (joined) and waits for the exchange under way, then
// closes both sockets; later exchanges fail at once. StartBridgeListener opens
// the link again.
void StopBridgeLink();

// StopBridgeLink, then terminates both contexts; the link cannot be started
// again. Runs at process exit when nobody called it.
void ShutdownBridgeLink();

// Takes the text that WM_BridgeStatus carries in wParam and releases it; an
// empty text for 0 and for any value the link did not make (a message from
// somebody else).
std::wstring TakeBridgeStatusText(WPARAM wParam);

// The statuses one WM_BridgeStatus brings to `window`, in the order to handle
// them: for the listener's notice, the next batch of waiting statuses (when
// more wait, the notice is posted to `window` again); for any other message,
// its one status (lParam and the text of TakeBridgeStatusText). Call it once
// for every such message handled.
struct BridgeStatusText {
    LPARAM code = 0;
    std::wstring text;
    bool hasText = false;  // a text came with the status (wParam was not 0)
};
std::vector<BridgeStatusText> TakeBridgeStatuses(HWND window, WPARAM wParam, LPARAM lParam);
