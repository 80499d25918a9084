// The device finder: loads the device table, opens the known devices among the
// present HID interfaces and follows their arrival and removal.
#include "device/FindDev.h"

#include "device/DeviceTable.h"
#include "device/HidBackend.h"
#include "device/HidTransport.h"
#include "device/ZipArchive.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unordered_set>

namespace {

constexpr int kInterfaceWalk = 100;   // interface indexes looked at per probe
// OpenDevice needs two collections, both with usage 1: the one on this page is opened for reading,
// the one on the next page for writing.
constexpr USHORT kInputUsagePage = 0xFF00;
constexpr USHORT kCommandUsagePage = 0xFF01;

// Paths from different sources may differ in case. Both the opened and the present paths are
// raised to upper case so that OnDeviceRemoval can compare them exactly.
std::wstring Upper(std::wstring text)
{
    if (!text.empty())
        CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

bool Holds(const std::vector<int32_t>& ids, int32_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

int HexValue(wchar_t c)
{
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

// Reads up to four hex digits and stops at the first other character: "12G4" gives 0x12. The
// caller must make sure that four characters can be read.
int32_t HexAt(const wchar_t* name, size_t at)
{
    int32_t value = 0;
    for (size_t i = at; i < at + 4; ++i) {
        const int digit = HexValue(name[i]);
        if (digit < 0)
            break;
        value = value * 16 + digit;
    }
    return value;
}

} // namespace

int32_t FindDev::LoadDeviceTable()
{
    return LoadDeviceTable(L".");
}

int32_t FindDev::LoadDeviceTable(const std::wstring& programFolder)
{
    AdoptDeviceTable(ReadDeviceTable(programFolder));
    return 0;
}

std::optional<std::vector<DeviceRecord>> FindDev::ReadDeviceTable(const std::wstring& programFolder)
{
    std::optional<std::vector<DeviceRecord>> table;
    const std::wstring icons = programFolder + L"\\res\\Home\\Icons\\";
    std::string password = ReadDeviceTablePassword(programFolder);
    ZipHandle* zip = OpenZipArchive((icons + L"Ndevice.zip").c_str(), password.c_str());
    // The password is needed only to open the archive, so this copy is wiped right after, whether
    // or not the open succeeded.
    SecureZeroMemory(password.data(), password.size());
    if (zip) {
        // Must be set before the first extraction, since the extracted table is read back from
        // this folder.
        zip->archive->SetRoot(icons.c_str());
        g_ZipLastError = kZipOk;
    } else {
        g_ZipLastError = kZipBadArgument;
    }
    // Index -1 asks about the archive as a whole; count.index then bounds the extraction loop.
    ZipEntry count;
    const int32_t countCode = GetZipEntry(zip, -1, &count);

    // Mode r+ does not create a file, so errors are logged only where file_error.txt already
    // exists. Writing starts at its beginning, over the old content.
    FILE* log = _wfopen((programFolder + L"\\res\\file_error.txt").c_str(), L"r+");
    if (countCode != kZipOk) {
        printf("Unzip failed!err=%d\n", countCode);
        if (log)
            fprintf(log, "[1] ERROR:%d\n", countCode);
    } else {
        printf("Start Unzip...\n");
        for (int32_t i = 0; i < count.index; ++i) {
            ZipEntry entry;
            GetZipEntry(zip, i, &entry);
            const int32_t code = ExtractZipEntry(zip, i, entry.name);
            if (log)
                fprintf(log, "[2.1]ERROR:GetLastError:%lu\n", GetLastError());
            // One failed entry does not stop the others from being extracted.
            if (code != kZipOk) {
                if (log)
                    fprintf(log, "[2.2] ERROR:zrt:%d\n", code);
                continue;
            }
            // The table is read only from its own, verified extraction.
            if (_wcsicmp(entry.name, L"Ndevice.json") != 0)
                continue;
            std::ifstream file(std::filesystem::path(icons + L"Ndevice.json"), std::ios::binary);
            if (!file) {
                if (log)
                    fprintf(log, "[3] ERROR\n");
                continue;
            }
            const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            // A damaged element keeps the records before it.
            std::vector<DeviceRecord> records;
            // A table read only in part is taken as well. Should several entries match the name,
            // the last one that parses wins.
            if (ParseDeviceTable(text, records) != DeviceTableRead::Nothing)
                table = std::move(records);
        }
        CloseZipArchive(zip);
    }
    if (log)
        fclose(log);
    fflush(stdout);
    return table;
}

void FindDev::AdoptDeviceTable(std::optional<std::vector<DeviceRecord>> table)
{
    if (table)
        devices = std::move(*table);
    // One look at the present interfaces serves every record.
    InterfaceProbe present;
    // OpenDevice stores new handles over the old ones without closing them. Records that are open
    // must therefore be closed before they are probed here, as ProbeAgain does.
    for (DeviceRecord& record : devices)
        record.connected = OpenDevice(record, present) ? 1 : 0;
}

std::optional<std::vector<DeviceRecord>> FindDev::ReadAndOpenDeviceTable(const std::wstring& programFolder)
{
    std::optional<std::vector<DeviceRecord>> table = ReadDeviceTable(programFolder);
    if (table) {
        // A temporary finder does the opening, so its scratch buffers are not shared with a finder
        // in use on another thread. Moving `devices` out hands over the open handles.
        FindDev opener;
        opener.AdoptDeviceTable(std::move(table));
        table = std::move(opener.devices);
    }
    return table;
}

void FindDev::ProbeAgain()
{
    for (DeviceRecord& record : devices)
        if (std::atomic_ref<int32_t>(record.connected).load() != 0)
            CloseRecord(record);
    AdoptDeviceTable(std::nullopt);
}

FindDev::InterfaceProbe::InterfaceProbe()
{
    std::vector<std::wstring> paths = HidBackend().PresentInterfaces();
    // Empty paths count towards the limit too: of 120 indexes the last 20 are dropped, however
    // many gaps come before them.
    paths.resize(std::min<size_t>(paths.size(), kInterfaceWalk));
    m_interfaces.resize(paths.size());
    for (size_t i = 0; i < paths.size(); ++i)
        m_interfaces[i].path = std::move(paths[i]);
}

// A failed query is remembered like a good one, so an interface that does not answer is not asked
// again for the next record. The pointer leads into m_interfaces, whose size is fixed after
// construction, and is valid as long as the probe lives.
const HidInterfaceInfo* FindDev::InterfaceProbe::Info(size_t index)
{
    Interface& item = m_interfaces[index];
    if (!item.asked) {
        item.asked = true;
        item.known = !item.path.empty() && HidBackend().QueryInterface(item.path, item.info);
    }
    return item.known ? &item.info : nullptr;
}

bool FindDev::OpenDevice(DeviceRecord& record)
{
    InterfaceProbe present;
    return OpenDevice(record, present);
}

// Walks the interfaces once and keeps the first input and the first command collection that match
// the record and can be opened. The record is changed only when both are open: with the input at
// index 3 and the command at index 5, the walk ends at 5. If one is missing at the end, the other
// is closed again and the record keeps its stored paths and handles.
bool FindDev::OpenDevice(DeviceRecord& record, InterfaceProbe& present)
{
    IHidBackend& hid = HidBackend();
    HANDLE read = INVALID_HANDLE_VALUE, write = INVALID_HANDLE_VALUE;
    std::wstring readPath, writePath;
    HIDP_CAPS inputCaps = {};
    for (size_t i = 0; i < present.Count(); ++i) {
        const HidInterfaceInfo* known = present.Info(i);
        if (!known || !known->hasProduct)
            continue;
        const HidInterfaceInfo& info = *known;
        const std::wstring& path = present.Path(i);
        // With DevCmpStr 1 the product string must equal one of the names exactly; otherwise the
        // ids decide. An interface without a readable product string has been skipped in either
        // case.
        if (record.DevCmpStr == 1 &&
            std::find(record.DevName.begin(), record.DevName.end(), info.product) == record.DevName.end())
            continue;
        if (!Holds(record.Vid, info.vendorId) || !Holds(record.Pid, info.productId) || !info.hasCaps)
            continue;
        capsScratch = info.caps;
        // A failed open leaves the handle invalid, so a later interface of the same kind still
        // gets its turn.
        if (capsScratch.UsagePage == kInputUsagePage && capsScratch.Usage == 1 && read == INVALID_HANDLE_VALUE) {
            read = hid.Open(path, GENERIC_READ);
            if (read != INVALID_HANDLE_VALUE) {
                inputCaps = capsScratch;
                readPath = Upper(path);
            }
        } else if (capsScratch.UsagePage == kCommandUsagePage && capsScratch.Usage == 1 &&
                   write == INVALID_HANDLE_VALUE) {
            write = hid.Open(path, GENERIC_WRITE);
            if (write != INVALID_HANDLE_VALUE)
                writePath = Upper(path);
        }
        if (read == INVALID_HANDLE_VALUE || write == INVALID_HANDLE_VALUE)
            continue;

        // This is the path of the collection that completed the pair, so it equals readPath or
        // writePath, depending on their order.
        record.devicePath = Upper(path);
        record.readPath = readPath;
        record.writePath = writePath;
        record.inputCaps = inputCaps;
        // Both handles are stored before `connected` is set, so a thread that loads 1 from it
        // atomically finds them in place.
        std::atomic_ref<HANDLE>(record.readHandle).store(read);
        std::atomic_ref<HANDLE>(record.writeHandle).store(write);
        std::atomic_ref<int32_t>(record.connected).store(1);
        // A record of DevType 1 opens without becoming the target of the shared write handle.
        // Among the others the last one opened takes it, and the lock keeps it from changing in
        // the middle of an exchange.
        if (record.DevType != 1) {
            {
                HidExchangeGuard exchange(HidExchangeLock());
                g_DeviceWriteHandle = write;
            }
            // Cleared first, so that bytes the report does not fill are 0 and not left over from
            // an earlier read.
            std::fill(std::begin(featureBuffer), std::end(featureBuffer), 0);
            featureBuffer[0] = 7;
            hid.GetFeature(write, featureBuffer, 16);
            // Low byte first: 0x34 in byte 14 and 0x12 in byte 15 give 0x1234.
            record.statusValue = featureBuffer[14] | (featureBuffer[15] << 8);
        }
        return true;
    }
    if (read != INVALID_HANDLE_VALUE)
        hid.Close(read);
    if (write != INVALID_HANDLE_VALUE)
        hid.Close(write);
    return false;
}

void FindDev::CloseRecord(DeviceRecord& record)
{
    // The reader of the record stops once it sees `connected` cleared.
    std::atomic_ref<int32_t>(record.connected).store(0);
    record.devicePath.clear();
    record.statusValue = 255;
    IHidBackend& hid = HidBackend();
    // Each handle is taken out of the record before it is closed, so closing the same record again
    // finds null and does nothing.
    const HANDLE read = std::atomic_ref<HANDLE>(record.readHandle).exchange(nullptr);
    const HANDLE write = std::atomic_ref<HANDLE>(record.writeHandle).exchange(nullptr);
    if (read && read != INVALID_HANDLE_VALUE)
        hid.Close(read);
    if (write && write != INVALID_HANDLE_VALUE) {
        {
            // Reports must not go on to a closed handle (whose value the
            // system may give to the next device opened).
            HidExchangeGuard exchange(HidExchangeLock());
            if (g_DeviceWriteHandle == write)
                g_DeviceWriteHandle = nullptr;
        }
        hid.Close(write);
    }
    record.readPath.clear();
    record.writePath.clear();
}

bool ReadNotificationIds(const DEV_BROADCAST_HDR* header, int32_t* vendorId, int32_t* productId)
{
    constexpr size_t kNameOffset = offsetof(DEV_BROADCAST_DEVICEINTERFACE_W, dbcc_name);
    // Positions in \\?\HID#VID_1234&PID_5678: the vendor digits fill 12 to 15 and the product
    // digits 21 to 24, so at least 25 characters are needed.
    constexpr size_t kVendorAt = 12, kProductAt = 21, kNeeded = kProductAt + 4;
    if (!header || header->dbch_devicetype != DBT_DEVTYP_DEVICEINTERFACE || header->dbch_size <= kNameOffset)
        return false;
    const auto* iface = reinterpret_cast<const DEV_BROADCAST_DEVICEINTERFACE_W*>(header);
    // The size counts bytes, header included. With the name at offset 28, a size of 78 leaves room
    // for 25 characters, just enough. The bounded length keeps the read inside the message even
    // without a terminator.
    const size_t room = (header->dbch_size - kNameOffset) / sizeof(wchar_t);
    const size_t length = wcsnlen(iface->dbcc_name, room);
    if (length < kNeeded)
        return false;
    *vendorId = HexAt(iface->dbcc_name, kVendorAt);
    *productId = HexAt(iface->dbcc_name, kProductAt);
    return true;
}

bool FindDev::OnDeviceArrival(const DEV_BROADCAST_HDR* header)
{
    int32_t vid = 0, pid = 0;
    if (!ReadNotificationIds(header, &vid, &pid))
        return false;
    for (DeviceRecord& record : devices) {
        // A notification names one interface, and the other collection may not be present yet. A
        // failed open leaves the record closed, so the next notification tries again. At most one
        // record is opened per call.
        if (Holds(record.Vid, vid) && Holds(record.Pid, pid) && !record.connected && OpenDevice(record))
            return true;
    }
    return false;
}

bool FindDev::OnDeviceRemoval(const DEV_BROADCAST_HDR* header)
{
    int32_t vid = 0, pid = 0;
    if (!ReadNotificationIds(header, &vid, &pid))
        return false;
    // Asks for the interfaces anew, because the ids alone cannot tell which of two equal devices
    // has gone. Losing one of its two collections is enough to close a record, and at most one is
    // closed per call.
    std::unordered_set<std::wstring> present;
    for (const std::wstring& path : HidBackend().PresentInterfaces())
        if (!path.empty())
            present.insert(Upper(path));
    for (DeviceRecord& record : devices) {
        if (!Holds(record.Vid, vid) || !Holds(record.Pid, pid) || !record.connected)
            continue;
        // An open record whose collections are still present keeps its handles.
        if (present.count(record.readPath) && present.count(record.writePath))
            continue;
        CloseRecord(record);
        return true;
    }
    return false;
}

int32_t FindDev::OnDeviceChange(WPARAM event, const DEV_BROADCAST_HDR* header)
{
    if (event == DBT_DEVICEARRIVAL) {
        if (OnDeviceArrival(header)) {
            deviceRemoved = 0;
            return 1;
        }
    } else if (event != DBT_DEVICEREMOVECOMPLETE) {
        return 0;
    }
    // An arrival that opened nothing comes here too, so a record whose collections have vanished
    // is also closed on an arrival.
    if (OnDeviceRemoval(header)) {
        deviceRemoved = 1;
        return 1;
    }
    return 0;
}
