#pragma once
// A macro in the device's byte stream, written with command 8 in chunks of at
// most 32 bytes into one of 16 macro slots.
#include "macro/MacroData.h"

#include <cstdint>
#include <vector>

constexpr int kDeviceMacroSlots = 16;
constexpr size_t kMacroStreamMax = 512;

// Device step codes of the stream.
constexpr uint8_t kDeviceStepDpi = 253;
constexpr uint8_t kDeviceStepMove = 254;
constexpr uint8_t kDeviceKeyLast = 236;

// The stream of a macro already in device codes: repeat count, event length,
// then one event per step of the first `num` (at most 500).
std::vector<uint8_t> BuildMacroStream(const MacroData& deviceMacro);

// 1 when every chunk was delivered; 0 when a chunk failed (the rest is not
// sent) or the slot is 16 or more; -1 when the stream is longer than 512 bytes.
int32_t UploadMacro(uint8_t slot, const MacroData& deviceMacro);

// The read of command 8: the slot's stream decoded into device codes. False
// (and a zero block) for a slot out of range, a chunk that does not come, or
// more than 16 chunks announced.
bool DownloadMacro(uint8_t slot, MacroData& out);
MacroData DownloadMacro(uint8_t slot);

// Decodes a stream read from the device; never reads past its end.
MacroData DecodeMacroStream(const uint8_t* stream, size_t length);
