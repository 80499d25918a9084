/*
 * Keeps an atomic pointer to an installed HID implementation and hands that out, or the Windows
 * one while it is null.
 */
#include "device/HidBackend.h"

#include <atomic>

IHidBackend& WindowsHidBackend();

namespace {
std::atomic<IHidBackend*> g_installedBackend{nullptr};
}

IHidBackend& HidBackend()
{
    IHidBackend* installed = g_installedBackend.load(std::memory_order_acquire);
    return installed ? *installed : WindowsHidBackend();
}

void SetHidBackend(IHidBackend* backend)
{
    g_installedBackend.store(backend, std::memory_order_release);
}
