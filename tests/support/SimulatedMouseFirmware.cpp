// The simulated mouse's firmware: its objects, the command reports that
// read and write them, and the answers it gives.
#include "support/SimulatedMouse.h"
#include "support/SimulatedMouseObjects.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace simulated_mouse;

// --- firmware --------------------------------------------------------------

int SimulatedMouse::ProfileIndex(int profile) const
{
    // A negative profile stands for the active one, taken from the raw byte of 2/2. The caller
    // must already hold m_lock, as m_global is read here.
    if (profile < 0)
        profile = m_global.at(Key(2, 2))[0];
    // The stored byte isn't limited when it is written, so it is reduced here: a byte of 6
    // addresses profile 6 % 4 = 2. Explicit profile numbers wrap the same way.
    return profile % kProfiles;
}

// Call with m_lock held, and use the returned pointer only while it stays held, since it points
// into the live store. The lookup uses find(), so an unknown command and argument gives nullptr
// and creates no object.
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
    // The cast is needed because ObjectLocked also serves writers and is not const. Nothing is
    // changed here: the bytes are copied out before the lock ends.
    auto* self = const_cast<SimulatedMouse*>(this);
    const std::vector<uint8_t>* object = self->ObjectLocked(command, argument, profile);
    return object ? *object : std::vector<uint8_t>();
}

// Skips the read-only check that RunReport makes, which is how SetStatus can change an object the
// host can't write.
void SimulatedMouse::SetObject(uint8_t command, uint8_t argument,
                               const std::vector<uint8_t>& bytes, int profile)
{
    std::lock_guard<std::mutex> lock(m_lock);
    std::vector<uint8_t>* object = ObjectLocked(command, argument, profile);
    if (!object)
        return;
    // The object keeps its size: shorter input replaces only the leading bytes and longer input is
    // cut. Accessors that index fixed positions depend on this.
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
    // High byte first: for profile 1, bytes 2 and 3 holding 12 34 (hex) give 0x1234. The 0
    // returned for a bad profile looks the same as a stored id of 0.
    return static_cast<uint16_t>(ids[2 * profile] << 8 | ids[2 * profile + 1]);
}

void SimulatedMouse::SetSyncId(int profile, uint16_t id)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (profile < 0 || profile > 3)
        return;
    // Both bytes change in place under one lock, so the ids of the other profiles survive a
    // firmware write on another thread. Object() and SetObject() can't be called here, because
    // m_lock is not recursive.
    std::vector<uint8_t>& ids = m_global[Key(2, 1)];
    ids[2 * profile] = static_cast<uint8_t>(id >> 8);
    ids[2 * profile + 1] = static_cast<uint8_t>(id & 0xFF);
}

// This is the raw byte, not reduced modulo kProfiles; a caller that needs an index must reduce it.
uint8_t SimulatedMouse::ActiveProfile() const { return Object(2, 2)[0]; }
void SimulatedMouse::SetActiveProfile(uint8_t profile) { SetObject(2, 2, {profile}); }

uint16_t SimulatedMouse::SleepSeconds() const
{
    const auto v = Object(2, 3);
    // Low byte first, unlike the sync ids: bytes 2C 01 (hex) give 0x012C, 300 seconds.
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
    // The whole slot must fit. Slot 15 of bank 0 ends at 15 * 4 + 4 = 64 and passes; slot 2 of
    // bank 1 would end at 12, past its 8 bytes, and gives four zeros.
    if (slot < 0 || static_cast<size_t>(slot * 4 + 4) > keys.size())
        return encoding;
    std::copy_n(keys.begin() + slot * 4, 4, encoding.begin());
    return encoding;
}

std::vector<uint8_t> SimulatedMouse::MacroSlot(int slot, int profile) const
{
    // The range is checked before the cast, which would otherwise turn slot 256 into slot 0.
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
    // Reports carry no profile, so commands 3 to 9 reach the active one. A write to 2/2 therefore
    // redirects the reports that follow it.
    std::vector<uint8_t>* object = ObjectLocked(command, argument, -1);
    if (!isRead) {
        // A write that doesn't fit is dropped whole, not clipped: offset 500 with length 32 ends
        // at 532, past a 512-byte macro slot. The limit of 32 also keeps the copy inside the
        // report.
        if (!object || IsReadOnly(command, argument) || length > 32 ||
            offset + length > object->size())
            return std::nullopt;
        std::copy_n(report + kHeaderSize, length, object->begin() + offset);
        return std::nullopt;
    }
    std::vector<uint8_t> answer(report, report + kHeaderSize);
    answer.resize(kReportSize, 0);
    // A read outside the objects still gets its header back, but with length 0, which looks to the
    // host like "not ready".
    if (!object || offset >= object->size() || length > 32) {
        answer[8] = 0;
        return answer;
    }
    // Unlike a write, a read across the end is shortened: 32 bytes at offset 224 of the 250-byte
    // lighting table return 26.
    const size_t present = std::min(length, object->size() - offset);
    answer[8] = static_cast<uint8_t>(present);
    std::copy_n(object->begin() + offset, present, answer.begin() + kHeaderSize);
    return answer;
}

bool SimulatedMouse::SetFeature(HANDLE handle, const uint8_t* report, uint32_t length)
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (const Handle* before = LiveHandle(handle); before && m_pullLink && before->link == m_pullLink) {
        // The old value is compared, so a count of 2 lets two calls pass and pulls the link at the
        // third. Each call on a live handle of the link counts, even one rejected below.
        if (m_pullAfter-- == 0) {
            UnplugLocked(*m_pullLink);
            m_pullLink.reset();
        }
    }
    // Looked up again because the pull above may just have ended this handle.
    const Handle* h = LiveHandle(handle);
    bool ok = h && h->collection == Collection::Command && length == kReportSize &&
              report[0] == 6;
    // Only a call that would otherwise succeed uses up a failure. One failed here leaves
    // m_failWrites alone, so the two counters run one after the other.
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
        // Relies on a command collection handle always carrying a link.
        const uint16_t value = StateOf(*link).desc.statusValue;
        answer[14] = static_cast<uint8_t>(value & 0xFF);
        answer[15] = static_cast<uint8_t>(value >> 8);
        std::memset(report, 0, length);
        std::memcpy(report, answer.data(), std::min<size_t>(length, answer.size()));
    } else if (report[0] == 6 && length == kReportSize) {
        // Starts as the "not ready" answer: the request's first 8 bytes are echoed below while
        // byte 8, the length, stays 0.
        std::vector<uint8_t> answer(kReportSize, 0);
        answer[0] = 6;
        if (m_answer)
            std::copy_n(m_answer->begin(), kHeaderSize - 1, answer.begin());  // length 0
        if (m_answer && !m_neverAnswer) {
            // A not-ready count is used up only when an answer is waiting. m_answer is kept, so
            // with a count of 2 the third poll returns the data without a new request.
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
    // Works without a handle: the failure counters and the planned unplug don't apply, and
    // m_answer is left alone, so an answer waiting for GetFeature survives.
    std::lock_guard<std::mutex> lock(m_lock);
    if (report.size() != kReportSize || report[0] != 6)
        return std::nullopt;
    LogLocked(Direction::SetFeature, std::nullopt, true, report.data(), report.size());
    auto answer = RunReport(report.data());
    if (!answer || m_neverAnswer)
        return std::nullopt;
    // The answer is dropped here, not kept as for GetFeature, so the caller has to send the
    // request again.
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
    // With 0 reports the very next SetFeature on the link pulls it.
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
    // Call with m_lock held. Taking the time under the lock keeps the entries in time order, and
    // copying the bytes frees the caller to reuse its buffer.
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
    // Reports sent through the bridge are included, and so are those the firmware ignored for
    // addressing no object.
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
