#pragma once
// The device table file Ndevice.json and the setting that unlocks its archive.
#include "device/DeviceRecord.h"

#include <string>
#include <vector>

// How far an Ndevice.json text was read.
enum class DeviceTableRead {
    Whole,     // every element became a record
    Partly,    // an element had an error: the records before it were kept
    Nothing,   // the text is no JSON: the table was left as it was
};

// Replaces `devices` with the records of an Ndevice.json text. A syntax error
// leaves the table as it was; an error inside the array keeps the records
// before the faulty element. A record whose DevFolder is no plain folder name
// keeps its place (records are known by their position) but is disarmed: no
// folder and no ids, so that no device is ever opened for it.
DeviceTableRead ParseDeviceTable(const std::string& jsonText, std::vector<DeviceRecord>& devices);

// True for a plain folder name of sane length (IsPlainFileName) or the empty
// name (no module folder).
bool IsPlainFolderName(const std::wstring& name);
constexpr size_t kMaxDeviceFolderLength = 64;

// The archive password of Ndevice.zip: [Package] Password of
// res\Home\DeviceTable.ini below the program folder; empty when missing.
std::string ReadDeviceTablePassword(const std::wstring& programFolder);
