#pragma once
// The one seam between the device layer and the HID/SetupAPI calls of Windows.
// Production code uses the Windows implementation; tests install a simulated
// mouse. Every HID call of the device layer goes through HidBackend().
#include <windows.h>
extern "C" {
#include <hidsdi.h>
}

#include <cstdint>
#include <string>
#include <vector>

struct HidInterfaceInfo {
    std::wstring path;             // device interface path as the system gives it
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    bool hasProduct = false;       // the product string could be read
    std::wstring product;          // at most 49 characters
    bool hasCaps = false;          // preparsed data and capabilities could be read
    HIDP_CAPS caps = {};           // usage page, usage and report lengths
};

class IHidBackend {
public:
    virtual ~IHidBackend() = default;

    // Device interface paths of the present HID interfaces, by interface index;
    // an empty path is an index without an interface (a gap).
    virtual std::vector<std::wstring> PresentInterfaces() = 0;

    // Attributes, product string and capabilities of one interface; false when
    // the interface cannot be opened for queries or gives no attributes.
    virtual bool QueryInterface(const std::wstring& path, HidInterfaceInfo& info) = 0;

    // Opens an interface for GENERIC_READ or GENERIC_WRITE; INVALID_HANDLE_VALUE
    // on failure.
    virtual HANDLE Open(const std::wstring& path, DWORD access) = 0;
    virtual void Close(HANDLE handle) = 0;

    // Feature reports: byte 0 of the buffer is the report ID.
    virtual bool SetFeature(HANDLE handle, const uint8_t* report, uint32_t length) = 0;
    virtual bool GetFeature(HANDLE handle, uint8_t* report, uint32_t length) = 0;

    // Blocking read of one input report; false when the device is gone or the
    // handle is closed. `read` receives the number of bytes stored.
    virtual bool ReadInput(HANDLE handle, uint8_t* buffer, uint32_t length, uint32_t* read) = 0;
};

// The backend in use: the Windows one unless a test installed another.
IHidBackend& HidBackend();
// Installs a backend (nullptr restores the Windows one); the caller keeps it alive.
void SetHidBackend(IHidBackend* backend);
