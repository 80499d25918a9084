// The HID backend over the Windows HID and SetupAPI calls.
#include "device/HidBackend.h"

#include <setupapi.h>

#include <memory>

namespace {

// Holds no state of its own. A handle from Open belongs to the caller until it is passed to Close,
// while QueryInterface opens and closes its own.
class WindowsBackend final : public IHidBackend {
public:
    // Each index walked adds one entry, so a position in the result equals the SetupAPI index. A
    // gap, or an interface whose path cannot be read, is an empty string that callers must expect.
    std::vector<std::wstring> PresentInterfaces() override
    {
        std::vector<std::wstring> paths;
        GUID hidGuid;
        HidD_GetHidGuid(&hidGuid);
        HDEVINFO set = SetupDiGetClassDevsW(&hidGuid, nullptr, nullptr,
                                            DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
        if (set == INVALID_HANDLE_VALUE)
            return paths;
        // A failing index other than the end is a gap; a long run of gaps
        // ends the walk so that a broken set cannot keep it going.
        constexpr int kMaxGapRun = 256;
        int gapRun = 0;
        for (DWORD index = 0; gapRun < kMaxGapRun; ++index) {
            SP_DEVICE_INTERFACE_DATA data = {};
            // SetupAPI rejects the structure unless its size is filled in first.
            data.cbSize = sizeof(data);
            if (!SetupDiEnumDeviceInterfaces(set, nullptr, &hidGuid, index, &data)) {
                if (GetLastError() == ERROR_NO_MORE_ITEMS)
                    break;
                paths.emplace_back();
                ++gapRun;
                continue;
            }
            gapRun = 0;
            paths.push_back(DetailPath(set, data));
        }
        SetupDiDestroyDeviceInfoList(set);
        return paths;
    }

    // Returns true once the attributes are read; the product name and the capabilities are
    // optional and have their own flags. info is reset first, so after a failure it holds little
    // more than the path.
    bool QueryInterface(const std::wstring& path, HidInterfaceInfo& info) override
    {
        info = HidInterfaceInfo{};
        info.path = path;
        // Zero access is enough for these queries and also works on interfaces that the system
        // holds exclusively, such as mice and keyboards.
        HANDLE query = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, 0, nullptr);
        if (query == INVALID_HANDLE_VALUE)
            return false;
        HIDD_ATTRIBUTES attributes = {};
        attributes.Size = sizeof(attributes);
        const bool ok = HidD_GetAttributes(query, &attributes);
        if (ok) {
            info.vendorId = attributes.VendorID;
            info.productId = attributes.ProductID;
            wchar_t product[50] = {};  // 100 bytes: at most 49 characters and a NUL
            if (HidD_GetProductString(query, product, sizeof(product))) {
                product[49] = L'\0';
                info.hasProduct = true;
                info.product = product;
            }
            PHIDP_PREPARSED_DATA preparsed = nullptr;
            if (HidD_GetPreparsedData(query, &preparsed)) {
                info.hasCaps = HidP_GetCaps(preparsed, &info.caps) == HIDP_STATUS_SUCCESS;
                // The preparsed data is allocated by the HID library and must be released whether
                // or not HidP_GetCaps succeeded.
                HidD_FreePreparsedData(preparsed);
            }
        }
        CloseHandle(query);
        return ok;
    }

    // Opened without the overlapped flag, so ReadInput on this handle blocks until a report
    // arrives. A failure gives INVALID_HANDLE_VALUE, which Close accepts.
    HANDLE Open(const std::wstring& path, DWORD access) override
    {
        return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    }

    void Close(HANDLE handle) override
    {
        if (handle && handle != INVALID_HANDLE_VALUE)
            CloseHandle(handle);
    }

    bool SetFeature(HANDLE handle, const uint8_t* report, uint32_t length) override
    {
        // HidD_SetFeature takes a non-const buffer; hand it a copy.
        std::vector<uint8_t> copy(report, report + length);
        return HidD_SetFeature(handle, copy.data(), length) != FALSE;
    }

    bool GetFeature(HANDLE handle, uint8_t* report, uint32_t length) override
    {
        return HidD_GetFeature(handle, report, length) != FALSE;
    }

    bool ReadInput(HANDLE handle, uint8_t* buffer, uint32_t length, uint32_t* read) override
    {
        DWORD got = 0;
        const BOOL ok = ReadFile(handle, buffer, length, &got, nullptr);
        // The count is optional for the caller and is 0 after a failed read.
        if (read)
            *read = ok ? got : 0;
        return ok != FALSE;
    }

private:
    static std::wstring DetailPath(HDEVINFO set, SP_DEVICE_INTERFACE_DATA& data)
    {
        DWORD required = 0;
        // The first call has no buffer and is expected to fail; it only delivers the size needed
        // for the second.
        SetupDiGetDeviceInterfaceDetailW(set, &data, nullptr, 0, &required, nullptr);
        if (required < sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W))
            return {};
        std::unique_ptr<uint8_t[]> storage(new uint8_t[required]());
        auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(storage.get());
        // This is the size of the fixed structure, not of the allocation; the call fails with any
        // other value.
        detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
        if (!SetupDiGetDeviceInterfaceDetailW(set, &data, detail, required, nullptr, nullptr))
            return {};
        return detail->DevicePath;
    }
};

}  // namespace

IHidBackend& WindowsHidBackend()
{
    // Built on the first call and shared by all callers; the reference stays valid until the
    // program ends.
    static WindowsBackend backend;
    return backend;
}
