#pragma once
// Who holds a loopback port: the bridge link trusts a peer only when the
// listening socket of its port belongs to the bridge process the application
// started.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// Process ids owning a listening TCP socket on `port` that accepts loopback
// connections (IPv4 127.0.0.1 or any address, IPv6 any address). Empty when
// nobody listens or the table cannot be read.
std::vector<DWORD> LoopbackListenerProcessIds(uint16_t port);

// Established TCP connections to 127.0.0.1:`port` (IPv4), seen from their
// connecting side; nothing when the table cannot be read.
std::optional<size_t> LoopbackConnectionsTo(uint16_t port);

// True when `owners` (of one port's listeners) is not empty and every entry is
// `processId`. A process id of 0 is never trusted.
bool AllListenersAre(const std::vector<DWORD>& owners, DWORD processId);

