/*
 * Defines the bridge switch and sender, once for the whole program.
 */
#include "device/BridgeState.h"

std::atomic<int32_t> g_BridgeConnected{0};
BridgeSenderFn g_BridgeSender;
