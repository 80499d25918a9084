#pragma once
// The device finder: the device table and the opening and closing of its
// devices over the HID backend, on start-up and on device notifications.
#include "device/DeviceRecord.h"
#include "device/HidBackend.h"

#include <dbt.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class FindDev {
public:
    FindDev() = default;
    virtual ~FindDev() = default;

    // Extracts res\Home\Icons\Ndevice.zip below the current folder, reads the
    // table and probes every record. Always returns 0.
    int32_t LoadDeviceTable();
    // The same below another program folder (the one that holds res\).
    int32_t LoadDeviceTable(const std::wstring& programFolder);
    // The two halves of LoadDeviceTable. The first touches only files (it
    // may run on another thread): the table read from the archive, nothing
    // when there is none. The second takes it in place of the records held
    // (keeps them without a table) and probes every record.
    static std::optional<std::vector<DeviceRecord>> ReadDeviceTable(const std::wstring& programFolder);
    void AdoptDeviceTable(std::optional<std::vector<DeviceRecord>> table);
    // ReadDeviceTable, then every record of the table probed and opened as
    // AdoptDeviceTable does; nothing when there is no table. It may run on
    // another thread: the records, with their open handles, pass to the
    // caller, who takes them in place of its own (`devices`).
    static std::optional<std::vector<DeviceRecord>> ReadAndOpenDeviceTable(const std::wstring& programFolder);
    // Closes every open record and probes them all anew.
    void ProbeAgain();

    // The present HID interfaces (at most the first 100), each asked for its
    // ids, product and capabilities once, when first needed.
    class InterfaceProbe {
    public:
        InterfaceProbe();
        size_t Count() const { return m_interfaces.size(); }
        const std::wstring& Path(size_t index) const { return m_interfaces[index].path; }
        // Null when the interface could not be asked.
        const HidInterfaceInfo* Info(size_t index);

    private:
        struct Interface {
            std::wstring path;
            bool asked = false;
            bool known = false;
            HidInterfaceInfo info;
        };
        std::vector<Interface> m_interfaces;
    };

    // Finds the record's device among the present HID interfaces and opens
    // its two collections; true when both are open.
    bool OpenDevice(DeviceRecord& record);
    bool OpenDevice(DeviceRecord& record, InterfaceProbe& present);

    // WM_DEVICECHANGE: 1 when a record was opened or closed (deviceRemoved
    // then says which), else 0.
    int32_t OnDeviceChange(WPARAM event, const DEV_BROADCAST_HDR* header);
    bool OnDeviceArrival(const DEV_BROADCAST_HDR* header);
    bool OnDeviceRemoval(const DEV_BROADCAST_HDR* header);

    DeviceRecord& operator[](size_t index) { return devices[index]; }
    const DeviceRecord& operator[](size_t index) const { return devices[index]; }

    std::vector<DeviceRecord> devices;
    int32_t deviceRemoved = 0;
    HIDP_CAPS capsScratch = {};
    uint8_t featureBuffer[256] = {};
    GUID hidInterfaceGuid = {};

private:
    void CloseRecord(DeviceRecord& record);
};

// Reads the vendor and product ids of a device-interface notification name
// ("\\?\HID#VID_vvvv&PID_pppp..."); false for another header or a name too
// short to hold them.
bool ReadNotificationIds(const DEV_BROADCAST_HDR* header, int32_t* vendorId, int32_t* productId);
