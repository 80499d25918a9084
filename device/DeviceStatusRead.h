#pragma once
// The device's status (command 1: link state, battery, sensor chip), read on
// the worker of the device exchanges. The exchange waits some 160 ms in the
// protocol's fixed pauses; the window thread only asks for it and takes the
// answer from its queue.
#include "base/BackgroundWork.h"

#include <windows.h>

struct DeviceStatus {
    bool ok = false;   // the read succeeded
    int linkState = 0; // the receiver's link to its mouse
    int battery = 0;   // bit 7 charging, bits 0..6 level
    int chip = 0;      // sensor chip index
};

// The worker that runs the exchanges the window thread hands off, one after
// the other.
SerialWorker& DeviceExchangeWorker();

// Waits until the exchanges handed to the worker so far are done (at the
// window's end, before the device records close).
void WaitForDeviceExchanges();

// Reads the status here, under the exchange lock.
DeviceStatus ReadDeviceStatus();

// Reads the status on the exchange worker, then posts `message` to `window`
// with `tag` as wParam and the status packed into lParam.
void PostDeviceStatusRead(HWND window, UINT message, WPARAM tag);

LPARAM PackDeviceStatus(const DeviceStatus& status);
DeviceStatus UnpackDeviceStatus(LPARAM packed);
