#pragma once
// One known device of the device table (Ndevice.json). A plain value: copying
// it copies the handles too, and destroying it closes nothing. The records of
// FindDev::devices own their handles; only the finder closes them.
#include <windows.h>
extern "C" {
#include <hidsdi.h>
}

#include <cstdint>
#include <string>
#include <vector>

struct DeviceRecord {
    int32_t DevType = 0;                 // 1: a mouse of the mouse module
    std::vector<int32_t> Pid;            // accepted USB product ids
    std::vector<int32_t> Vid;            // accepted USB vendor ids
    int32_t isUSB = 0;                   // non-zero: wired; 0: behind a 2.4 GHz receiver
    int32_t statusValue = 255;           // feature report 7 value (types other than 1)
    std::vector<std::wstring> DevName;   // HID product strings that identify the device
    std::wstring UITextName;             // caption shown for the device
    std::wstring devicePath;             // interface path of the open device, upper case
    int32_t connected = 0;               // 1 while both collections are open
    HANDLE writeHandle = nullptr;        // usage page 0xFF01 usage 1, feature reports
    HANDLE readHandle = nullptr;         // usage page 0xFF00 usage 1, input reports
    std::wstring NormalImage;
    std::wstring HotImage;
    std::wstring PushedImage;
    std::wstring DevFolder;              // module folder under res\MouseSkev\ (a plain name)
    std::wstring DevTypeString;
    int32_t Width = 100;
    int32_t Height = 100;
    int32_t Padding[4] = {0, 0, 0, 0};
    int32_t DevCmpStr = 1;               // 1: the product string must equal a DevName entry
    int32_t DevNO = 0;
    HIDP_CAPS inputCaps = {};            // capabilities of the 0xFF00 collection

    // Interface paths the two handles were opened on (upper case); a removal
    // closes the record once either of them is gone.
    std::wstring readPath;
    std::wstring writePath;
};
