#pragma once
// A simulated mouse behind the HID backend seam: the device side of HID
// enumeration and a firmware model of the whole command protocol.
//
// Install it for a test with SetHidBackend(&mouse) (SimulatedMouse::Install
// does this and restores the Windows backend when the guard ends).
//
// ENUMERATION
//   The mouse can be present as a wired mouse (Link::Wired), as a 2.4 GHz
//   receiver (Link::Receiver), or both. Each plugged link presents two HID
//   interfaces, in this order:
//     - the input collection, usage page 0xFF00 usage 1 (input report 5), and
//     - the command collection, usage page 0xFF01 usage 1 (feature reports 6
//       and 7),
//   with the vendor id, product id and product string of its LinkDesc (either
//   collection can be left out to model a broken device). Interfaces are listed
//   by PresentInterfaces() in the order they were added; AddForeignInterface()
//   adds interfaces of other devices and AddGap() an index without an
//   interface. Paths look like Windows ones:
//     \\?\hid#vid_vvvv&pid_pppp&col01#<n>&sim&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}
//   (col01 input, col02 command), so characters 12..15 and 21..24 are the ids.
//   Unplug() removes a link's interfaces: its open handles fail from then on
//   and blocked ReadInput calls return false. Plugging it again gives the same
//   paths; handles opened before the unplug stay dead.
//
// HANDLES
//   Open() succeeds for a present interface (any access) and returns a handle
//   unique to this mouse; Close() ends it (a blocked ReadInput on it returns
//   false). Feature reports work on a command collection handle, input reads
//   on an input collection handle; anything else fails like HID does.
//
// FIRMWARE (one firmware behind both links: the same mouse on the cable and
// through its receiver)
//   A write request (command 1..10, no bit 7) stores its data bytes into the
//   object that command and argument address, at the report's offset; a read
//   request (command | 0x80) prepares an answer that the next GetFeature of
//   report 6 returns: the request's bytes 0..7, byte 8 = the number of data
//   bytes present, data from byte 9. A request outside every object is logged
//   and otherwise ignored (a read of it is never answered). Objects:
//     command 1 argument 0   3 bytes   status: link state, battery, chip (read only)
//     command 2 argument 1   8 bytes   profile sync ids, big-endian, 2 bytes each
//     command 2 argument 2   1 byte    active profile
//     command 2 argument 3   2 bytes   sleep seconds, little-endian
//     command 2 argument 4   2 bytes   power-down seconds, little-endian
//     command 2 argument 5   1 byte    sensor flags
//     command 2 argument 6   1 byte    lift-off code
//     command 2 argument 7   1 byte    charge count (read only)
//     command 10 argument a  1 byte    miscellaneous value a (a = 1..15)
//   and, for each of kProfiles profiles (the active one is addressed):
//     command 3 argument 0   1 byte    report rate code
//     command 4 argument 0   64 bytes  key encodings of bank 0 (16 slots x 4)
//     command 5 argument 0   8 bytes   key encodings of bank 1 (2 slots x 4)
//     command 6 argument 0   20 bytes  DPI table
//     command 7 argument 0   24 bytes  DPI colours (green, red, blue per stage)
//     command 8 argument s   512 bytes macro stream of slot s (s = 0..15)
//     command 9 argument 0   250 bytes lighting: header (record 0) and records
//                                      1..9 of 25 bytes each
//   The active profile is profile (byte of 2/2) modulo kProfiles.
//   "Read only" objects ignore writes. The typed accessors below read and set
//   these same objects.
//
// ANSWER CONTROL
//   SetNotReadyAnswers(n): the next n answers carry length 0 ("not ready"),
//   then answers come again. SetNeverAnswer(true): every answer has length 0.
//   FailNextWrites(n): the next n write requests (no bit 7) fail as a dead
//   handle would; read requests go through.
//   UnplugAtSetReport(link, n): after n more feature reports set on the link,
//   the link is pulled (as Unplug) just before the next one, which fails;
//   -1 cancels.
//   FailNextSetFeature(n) / FailNextGetFeature(n): the next n calls fail as a
//   dead handle would (nothing stored or returned).
//
// LOG
//   Every feature report set or got and every input report read is logged with
//   its time (steady clock), link, direction and result. SetReports() gives the
//   41-byte reports that reached the firmware (writes and read requests).
//
// INPUT REPORTS
//   EmitInput() queues an input report for a link's input collection;
//   ReadInput() blocks until one is queued, then returns it (truncated to the
//   caller's buffer). InputReport::Bytes() builds report 5.
//
// All members are thread-safe. Destroying the mouse closes every handle and
// waits until the readers blocked in ReadInput have returned (false); a
// reader thread must not call into it after that.
#include "device/HidBackend.h"

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class SimulatedMouse final : public IHidBackend {
public:
    enum class Link { Wired, Receiver };
    enum class Collection { Input, Command, Foreign };

    static constexpr int kProfiles = 4;
    static constexpr int kMacroSlots = 16;
    static constexpr int kMacroSlotSize = 512;
    static constexpr uint16_t kInputPage = 0xFF00;
    static constexpr uint16_t kCommandPage = 0xFF01;

    struct LinkDesc {
        uint16_t vendorId = 0x1234;
        uint16_t productId = 0x5678;
        std::wstring product = L"Simulated Mouse";
        bool productReadable = true;     // HidD_GetProductString succeeds
        bool hasInputCollection = true;  // 0xFF00 / 1 present
        bool hasCommandCollection = true;  // 0xFF01 / 1 present
        uint16_t inputReportLength = 15;   // input report 5, with its ID byte
        uint16_t statusValue = 0;          // bytes 14, 15 of feature report 7
    };

    // Input report 5 of the vendor input collection.
    struct InputReport {
        uint8_t linkState = 1;     // byte 1: receiver link state
        uint16_t buttons = 0;      // bytes 2, 3: button bits of positions 0..15
        uint8_t profile = 0;       // byte 6
        uint8_t rateValue = 1;     // byte 7: 1, 2, 4 or 8
        uint8_t dpiStage = 1;      // byte 8, 1-based
        uint8_t ledMode = 0;       // byte 9
        uint16_t dpiValue = 0;     // bytes 11, 12, little-endian
        std::vector<uint8_t> Bytes(size_t length = 15) const;
    };

    enum class Direction { SetFeature, GetFeature, ReadInput };
    struct LogEntry {
        std::chrono::steady_clock::time_point time;
        Direction direction;
        std::optional<Link> link;   // empty for a handle of no link
        bool ok = false;
        std::vector<uint8_t> bytes;  // the report as sent or as returned
    };

    SimulatedMouse();
    ~SimulatedMouse() override;

    // Installs this mouse as the HID backend until the guard ends.
    class Installation {
    public:
        explicit Installation(SimulatedMouse& mouse);
        ~Installation();
        Installation(const Installation&) = delete;
        Installation& operator=(const Installation&) = delete;
    };
    [[nodiscard]] Installation Install() { return Installation(*this); }

    // --- enumeration -------------------------------------------------------
    void Plug(Link link);  // with the default LinkDesc
    void Plug(Link link, const LinkDesc& desc);
    void Unplug(Link link);
    bool IsPlugged(Link link) const;
    std::wstring InputPath(Link link) const;    // empty when not plugged
    std::wstring CommandPath(Link link) const;  // empty when not plugged
    // An interface of another device; returns its path.
    std::wstring AddForeignInterface(uint16_t vendorId, uint16_t productId,
                                     const std::wstring& product, uint16_t usagePage,
                                     uint16_t usage);
    void RemoveForeignInterface(const std::wstring& path);
    void AddGap();  // an interface index without an interface
    int OpenHandleCount() const;  // handles opened and not closed

    // --- input reports -----------------------------------------------------
    void EmitInput(Link link, const std::vector<uint8_t>& report);
    void EmitInput(Link link, const InputReport& report);
    size_t PendingInputCount(Link link) const;
    // Readers waiting inside ReadInput (lets a test wait until a reader blocks).
    int BlockedReaders() const;

    // --- firmware objects --------------------------------------------------
    // Raw object bytes; profile -1 = the active profile (ignored for commands
    // 1, 2 and 10). Empty when command and argument address no object.
    std::vector<uint8_t> Object(uint8_t command, uint8_t argument, int profile = -1) const;
    void SetObject(uint8_t command, uint8_t argument, const std::vector<uint8_t>& bytes,
                   int profile = -1);

    void SetStatus(uint8_t linkState, uint8_t battery, uint8_t chip);
    uint16_t SyncId(int profile) const;
    void SetSyncId(int profile, uint16_t id);
    uint8_t ActiveProfile() const;
    void SetActiveProfile(uint8_t profile);
    uint16_t SleepSeconds() const;
    uint16_t PowerDownSeconds() const;
    uint8_t SensorFlags() const;
    uint8_t LiftOffCode() const;
    void SetChargeCount(uint8_t count);
    uint8_t MiscValue(uint8_t argument) const;
    uint8_t RateCode(int profile = -1) const;
    std::array<uint8_t, 4> KeyEncoding(int bank, int slot, int profile = -1) const;
    std::vector<uint8_t> MacroSlot(int slot, int profile = -1) const;
    // Lighting record n (0 = header), 25 bytes.
    std::vector<uint8_t> LightingRecord(int record, int profile = -1) const;

    // --- answer control ----------------------------------------------------
    void SetNotReadyAnswers(int count);
    void SetNeverAnswer(bool never);
    void FailNextSetFeature(int count);
    void FailNextWrites(int count);
    void UnplugAtSetReport(Link link, int reports);
    void FailNextGetFeature(int count);

    // --- log ---------------------------------------------------------------
    std::vector<LogEntry> Log() const;
    // The feature reports 6 that reached the firmware, in order.
    std::vector<std::vector<uint8_t>> SetReports() const;
    void ClearLog();

    // Runs one report that came through the bridge (41 bytes): stores a write,
    // and returns the answer of a read request as the device would give it.
    std::optional<std::vector<uint8_t>> BridgeExchange(const std::vector<uint8_t>& report);

    // --- IHidBackend -------------------------------------------------------
    std::vector<std::wstring> PresentInterfaces() override;
    bool QueryInterface(const std::wstring& path, HidInterfaceInfo& info) override;
    HANDLE Open(const std::wstring& path, DWORD access) override;
    void Close(HANDLE handle) override;
    bool SetFeature(HANDLE handle, const uint8_t* report, uint32_t length) override;
    bool GetFeature(HANDLE handle, uint8_t* report, uint32_t length) override;
    bool ReadInput(HANDLE handle, uint8_t* buffer, uint32_t length, uint32_t* read) override;

private:
    struct Interface {
        std::wstring path;
        std::optional<Link> link;
        Collection collection = Collection::Foreign;
        uint16_t vendorId = 0, productId = 0;
        std::wstring product;
        bool productReadable = true;
        HIDP_CAPS caps = {};
        bool gap = false;
    };
    struct Handle {
        std::wstring path;
        std::optional<Link> link;
        Collection collection = Collection::Foreign;
        uint64_t generation = 0;  // plug generation of its link
        bool closed = false;
    };
    struct LinkState {
        bool plugged = false;
        uint64_t generation = 0;
        LinkDesc desc;
        std::deque<std::vector<uint8_t>> inputs;
    };

    LinkState& StateOf(Link link) { return m_links[link == Link::Wired ? 0 : 1]; }
    const LinkState& StateOf(Link link) const { return m_links[link == Link::Wired ? 0 : 1]; }
    std::wstring PathFor(Link link, Collection collection) const;
    const Handle* LiveHandle(HANDLE handle) const;
    std::vector<uint8_t>* ObjectLocked(uint8_t command, uint8_t argument, int profile);
    int ProfileIndex(int profile) const;
    std::optional<std::vector<uint8_t>> RunReport(const uint8_t* report);
    bool ReadInputLocked(std::unique_lock<std::mutex>& lock, HANDLE handle, uint8_t* buffer,
                         uint32_t length, uint32_t* read);
    void UnplugLocked(Link link);
    void LogLocked(Direction direction, std::optional<Link> link, bool ok,
                   const uint8_t* bytes, size_t length);

    mutable std::mutex m_lock;
    std::condition_variable m_inputArrived;
    std::condition_variable m_readersLeft;
    int m_readersInside = 0;
    int m_blockedReaders = 0;
    std::vector<Interface> m_interfaces;
    std::map<uintptr_t, Handle> m_handles;
    uintptr_t m_nextHandle = 0x5100;
    LinkState m_links[2];
    int m_foreignCount = 0;

    std::map<uint16_t, std::vector<uint8_t>> m_global;  // (command << 8 | argument)
    std::map<uint16_t, std::vector<uint8_t>> m_perProfile[kProfiles];

    std::optional<std::vector<uint8_t>> m_answer;  // prepared answer to the last read
    int m_notReady = 0;
    bool m_neverAnswer = false;
    int m_failSet = 0;
    int m_failWrites = 0;
    std::optional<Link> m_pullLink;   // UnplugAtSetReport
    int m_pullAfter = -1;
    int m_failGet = 0;
    std::vector<LogEntry> m_log;
};
