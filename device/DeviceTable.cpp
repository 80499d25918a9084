// The device table: Ndevice.json packed in the encrypted archive Ndevice.zip.
#include "device/DeviceTable.h"
#include "base/JsonGuard.h"

#include "base/StringHelpers.h"
#include "base/Trace.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>

namespace {

using nlohmann::json;

// Marks a malformed record. It ends the parse at that element, and ParseDeviceTable reports it as
// Partly.
struct RecordError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A number key: another type is an error of the record; a number that no
// int holds gives the field's value before the keys were applied.
int32_t NumberValue(const json& value, const char* key, int32_t fallback)
{
    if (!value.is_number())
        throw RecordError(std::string("\"") + key + "\" is no number");
    // Only a wrong type throws. A number that is out of range costs just this field, and the rest
    // of the table still loads.
    if (const std::optional<int32_t> number = JsonToInt32(value))
        return *number;
    OutputDebugStringA((std::string("device record: \"") + key + "\" is out of range\n").c_str());
    return fallback;
}

// The reference points into the JSON value, so it is valid only as long as the document lives.
const std::string& TextValue(const json& value, const char* key)
{
    if (!value.is_string())
        throw RecordError(std::string("\"") + key + "\" is no string");
    return value.get_ref<const std::string&>();
}

// An id list: pieces split at ",", each read like strtol with base 16.
std::vector<int32_t> IdList(const json& value, const char* key)
{
    // Example: "1234,0xab" gives 0x1234 and 0xAB. A piece that starts with no hex digit gives 0,
    // and text behind the digits is ignored.
    std::vector<int32_t> ids;
    for (const std::wstring& piece : SplitString(AnsiToWide(TextValue(value, key)), L","))
        ids.push_back(static_cast<int32_t>(wcstol(piece.c_str(), nullptr, 16)));
    return ids;
}

// These texts are first converted from UTF-8, unlike DevName and the id lists, which go straight
// to AnsiToWide.
std::wstring JsonText(const json& value, const char* key)
{
    return AnsiToWide(Utf8ToAnsi(TextValue(value, key).c_str()));
}

// Walks the keys that are present, so a missing key keeps its default and an unknown one is
// ignored. A known key of the wrong type throws, which costs this record and the ones after it.
DeviceRecord ReadRecord(const json& element)
{
    if (!element.is_object())
        throw RecordError("an element of \"NDevice\" is no object");
    // Stays untouched and supplies the fallback for numbers that are out of range.
    const DeviceRecord defaults;
    DeviceRecord r;
    for (auto it = element.begin(); it != element.end(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        const char* k = key.c_str();
        if (key == "DevType") r.DevType = NumberValue(v, k, defaults.DevType);
        else if (key == "Pid") r.Pid = IdList(v, k);
        else if (key == "Vid") r.Vid = IdList(v, k);
        else if (key == "isUSB") r.isUSB = NumberValue(v, k, defaults.isUSB);
        else if (key == "DevName") r.DevName = SplitString(AnsiToWide(TextValue(v, k)), L",");
        else if (key == "UITextName") r.UITextName = JsonText(v, k);
        else if (key == "NormalImage") r.NormalImage = JsonText(v, k);
        else if (key == "HotImage") r.HotImage = JsonText(v, k);
        else if (key == "PushedImage") r.PushedImage = JsonText(v, k);
        else if (key == "DevFolder") r.DevFolder = JsonText(v, k);
        else if (key == "DevTypeString") r.DevTypeString = JsonText(v, k);
        else if (key == "Width") r.Width = NumberValue(v, k, defaults.Width);
        else if (key == "Height") r.Height = NumberValue(v, k, defaults.Height);
        else if (key == "DevCmpStr") r.DevCmpStr = NumberValue(v, k, defaults.DevCmpStr);
        else if (key == "DevNO") r.DevNO = NumberValue(v, k, defaults.DevNO);
        else if (key == "Padding") {
            // Elements after the fourth are ignored. A number out of range falls back alone, while
            // a wrong type ends the whole record.
            if (!v.is_array() || v.size() < 4)
                throw RecordError("\"Padding\" needs four numbers");
            for (size_t i = 0; i < 4; ++i)
                r.Padding[i] = NumberValue(v[i], k, defaults.Padding[i]);
        }
    }
    return r;
}

// A record that must never be opened: no folder, and no ids (an empty id
// list matches no device).
void Disarm(DeviceRecord& record)
{
    // Holds() finds nothing in an empty list, so neither a probe nor a notification can match the
    // record.
    record.DevFolder.clear();
    record.Vid.clear();
    record.Pid.clear();
}

void TraceLine(const std::string& text)
{
    Trace(text + "\n");
}

} // namespace

std::string ReadDeviceTablePassword(const std::wstring& programFolder)
{
    const std::wstring relative = programFolder + L"\\res\\Home\\DeviceTable.ini";
    // The program folder may be relative ("."), and the profile functions look for a name without
    // a full path in the Windows directory. The path is therefore made absolute first.
    wchar_t full[MAX_PATH] = {};
    if (!GetFullPathNameW(relative.c_str(), MAX_PATH, full, nullptr))
        return {};
    wchar_t value[128] = {};
    GetPrivateProfileStringW(L"Package", L"Password", L"", value, 128, full);
    std::string password;
    // At most 127 characters arrive here, and each one outside ASCII becomes a question mark.
    for (const wchar_t* p = value; *p; ++p)
        password.push_back(*p < 0x80 ? static_cast<char>(*p) : '?');
    // Wipes the wide copy; wiping the returned string is up to the caller, as ReadDeviceTable
    // does.
    SecureZeroMemory(value, sizeof value);
    return password;
}

bool IsPlainFolderName(const std::wstring& name)
{
    return name.empty() || IsPlainFileName(name, kMaxDeviceFolderLength); // empty: no module folder
}

DeviceTableRead ParseDeviceTable(const std::string& jsonText, std::vector<DeviceRecord>& devices)
{
    json document;
    std::string error;
    if (!ParseJsonGuarded(jsonText, document, error)) {
        TraceLine(error);
        return DeviceTableRead::Nothing;
    }
    // Cleared only once the text has parsed. From here on the old records are gone: valid JSON
    // without an "NDevice" list gives an empty table and still counts as Whole.
    devices.clear();
    if (!document.is_object())
        return DeviceTableRead::Whole;
    const auto list = document.find("NDevice");
    if (list == document.end() || list->is_null())
        return DeviceTableRead::Whole;
    try {
        if (!list->is_array())
            throw RecordError("\"NDevice\" is no array");
        for (const json& element : *list) {
            // The record is complete before it is appended, so an exception leaves no half-filled
            // entry in the table.
            DeviceRecord record = ReadRecord(element);
            if (!IsPlainFolderName(record.DevFolder)) {
                TraceLine("device record disarmed: its DevFolder is no plain folder name");
                Disarm(record);
            }
            devices.push_back(std::move(record));
        }
    } catch (const std::exception& e) {
        TraceLine(e.what());
        return DeviceTableRead::Partly;
    }
    return DeviceTableRead::Whole;
}

