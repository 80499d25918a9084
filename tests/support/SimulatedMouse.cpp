#include "support/SimulatedMouse.h"

#include "device/HidTransport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint16_t Key(uint8_t command, uint8_t argument)
{
    return static_cast<uint16_t>(command << 8 | argument);
}

constexpr int kReportSize = kCommandReportSize;
constexpr int kHeaderSize = kCommandReportSize - kCommandDataMax;  // ID, command header, length

bool IsReadOnly(uint8_t command, uint8_t argument)
{
    return command == 1 || (command == 2 && argument == 7);
}

bool IsPerProfile(uint8_t command)
{
    return command >= 3 && command <= 9;
}

}  // namespace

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
    for (auto& [id, handle] : m_handles)
        handle.closed = true;
    m_inputArrived.notify_all();
    m_readersLeft.wait(lock, [this] { return m_readersInside == 0; });
}

SimulatedMouse::Installation::Installation(SimulatedMouse& mouse)
{
    SetHidBackend(&mouse);
}

SimulatedMouse::Installation::~Installation()
{
    SetHidBackend(nullptr);
}

// --- enumeration -----------------------------------------------------------

std::wstring SimulatedMouse::PathFor(Link link, Collection collection) const
{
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

void SimulatedMouse::Plug(Link link, const LinkDesc& desc)
{
    std::lock_guard<std::mutex> lock(m_lock);
    LinkState& state = StateOf(link);
    if (state.plugged)
        return;
    state.plugged = true;
    ++state.generation;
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

void SimulatedMouse::UnplugLocked(Link link)
{
    LinkState& state = StateOf(link);
    state.plugged = false;
    state.inputs.clear();
    m_interfaces.erase(std::remove_if(m_interfaces.begin(), m_interfaces.end(),
                                      [&](const Interface& i) { return i.link == link; }),
                       m_interfaces.end());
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
    m_interfaces.erase(
        std::remove_if(m_interfaces.begin(), m_interfaces.end(),
                       [&](const Interface& i) { return !i.link && !i.gap && i.path == path; }),
        m_interfaces.end());
}

void SimulatedMouse::AddGap()
{
    std::lock_guard<std::mutex> lock(m_lock);
    Interface entry;
    entry.gap = true;
    m_interfaces.push_back(entry);
}

int SimulatedMouse::OpenHandleCount() const
{
    std::lock_guard<std::mutex> lock(m_lock);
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
    info = HidInterfaceInfo{};
    info.path = path;
    for (const Interface& entry : m_interfaces) {
        if (entry.gap || entry.path != path)
            continue;
        info.vendorId = entry.vendorId;
        info.productId = entry.productId;
        info.hasProduct = entry.productReadable;
        if (entry.productReadable)
            info.product = entry.product;
        info.hasCaps = true;
        info.caps = entry.caps;
        return true;
    }
    return false;
}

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
        handle.generation = entry.link ? StateOf(*entry.link).generation : 0;
        const uintptr_t id = m_nextHandle;
        m_nextHandle += 4;
        m_handles[id] = handle;
        return reinterpret_cast<HANDLE>(id);
    }
    return INVALID_HANDLE_VALUE;
}

void SimulatedMouse::Close(HANDLE handle)
{
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = m_handles.find(reinterpret_cast<uintptr_t>(handle));
    if (it != m_handles.end())
        it->second.closed = true;
    m_inputArrived.notify_all();
}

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
    state.inputs.push_back(report);
    m_inputArrived.notify_all();
}

void SimulatedMouse::EmitInput(Link link, const InputReport& report)
{
    uint16_t length;
    {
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
        const Handle* h = LiveHandle(handle);
        if (!h || h->collection != Collection::Input) {
            LogLocked(Direction::ReadInput, h ? h->link : std::nullopt, false, nullptr, 0);
            return false;
        }
        LinkState& state = StateOf(*h->link);
        if (!state.inputs.empty()) {
            std::vector<uint8_t> report = std::move(state.inputs.front());
            state.inputs.pop_front();
            const uint32_t n = std::min<uint32_t>(length, static_cast<uint32_t>(report.size()));
            std::memcpy(buffer, report.data(), n);
            if (read)
                *read = n;
            LogLocked(Direction::ReadInput, h->link, true, report.data(), report.size());
            return true;
        }
        ++m_blockedReaders;
        m_inputArrived.wait(lock);
        --m_blockedReaders;
    }
}

// --- firmware --------------------------------------------------------------

int SimulatedMouse::ProfileIndex(int profile) const
{
    if (profile < 0)
        profile = m_global.at(Key(2, 2))[0];
    return profile % kProfiles;
}

std::vector<uint8_t>* SimulatedMouse::ObjectLocked(uint8_t command, uint8_t argument,
                                                   int profile)
{
    auto& objects = IsPerProfile(command) ? m_perProfile[ProfileIndex(profile)] : m_global;
    auto it = objects.find(Key(command, argument));
    return it == objects.end() ? nullptr : &it->second;
}

std::vector<uint8_t> SimulatedMouse::Object(uint8_t command, uint8_t argument, int profile) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    auto* self = const_cast<SimulatedMouse*>(this);
    const std::vector<uint8_t>* object = self->ObjectLocked(command, argument, profile);
    return object ? *object : std::vector<uint8_t>();
}

void SimulatedMouse::SetObject(uint8_t command, uint8_t argument,
                               const std::vector<uint8_t>& bytes, int profile)
{
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<uint8_t>* object = ObjectLocked(command, argument, profile);
    if (!object)
        return;
    std::copy_n(bytes.begin(), std::min(bytes.size(), object->size()), object->begin());
}

void SimulatedMouse::SetStatus(uint8_t linkState, uint8_t battery, uint8_t chip)
{
    SetObject(1, 0, {linkState, battery, chip});
}

uint16_t SimulatedMouse::SyncId(int profile) const
{
    const std::vector<uint8_t> ids = Object(2, 1);
    if (profile < 0 || profile > 3)
        return 0;
    return static_cast<uint16_t>(ids[2 * profile] << 8 | ids[2 * profile + 1]);
}

void SimulatedMouse::SetSyncId(int profile, uint16_t id)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (profile < 0 || profile > 3)
        return;
    std::vector<uint8_t>& ids = m_global[Key(2, 1)];
    ids[2 * profile] = static_cast<uint8_t>(id >> 8);
    ids[2 * profile + 1] = static_cast<uint8_t>(id & 0xFF);
}

uint8_t SimulatedMouse::ActiveProfile() const { return Object(2, 2)[0]; }
void SimulatedMouse::SetActiveProfile(uint8_t profile) { SetObject(2, 2, {profile}); }

uint16_t SimulatedMouse::SleepSeconds() const
{
    const auto v = Object(2, 3);
    return static_cast<uint16_t>(v[0] | v[1] << 8);
}

uint16_t SimulatedMouse::PowerDownSeconds() const
{
    const auto v = Object(2, 4);
    return static_cast<uint16_t>(v[0] | v[1] << 8);
}

uint8_t SimulatedMouse::SensorFlags() const { return Object(2, 5)[0]; }
uint8_t SimulatedMouse::LiftOffCode() const { return Object(2, 6)[0]; }
void SimulatedMouse::SetChargeCount(uint8_t count)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_global[Key(2, 7)][0] = count;
}

uint8_t SimulatedMouse::MiscValue(uint8_t argument) const
{
    const auto v = Object(10, argument);
    return v.empty() ? 0 : v[0];
}

uint8_t SimulatedMouse::RateCode(int profile) const { return Object(3, 0, profile)[0]; }

std::array<uint8_t, 4> SimulatedMouse::KeyEncoding(int bank, int slot, int profile) const
{
    std::array<uint8_t, 4> encoding{};
    const auto keys = Object(bank == 0 ? 4 : 5, 0, profile);
    if (slot < 0 || static_cast<size_t>(slot * 4 + 4) > keys.size())
        return encoding;
    std::copy_n(keys.begin() + slot * 4, 4, encoding.begin());
    return encoding;
}

std::vector<uint8_t> SimulatedMouse::MacroSlot(int slot, int profile) const
{
    if (slot < 0 || slot >= kMacroSlots)
        return {};
    return Object(8, static_cast<uint8_t>(slot), profile);
}

std::vector<uint8_t> SimulatedMouse::LightingRecord(int record, int profile) const
{
    const auto table = Object(9, 0, profile);
    if (record < 0 || static_cast<size_t>(record * 25 + 25) > table.size())
        return {};
    return std::vector<uint8_t>(table.begin() + record * 25, table.begin() + record * 25 + 25);
}

// Runs one report 6 against the objects: a write stores its data; a read
// request returns the answer the device prepares.
std::optional<std::vector<uint8_t>> SimulatedMouse::RunReport(const uint8_t* report)
{
    const bool isRead = (report[3] & 0x80) != 0;
    const uint8_t command = report[3] & 0x7F;
    const uint8_t argument = report[5];
    const size_t offset = static_cast<size_t>(report[6] | report[7] << 8);
    const size_t length = report[8];
    std::vector<uint8_t>* object = ObjectLocked(command, argument, -1);
    if (!isRead) {
        if (!object || IsReadOnly(command, argument) || length > 32 ||
            offset + length > object->size())
            return std::nullopt;
        std::copy_n(report + kHeaderSize, length, object->begin() + offset);
        return std::nullopt;
    }
    std::vector<uint8_t> answer(report, report + kHeaderSize);
    answer.resize(kReportSize, 0);
    if (!object || offset >= object->size() || length > 32) {
        answer[8] = 0;
        return answer;
    }
    const size_t present = std::min(length, object->size() - offset);
    answer[8] = static_cast<uint8_t>(present);
    std::copy_n(object->begin() + offset, present, answer.begin() + kHeaderSize);
    return answer;
}

bool SimulatedMouse::SetFeature(HANDLE handle, const uint8_t* report, uint32_t length)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (const Handle* before = LiveHandle(handle); before && m_pullLink && before->link == m_pullLink) {
        if (m_pullAfter-- == 0) {
            UnplugLocked(*m_pullLink);
            m_pullLink.reset();
        }
    }
    const Handle* h = LiveHandle(handle);
    bool ok = h && h->collection == Collection::Command && length == kReportSize &&
              report[0] == 6;
    if (ok && m_failSet > 0) {
        --m_failSet;
        ok = false;
    }
    if (ok && m_failWrites > 0 && (report[3] & 0x80) == 0) {
        --m_failWrites;
        ok = false;
    }
    LogLocked(Direction::SetFeature, h ? h->link : std::nullopt, ok, report, length);
    if (!ok)
        return false;
    // The device answers its last request; a write has no answer.
    m_answer = RunReport(report);
    return true;
}

bool SimulatedMouse::GetFeature(HANDLE handle, uint8_t* report, uint32_t length)
{
    std::lock_guard<std::mutex> lock(m_lock);
    const Handle* h = LiveHandle(handle);
    const std::optional<Link> link = h ? h->link : std::nullopt;
    bool ok = h && h->collection == Collection::Command && length > 0;
    if (ok && m_failGet > 0) {
        --m_failGet;
        ok = false;
    }
    if (!ok) {
        LogLocked(Direction::GetFeature, link, false, report, length);
        return false;
    }
    if (report[0] == 7) {
        std::vector<uint8_t> answer(16, 0);
        answer[0] = 7;
        const uint16_t value = StateOf(*link).desc.statusValue;
        answer[14] = static_cast<uint8_t>(value & 0xFF);
        answer[15] = static_cast<uint8_t>(value >> 8);
        std::memset(report, 0, length);
        std::memcpy(report, answer.data(), std::min<size_t>(length, answer.size()));
    } else if (report[0] == 6 && length == kReportSize) {
        std::vector<uint8_t> answer(kReportSize, 0);
        answer[0] = 6;
        if (m_answer)
            std::copy_n(m_answer->begin(), kHeaderSize - 1, answer.begin());  // length 0
        if (m_answer && !m_neverAnswer) {
            if (m_notReady > 0)
                --m_notReady;
            else
                answer = *m_answer;
        }
        std::memcpy(report, answer.data(), kReportSize);
    } else {
        ok = false;
    }
    LogLocked(Direction::GetFeature, link, ok, report, length);
    return ok;
}

std::optional<std::vector<uint8_t>> SimulatedMouse::BridgeExchange(
    const std::vector<uint8_t>& report)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (report.size() != kReportSize || report[0] != 6)
        return std::nullopt;
    LogLocked(Direction::SetFeature, std::nullopt, true, report.data(), report.size());
    auto answer = RunReport(report.data());
    if (!answer || m_neverAnswer)
        return std::nullopt;
    if (m_notReady > 0) {
        --m_notReady;
        return std::nullopt;
    }
    return answer;
}

// --- answer control and log ------------------------------------------------

void SimulatedMouse::SetNotReadyAnswers(int count)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_notReady = count;
}

void SimulatedMouse::SetNeverAnswer(bool never)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_neverAnswer = never;
}

void SimulatedMouse::FailNextWrites(int count)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_failWrites = count;
}

void SimulatedMouse::UnplugAtSetReport(Link link, int reports)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_pullLink = reports < 0 ? std::nullopt : std::optional<Link>(link);
    m_pullAfter = reports;
}

void SimulatedMouse::FailNextSetFeature(int count)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_failSet = count;
}

void SimulatedMouse::FailNextGetFeature(int count)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_failGet = count;
}

void SimulatedMouse::LogLocked(Direction direction, std::optional<Link> link, bool ok,
                               const uint8_t* bytes, size_t length)
{
    LogEntry entry;
    entry.time = std::chrono::steady_clock::now();
    entry.direction = direction;
    entry.link = link;
    entry.ok = ok;
    if (bytes && length)
        entry.bytes.assign(bytes, bytes + length);
    m_log.push_back(std::move(entry));
}

std::vector<SimulatedMouse::LogEntry> SimulatedMouse::Log() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_log;
}

std::vector<std::vector<uint8_t>> SimulatedMouse::SetReports() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<std::vector<uint8_t>> reports;
    for (const LogEntry& entry : m_log)
        if (entry.direction == Direction::SetFeature && entry.ok)
            reports.push_back(entry.bytes);
    return reports;
}

void SimulatedMouse::ClearLog()
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_log.clear();
}
