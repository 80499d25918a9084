/*
 * Swaps the device layer's globals out and back: the constructor copies them into members and may
 * then clear them, and the destructor writes the copies back. Saving, restoring and clearing each
 * run under the HID exchange lock, so code that takes the same lock can't meet a half-changed set.
 */
#include "support/DeviceGlobalsGuard.h"

#include "device/HidTransport.h"

#include <algorithm>
#include <iterator>

DeviceGlobalsGuard::DeviceGlobalsGuard(Start start)
{
    HidExchangeGuard exchange(HidExchangeLock());
    m_mailbox = g_HidMailbox;
    m_usbLinkState = g_UsbLinkState.load();
    m_bridgeConnected = g_BridgeConnected.load();
    m_bridgeSender = g_BridgeSender;
    m_deviceWriteHandle = g_DeviceWriteHandle;
    m_commandSequence = g_CommandSequence;
    std::copy(std::begin(g_ButtonStates), std::end(g_ButtonStates), std::begin(m_buttonStates));
    // This comes after the copies, or the destructor would restore cleared values. ResetAll takes
    // the exchange lock again on this thread, so that lock has to be recursive.
    if (start == Reset)
        ResetAll();
}

DeviceGlobalsGuard::~DeviceGlobalsGuard()
{
    HidExchangeGuard exchange(HidExchangeLock());
    g_HidMailbox = m_mailbox;
    g_UsbLinkState = m_usbLinkState;
    g_BridgeConnected = m_bridgeConnected;
    g_BridgeSender = m_bridgeSender;
    g_DeviceWriteHandle = m_deviceWriteHandle;
    g_CommandSequence = m_commandSequence;
    std::copy(std::begin(m_buttonStates), std::end(m_buttonStates), std::begin(g_ButtonStates));
}

void DeviceGlobalsGuard::ResetAll()
{
    HidExchangeGuard exchange(HidExchangeLock());
    g_HidMailbox = HidMailbox();
    g_UsbLinkState = 0;
    g_BridgeConnected = 0;
    g_BridgeSender = nullptr;
    g_DeviceWriteHandle = nullptr;
    g_CommandSequence = 0;
    std::fill(std::begin(g_ButtonStates), std::end(g_ButtonStates), 0);
}
