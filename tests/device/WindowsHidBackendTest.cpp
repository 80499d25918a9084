// The Windows backend on a machine without the mouse: nothing found, every
// call on a missing device fails cleanly.
#include "device/HidBackend.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowsHidBackend, FailsCleanlyWithoutADevice)
{
    SetHidBackend(nullptr);
    IHidBackend& backend = HidBackend();
    for (const std::wstring& path : backend.PresentInterfaces()) {
        HidInterfaceInfo info;
        backend.QueryInterface(path, info);  // whatever is present must not crash the walk
    }
    const std::wstring missing =
        L"\\\\?\\hid#vid_ffff&pid_ffff#0&0&0&0000#{4d1e55b2-f16f-11cf-88cb-001111000030}";
    HidInterfaceInfo info;
    EXPECT_FALSE(backend.QueryInterface(missing, info));
    EXPECT_EQ(backend.Open(missing, GENERIC_WRITE), INVALID_HANDLE_VALUE);
    uint8_t report[41] = {6};
    EXPECT_FALSE(backend.SetFeature(nullptr, report, sizeof(report)));
    EXPECT_FALSE(backend.GetFeature(nullptr, report, sizeof(report)));
    uint32_t read = 7;
    EXPECT_FALSE(backend.ReadInput(INVALID_HANDLE_VALUE, report, sizeof(report), &read));
    EXPECT_EQ(read, 0u);
    backend.Close(INVALID_HANDLE_VALUE);
    backend.Close(nullptr);
}

}  // namespace
