#pragma once
// The bridge link's statuses on their way to the window (device/BridgeLink.h):
// the listener queues them (BridgeStatusQueue) behind one posted notice, and
// a status that a reply brings travels as a text of its own in the message.
// The window takes both with TakeBridgeStatuses.
#include <windows.h>

#include <string>

#include "device/BridgeStatusQueue.h"

// On the listener thread: a status for `window`, which is sent a notice when
// none is on its way.
void QueueBridgeStatus(HWND window, BridgeStatus status);

// On the listener thread, once a turn: announces the statuses still waiting
// after a notice was lost, and traces the statuses a flood has dropped.
void FinishBridgeStatusTurn(HWND window);

// Forgets the statuses that waited for an earlier listener's window.
void ClearBridgeStatuses();

// A heap copy of a status text, to travel in WM_BridgeStatus's wParam; the
// receiver takes it back with TakeBridgeStatusText.
WPARAM NewBridgeStatusText(const std::string& data);
