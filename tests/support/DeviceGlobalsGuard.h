#pragma once
// Saves the device layer's globals when made and puts them back when it ends,
// so that a test that changes them leaves nothing behind for the next one:
// g_HidMailbox, g_UsbLinkState, g_BridgeConnected, g_BridgeSender,
// g_DeviceWriteHandle, g_CommandSequence and g_ButtonStates.
//
// With `reset` the globals start in the state of a fresh program run (empty
// mailbox, no link, no bridge, no device handle, sequence 0, buttons up).
// Stop every thread that uses them before the guard ends.
#include "device/BridgeState.h"
#include "device/HidMailbox.h"
#include "device/InputEvents.h"

#include <windows.h>

#include <cstdint>

class DeviceGlobalsGuard {
public:
    enum Start { Keep, Reset };
    explicit DeviceGlobalsGuard(Start start = Reset);
    ~DeviceGlobalsGuard();
    DeviceGlobalsGuard(const DeviceGlobalsGuard&) = delete;
    DeviceGlobalsGuard& operator=(const DeviceGlobalsGuard&) = delete;

    // The state of a fresh program run.
    static void ResetAll();

private:
    HidMailbox m_mailbox;
    int32_t m_usbLinkState = 0;
    int32_t m_bridgeConnected = 0;
    BridgeSenderFn m_bridgeSender;
    HANDLE m_deviceWriteHandle = nullptr;
    uint8_t m_commandSequence = 0;
    int32_t m_buttonStates[kButtonPositions] = {};
};
