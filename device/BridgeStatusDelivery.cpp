/*
 * Carries bridge statuses to the window along two paths that share one message. Queued statuses
 * wait behind a notice whose wParam is the queue's address, while a single text travels as a heap
 * copy whose address stays registered until it is taken. TakeBridgeStatuses tells the two apart by
 * wParam. Each path has its own mutex, and notices are posted with the queue's lock released.
 */
#include "device/BridgeStatusDelivery.h"

#include "device/BridgeLink.h"
#include "base/StringHelpers.h"
#include "base/Trace.h"
#include "base/WindowMessages.h"

#include <algorithm>
#include <mutex>
#include <set>

namespace {

// The status texts on their way to the window: TakeBridgeStatusText reads
// only these, never an address somebody else put into a message.
std::mutex g_statusTextLock;
std::set<const wchar_t*> g_statusTexts;

// The listener's statuses, waiting for the window; the notice that tells the
// window carries the queue's address.
std::mutex g_statusQueueLock;
BridgeStatusQueue g_statusQueue;
uint64_t g_droppedTraced = 0;  // the queue's drops already traced

WPARAM StatusNotice()
{
    return reinterpret_cast<WPARAM>(&g_statusQueue);
}

void PostStatusNotice(HWND window)
{
    // A missing window counts as a failed post. Taking the mark back lets a later Push or
    // FinishBridgeStatusTurn try again.
    if (!window || !PostMessageW(window, WM_BridgeStatus, StatusNotice(), 0)) {
        std::lock_guard hold(g_statusQueueLock);
        g_statusQueue.NoticeLost();
    }
}

} // namespace

void QueueBridgeStatus(HWND window, BridgeStatus status)
{
    // Carried out of the locked block because PostStatusNotice may lock the same non-recursive
    // mutex.
    bool notify = false;
    {
        std::lock_guard hold(g_statusQueueLock);
        notify = g_statusQueue.Push(std::move(status));
    }
    if (notify)
        PostStatusNotice(window);
}

void FinishBridgeStatusTurn(HWND window)
{
    bool notify = false;
    uint64_t dropped = 0;
    {
        std::lock_guard hold(g_statusQueueLock);
        notify = g_statusQueue.NoticeMissing();
        // Clear leaves Dropped() alone, so the difference stays valid across listeners: 12 counted
        // with 9 already traced reports 3.
        dropped = g_statusQueue.Dropped() - g_droppedTraced;
        g_droppedTraced = g_statusQueue.Dropped();
    }
    if (dropped != 0)
        Trace("bridge: " + std::to_string(dropped) + " statuses dropped while the window was behind\n");
    if (notify)
        PostStatusNotice(window);
}

void ClearBridgeStatuses()
{
    std::lock_guard hold(g_statusQueueLock);
    g_statusQueue.Clear();
}

WPARAM NewBridgeStatusText(const std::string& data)
{
    const std::wstring wide = AnsiToWide(data);
    auto* copy = new wchar_t[wide.size() + 1];
    std::copy(wide.begin(), wide.end(), copy);
    copy[wide.size()] = L'\0';
    std::lock_guard<std::mutex> hold(g_statusTextLock);
    g_statusTexts.insert(copy);
    return reinterpret_cast<WPARAM>(copy);
}

std::wstring TakeBridgeStatusText(WPARAM wParam)
{
    auto* text = reinterpret_cast<wchar_t*>(wParam);
    {
        std::lock_guard<std::mutex> hold(g_statusTextLock);
        // A null, unknown or already taken address yields an empty text and is never dereferenced;
        // erasing it under the lock leaves the array to one caller.
        if (!text || g_statusTexts.erase(text) == 0)
            return {};
    }
    std::wstring copy(text);
    delete[] text;
    return copy;
}

std::vector<BridgeStatusText> TakeBridgeStatuses(HWND window, WPARAM wParam, LPARAM lParam)
{
    if (wParam != StatusNotice())
        return {{lParam, TakeBridgeStatusText(wParam), wParam != 0}};
    bool more = false;
    std::vector<BridgeStatus> taken;
    {
        std::lock_guard hold(g_statusQueueLock);
        // With 150 statuses waiting and none arriving, successive notices take 64, 64 and 22.
        taken = g_statusQueue.Take(BridgeStatusQueue::kBatch, more);
    }
    // The rest comes with the next notice, behind the messages posted meanwhile.
    if (more)
        PostStatusNotice(window);
    std::vector<BridgeStatusText> statuses;
    statuses.reserve(taken.size());
    for (const BridgeStatus& status : taken)
        statuses.push_back({static_cast<LPARAM>(status.code), AnsiToWide(status.data), status.hasText});
    return statuses;
}
