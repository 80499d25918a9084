#pragma once
// The bridge mode switch and the bridge's report sender, shared by the HID
// transport (which routes reports through the sender while the switch is on)
// and the bridge link (which owns the sockets behind the sender).
#include <atomic>
#include <cstdint>
#include <functional>

// Takes a NUL-terminated report text; true when the bridge took it.
using BridgeSenderFn = std::function<bool(const char* text)>;

// Non-zero while the bridge holds the device: every command report then goes
// through g_BridgeSender instead of HID. 0 at start.
extern std::atomic<int32_t> g_BridgeConnected;

// Empty until the main window binds its sender (SetBridgeSender).
extern BridgeSenderFn g_BridgeSender;
