// The simulated mouse as the HID layer finds it: its interfaces, handles and
// input reports.
#include "support/SimulatedMouse.h"

#include "device/HidTransport.h"
#include "support/SimulatedMouseObjects.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace simulated_mouse;

// Builds at least 15 bytes so that the fixed offsets can be written whatever the length, then cuts
// or zero-fills to the length asked for. Two-byte values go low byte first: a dpiValue of 1600
// (0x640) becomes 0x40 in byte 11 and 0x06 in byte 12. A length of 8 keeps bytes 0 to 7 and loses
// dpiStage and what follows.
std::vector<uint8_t> SimulatedMouse::InputReport::Bytes(size_t length) const
{
    std::vector<uint8_t> report(std::max<size_t>(length, 15), 0);
    report[0] = 5;
    report[1] = linkState;
    report[2] = static_cast<uint8_t>(buttons & 0xFF);
    report[3] = static_cast<uint8_t>(buttons >> 8);
    report[6] = profile;
    report[7] = rateValue;
    report[8] = dpiStage;
    report[9] = ledMode;
    report[11] = static_cast<uint8_t>(dpiValue & 0xFF);
    report[12] = static_cast<uint8_t>(dpiValue >> 8);
    report.resize(length);
    return report;
}

// Fills the stored values, one shared set and one set for each profile. They start as zeros of a
// fixed size, except the shared Key(1, 0) and each profile's Key(3, 0). No link is plugged here;
// that takes a call to Plug.
SimulatedMouse::SimulatedMouse()
{
    m_global[Key(1, 0)] = {1, 100, 0};
    m_global[Key(2, 1)] = std::vector<uint8_t>(8, 0);
    for (uint8_t sub = 2; sub <= 7; ++sub)
        m_global[Key(2, sub)] = std::vector<uint8_t>(sub == 3 || sub == 4 ? 2 : 1, 0);
    for (uint8_t sub = 1; sub <= 15; ++sub)
        m_global[Key(10, sub)] = {0};
    for (auto& profile : m_perProfile) {
        profile[Key(3, 0)] = {1};
        profile[Key(4, 0)] = std::vector<uint8_t>(64, 0);
        profile[Key(5, 0)] = std::vector<uint8_t>(8, 0);
        profile[Key(6, 0)] = std::vector<uint8_t>(20, 0);
        profile[Key(7, 0)] = std::vector<uint8_t>(24, 0);
        for (uint8_t slot = 0; slot < kMacroSlots; ++slot)
            profile[Key(8, slot)] = std::vector<uint8_t>(kMacroSlotSize, 0);
        profile[Key(9, 0)] = std::vector<uint8_t>(250, 0);
    }
}

SimulatedMouse::~SimulatedMouse()
{
    // Wake every blocked reader and wait until each has left ReadInput.
    std::unique_lock<std::mutex> lock(m_lock);
    // A woken reader looks its handle up again and gives up because it is closed; without the mark
    // it would go back to waiting.
    for (auto& [id, handle] : m_handles)
        handle.closed = true;
    m_inputArrived.notify_all();
    // Waiting releases m_lock, which the readers need in order to leave. The mutex and conditions
    // they use may be destroyed only after the last one is out.
    m_readersLeft.wait(lock, [this] { return m_readersInside == 0; });
}

SimulatedMouse::Installation::Installation(SimulatedMouse& mouse)
{
    SetHidBackend(&mouse);
}

SimulatedMouse::Installation::~Installation()
{
    // Leaves no backend set, even if another one was installed before this one.
    SetHidBackend(nullptr);
}

// --- enumeration -----------------------------------------------------------

std::wstring SimulatedMouse::PathFor(Link link, Collection collection) const
{
    // The path depends on the ids, the collection and the link, but not on the generation, so a
    // link plugged in again with the same ids has the same path. The wired command collection gets
    // "col02#1".
    const LinkDesc& desc = StateOf(link).desc;
    wchar_t path[200];
    std::swprintf(path, 200,
                  L"\\\\?\\hid#vid_%04x&pid_%04x&col%02d#%d&sim&0&0000#"
                  L"{4d1e55b2-f16f-11cf-88cb-001111000030}",
                  desc.vendorId, desc.productId, collection == Collection::Input ? 1 : 2,
                  link == Link::Wired ? 1 : 2);
    return path;
}

void SimulatedMouse::Plug(Link link)
{
    Plug(link, LinkDesc());
}

// Does nothing when the link is already plugged, so a different desc is then ignored; unplug first
// to change it.
void SimulatedMouse::Plug(Link link, const LinkDesc& desc)
{
    std::lock_guard<std::mutex> lock(m_lock);
    LinkState& state = StateOf(link);
    if (state.plugged)
        return;
    state.plugged = true;
    // Makes handles from an earlier plugging stay dead, although the path they were opened with
    // may exist again.
    ++state.generation;
    // Must be set before add runs, because PathFor takes the ids from it.
    state.desc = desc;
    state.inputs.clear();
    auto add = [&](Collection collection, uint16_t page) {
        Interface entry;
        entry.path = PathFor(link, collection);
        entry.link = link;
        entry.collection = collection;
        entry.vendorId = desc.vendorId;
        entry.productId = desc.productId;
        entry.product = desc.product.substr(0, 49);
        entry.productReadable = desc.productReadable;
        entry.caps.UsagePage = page;
        entry.caps.Usage = 1;
        // Each collection reports a length only for the kind of report it carries: input reports
        // here, feature reports for the command collection.
        if (collection == Collection::Input) {
            entry.caps.InputReportByteLength = desc.inputReportLength;
        } else {
            entry.caps.FeatureReportByteLength = kReportSize;
        }
        m_interfaces.push_back(entry);
    };
    if (desc.hasInputCollection)
        add(Collection::Input, kInputPage);
    if (desc.hasCommandCollection)
        add(Collection::Command, kCommandPage);
}

void SimulatedMouse::Unplug(Link link)
{
    std::lock_guard<std::mutex> lock(m_lock);
    UnplugLocked(link);
}

// The caller holds m_lock. Handles stay in m_handles, but LiveHandle refuses them from now on.
void SimulatedMouse::UnplugLocked(Link link)
{
    LinkState& state = StateOf(link);
    state.plugged = false;
    state.inputs.clear();
    // Foreign interfaces and gaps have no link, so they never compare equal and stay in the list.
    m_interfaces.erase(std::remove_if(m_interfaces.begin(), m_interfaces.end(),
                                      [&](const Interface& i) { return i.link == link; }),
                       m_interfaces.end());
    // Readers blocked on this link wake, find their handle dead and return false.
    m_inputArrived.notify_all();
}

bool SimulatedMouse::IsPlugged(Link link) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return StateOf(link).plugged;
}

std::wstring SimulatedMouse::InputPath(Link link) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    const LinkState& state = StateOf(link);
    // Empty when the link is unplugged or was plugged without this collection.
    return state.plugged && state.desc.hasInputCollection ? PathFor(link, Collection::Input)
                                                          : std::wstring();
}

std::wstring SimulatedMouse::CommandPath(Link link) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    const LinkState& state = StateOf(link);
    return state.plugged && state.desc.hasCommandCollection
               ? PathFor(link, Collection::Command)
               : std::wstring();
}

std::wstring SimulatedMouse::AddForeignInterface(uint16_t vendorId, uint16_t productId,
                                                 const std::wstring& product,
                                                 uint16_t usagePage, uint16_t usage)
{
    std::lock_guard<std::mutex> lock(m_lock);
    Interface entry;
    wchar_t path[200];
    // The running number keeps paths distinct even when two foreign interfaces share the same ids.
    std::swprintf(path, 200,
                  L"\\\\?\\hid#vid_%04x&pid_%04x#%d&foreign&0&0000#"
                  L"{4d1e55b2-f16f-11cf-88cb-001111000030}",
                  vendorId, productId, ++m_foreignCount);
    entry.path = path;
    entry.vendorId = vendorId;
    entry.productId = productId;
    entry.product = product.substr(0, 49);
    entry.caps.UsagePage = usagePage;
    entry.caps.Usage = usage;
    m_interfaces.push_back(entry);
    return entry.path;
}

void SimulatedMouse::RemoveForeignInterface(const std::wstring& path)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Matches foreign entries only; the path of a plugged link is left alone, since links go
    // through Unplug.
    m_interfaces.erase(
        std::remove_if(m_interfaces.begin(), m_interfaces.end(),
                       [&](const Interface& i) { return !i.link && !i.gap && i.path == path; }),
        m_interfaces.end());
}

void SimulatedMouse::AddGap()
{
    std::lock_guard<std::mutex> lock(m_lock);
    Interface entry;
    // Appears as an empty path in PresentInterfaces, and can be neither queried nor opened.
    entry.gap = true;
    m_interfaces.push_back(entry);
}

int SimulatedMouse::OpenHandleCount() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Closed handles remain in the map and are left out here. A handle whose link was unplugged
    // still counts until it is closed, which lets a test notice one left open.
    return static_cast<int>(std::count_if(m_handles.begin(), m_handles.end(),
                                          [](const auto& h) { return !h.second.closed; }));
}

std::vector<std::wstring> SimulatedMouse::PresentInterfaces()
{
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<std::wstring> paths;
    for (const Interface& entry : m_interfaces)
        paths.push_back(entry.gap ? std::wstring() : entry.path);
    return paths;
}

bool SimulatedMouse::QueryInterface(const std::wstring& path, HidInterfaceInfo& info)
{
    std::lock_guard<std::mutex> lock(m_lock);
    // Reset first, so a failed query leaves nothing from an earlier one except the path just asked
    // for.
    info = HidInterfaceInfo{};
    info.path = path;
    for (const Interface& entry : m_interfaces) {
        if (entry.gap || entry.path != path)
            continue;
        info.vendorId = entry.vendorId;
        info.productId = entry.productId;
        // An unreadable product name does not fail the query; only the name is left out.
        info.hasProduct = entry.productReadable;
        if (entry.productReadable)
            info.product = entry.product;
        info.hasCaps = true;
        info.caps = entry.caps;
        return true;
    }
    return false;
}

// The access argument has no influence. Opening a path twice gives two independent handles, and an
// unknown path gives INVALID_HANDLE_VALUE.
HANDLE SimulatedMouse::Open(const std::wstring& path, DWORD access)
{
    std::lock_guard<std::mutex> lock(m_lock);
    for (const Interface& entry : m_interfaces) {
        if (entry.gap || entry.path != path)
            continue;
        Handle handle;
        handle.path = path;
        handle.link = entry.link;
        handle.collection = entry.collection;
        // Remembers which plugging the handle belongs to, for LiveHandle to compare. Foreign
        // interfaces have no generation and take 0.
        handle.generation = entry.link ? StateOf(*entry.link).generation : 0;
        const uintptr_t id = m_nextHandle;
        m_nextHandle += 4;
        m_handles[id] = handle;
        return reinterpret_cast<HANDLE>(id);
    }
    return INVALID_HANDLE_VALUE;
}

// Marks the entry instead of erasing it and wakes the blocked readers, so that one waiting on this
// handle returns. Unknown handles are ignored.
void SimulatedMouse::Close(HANDLE handle)
{
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = m_handles.find(reinterpret_cast<uintptr_t>(handle));
    if (it != m_handles.end())
        it->second.closed = true;
    m_inputArrived.notify_all();
}

// Null for a handle that is unknown, closed, or from an unplugged or earlier plugging: opened in
// generation 1, it stays dead after a replug makes it 2. The caller holds m_lock and must look up
// again after releasing it. Foreign handles only have to be open.
const SimulatedMouse::Handle* SimulatedMouse::LiveHandle(HANDLE handle) const
{
    auto it = m_handles.find(reinterpret_cast<uintptr_t>(handle));
    if (it == m_handles.end() || it->second.closed)
        return nullptr;
    const Handle& h = it->second;
    if (h.link) {
        const LinkState& state = StateOf(*h.link);
        if (!state.plugged || state.generation != h.generation)
            return nullptr;
    }
    return &h;
}

// --- input reports ---------------------------------------------------------

void SimulatedMouse::EmitInput(Link link, const std::vector<uint8_t>& report)
{
    std::lock_guard<std::mutex> lock(m_lock);
    LinkState& state = StateOf(link);
    if (!state.plugged)
        return;
    // The queue belongs to the link, not to a handle, so each report reaches one reader even if
    // several handles are open.
    state.inputs.push_back(report);
    // Readers of both links wait on the same condition; waking just one could pick a reader of the
    // other link and leave this report lying.
    m_inputArrived.notify_all();
}

void SimulatedMouse::EmitInput(Link link, const InputReport& report)
{
    uint16_t length;
    {
        // Released before the call below, which locks m_lock itself; the mutex is not recursive.
        // If the link is unplugged in between, the report is dropped there.
        std::lock_guard<std::mutex> lock(m_lock);
        length = StateOf(link).desc.inputReportLength;
    }
    EmitInput(link, report.Bytes(length));
}

int SimulatedMouse::BlockedReaders() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_blockedReaders;
}

size_t SimulatedMouse::PendingInputCount(Link link) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return StateOf(link).inputs.size();
}

bool SimulatedMouse::ReadInput(HANDLE handle, uint8_t* buffer, uint32_t length, uint32_t* read)
{
    std::unique_lock<std::mutex> lock(m_lock);
    // Counts the whole call, unlike m_blockedReaders, which covers only the wait. The destructor
    // relies on this count.
    ++m_readersInside;
    const bool ok = ReadInputLocked(lock, handle, buffer, length, read);
    if (--m_readersInside == 0)
        m_readersLeft.notify_all();
    return ok;
}

bool SimulatedMouse::ReadInputLocked(std::unique_lock<std::mutex>& lock, HANDLE handle,
                                     uint8_t* buffer, uint32_t length, uint32_t* read)
{
    if (read)
        *read = 0;
    for (;;) {
        // Looked up anew on each round, because the handle may have been closed or its link
        // unplugged during the wait.
        const Handle* h = LiveHandle(handle);
        if (!h || h->collection != Collection::Input) {
            LogLocked(Direction::ReadInput, h ? h->link : std::nullopt, false, nullptr, 0);
            return false;
        }
        LinkState& state = StateOf(*h->link);
        if (!state.inputs.empty()) {
            std::vector<uint8_t> report = std::move(state.inputs.front());
            state.inputs.pop_front();
            // A report longer than the buffer is cut and its rest is lost: 15 bytes read into 8
            // give 8. The log still receives all 15.
            const uint32_t n = std::min<uint32_t>(length, static_cast<uint32_t>(report.size()));
            std::memcpy(buffer, report.data(), n);
            if (read)
                *read = n;
            LogLocked(Direction::ReadInput, h->link, true, report.data(), report.size());
            return true;
        }
        ++m_blockedReaders;
        // Gives up m_lock while waiting, so reports can be queued and handles closed. A wake-up
        // without cause is harmless, since the loop checks everything again.
        m_inputArrived.wait(lock);
        --m_blockedReaders;
    }
}
