/*
 * Converts macros between records and JSON objects and turns documents into file text. Reading
 * descends from group to macro to data block, and each level fetches its keys through helpers that
 * throw MacroJsonError. One bad value therefore abandons the whole call, and a caller that wants
 * to keep the rest must retry piece by piece, as DropDamaged does. Writing follows the same levels
 * in the other direction. Nothing is shared between calls.
 */
#include "macro/MacroJson.h"

#include "base/FileWrite.h"
#include "base/StringHelpers.h"

#include <windows.h>

#include <algorithm>
#include <cmath>

using nlohmann::json;

namespace {

// A JSON number of any kind or a boolean as 32 bits: a fraction is cut off
// towards zero, larger values keep their low 32 bits.
uint32_t Bits32(const json& v, const char* what)
{
    switch (v.type()) {
    case json::value_t::number_integer:
        // Negative numbers wrap, so -1 becomes 4294967295 and turns back into -1 when a caller
        // casts it to int32_t.
        return static_cast<uint32_t>(v.get<int64_t>());
    case json::value_t::number_unsigned:
        return static_cast<uint32_t>(v.get<uint64_t>());
    case json::value_t::number_float: {
        const double d = std::trunc(v.get<double>());
        if (!std::isfinite(d))
            throw MacroJsonError(std::string("not a finite number: ") + what);
        // The remainder keeps the value within int64_t, and the signed step is needed because
        // converting a negative double straight to unsigned is undefined. 4294967298.7 gives 2,
        // and -1.5 gives 4294967295.
        return static_cast<uint32_t>(static_cast<int64_t>(std::fmod(d, 4294967296.0)));
    }
    case json::value_t::boolean:
        return v.get<bool>() ? 1 : 0;
    default:
        throw MacroJsonError(std::string("not a number: ") + what);
    }
}

const json& Member(const json& object, const char* key)
{
    if (!object.is_object())
        throw MacroJsonError(std::string("not an object where \"") + key + "\" is expected");
    const auto it = object.find(key);
    if (it == object.end())
        throw MacroJsonError(std::string("missing key \"") + key + "\"");
    return *it;
}

const json* OptionalMember(const json& object, const char* key)
{
    // Calling find on a value that is not an object just finds nothing, so without this test a
    // number or array would pass as an object lacking the key.
    if (!object.is_object())
        throw MacroJsonError(std::string("not an object where \"") + key + "\" is expected");
    const auto it = object.find(key);
    // A key that is present with the value null still gives a pointer, so the caller's conversion
    // rejects it instead of using the default.
    return it == object.end() ? nullptr : &*it;
}

// The first `count` elements of an array (more are ignored, fewer are an error).
const json& StepArray(const json& object, const char* key, size_t count = kMacroMaxSteps)
{
    const json& v = Member(object, key);
    // The step loop indexes these arrays without further checks, so the length has to be settled
    // here.
    if (!v.is_array() || v.size() < count)
        throw MacroJsonError(std::string("short array \"") + key + "\"");
    return v;
}

template <class Field>
void ReadField(const json& macData, const char* key, Field& field)
{
    // The cast keeps the low bits that fit the field and raises no range error.
    field = static_cast<Field>(Bits32(Member(macData, key), key));
}

} // namespace

void MacroDataFromJson(const json& macData, MacroData& block)
{
    MacroData read = block;  // a bad value leaves the block as it was
    ReadField(macData, "rptType", read.rptType);
    ReadField(macData, "macRpt", read.macRpt);
    ReadField(macData, "num", read.num);
    ReadField(macData, "numXY", read.numXY);
    ReadField(macData, "numWhl", read.numWhl);
    ReadField(macData, "numCpi", read.numCpi);
    ReadField(macData, "numMedia", read.numMedia);
    ReadField(macData, "numLed", read.numLed);
    ReadField(macData, "YStepEn", read.YStepEn);
    ReadField(macData, "YStep", read.YStep);
    const json& states = StepArray(macData, "macSta");
    const json& codes = StepArray(macData, "macVal");
    const json& extras = StepArray(macData, "extVal");
    const json& delays = StepArray(macData, "macDly");
    for (int k = 0; k < kMacroMaxSteps; ++k) {
        // Values too large for a byte are cut, not refused: 300 is stored as 44.
        read.macSta[k] = static_cast<uint8_t>(Bits32(states[k], "macSta"));
        read.macVal[k] = static_cast<uint8_t>(Bits32(codes[k], "macVal"));
        const json& pair = extras[k];
        if (!pair.is_array() || pair.size() < 2)
            throw MacroJsonError("short element of \"extVal\"");
        read.extVal[k].x = static_cast<uint16_t>(Bits32(pair[0], "extVal"));
        read.extVal[k].y = static_cast<uint16_t>(Bits32(pair[1], "extVal"));
        read.macDly[k] = Bits32(delays[k], "macDly");
    }
    // The counts arrive straight from the file, so they are limited before the block is handed to
    // the caller.
    read.ClampCounts();
    block = read;
}

json MacroDataToJson(const MacroData& block)
{
    json states = json::array();
    json codes = json::array();
    json extras = json::array();
    json delays = json::array();
    // All entries are written whatever num says, because StepArray refuses shorter arrays when the
    // file is read back.
    for (int k = 0; k < kMacroMaxSteps; ++k) {
        states.push_back(block.macSta[k]);
        codes.push_back(block.macVal[k]);
        extras.push_back(json::array({block.extVal[k].x, block.extVal[k].y}));
        delays.push_back(block.macDly[k]);
    }
    return json{{"rptType", block.rptType},   {"macRpt", block.macRpt},     {"num", block.num},
                {"numXY", block.numXY},       {"numWhl", block.numWhl},     {"numCpi", block.numCpi},
                {"numMedia", block.numMedia}, {"numLed", block.numLed},     {"YStepEn", block.YStepEn},
                {"YStep", block.YStep},       {"macSta", std::move(states)}, {"macVal", std::move(codes)},
                {"extVal", std::move(extras)}, {"macDly", std::move(delays)}};
}

std::wstring NameFromJson(const json& units)
{
    if (!units.is_array())
        throw MacroJsonError("a name is not an array");
    std::wstring name;
    name.reserve(units.size());
    for (const json& unit : units)
        name.push_back(static_cast<wchar_t>(static_cast<uint16_t>(Bits32(unit, "name"))));
    return name;
}

json NameToJson(const std::wstring& name)
{
    json units = json::array();
    // The letter A is written as 65; a character outside the basic plane takes two elements, one
    // for each surrogate.
    for (wchar_t unit : name)
        units.push_back(static_cast<uint16_t>(unit));
    return units;
}

std::wstring TextFromJson(const json& text)
{
    if (!text.is_string())
        throw MacroJsonError("not a text");
    // Passing c_str() ends the text at the first embedded zero character.
    return CodePageToWide(CP_ACP, Utf8ToAnsi(text.get_ref<const std::string&>().c_str()));
}

json TextToJson(const std::wstring& text)
{
    return AnsiToUtf8(WideToCodePage(CP_ACP, text).c_str());
}

MacroRecord MacroFromJson(const json& macro)
{
    MacroRecord record;
    record.guid = TextFromJson(Member(macro, "MacroGuid"));
    if (const json* name = OptionalMember(macro, "MacroName"))
        record.name = NameFromJson(*name);
    // The count is taken as the file states it and is not compared with the entries of
    // BindKeysInfo.
    if (const json* count = OptionalMember(macro, "BindKeys"))
        record.bindKeys = static_cast<int32_t>(Bits32(*count, "BindKeys"));
    if (const json* devices = OptionalMember(macro, "BindKeysInfo")) {
        if (!devices->is_array())
            throw MacroJsonError("\"BindKeysInfo\" is not an array");
        for (const json& device : *devices) {
            // A device without a name is filed under the empty name, so a second nameless one
            // counts as a repeat.
            std::wstring deviceName;
            if (const json* name = OptionalMember(device, "BindDeviceName"))
                deviceName = NameFromJson(*name);
            std::vector<BindKeyEntry> entries;
            if (const json* data = OptionalMember(device, "BindKeysData")) {
                if (!data->is_array())
                    throw MacroJsonError("\"BindKeysData\" is not an array");
                for (const json& entry : *data)
                    entries.push_back({TextFromJson(Member(entry, "Config")), TextFromJson(Member(entry, "KeyName"))});
            }
            record.bindKeysInfo.emplace(deviceName, std::move(entries));  // a repeated device keeps its first list
        }
    }
    MacroDataFromJson(Member(macro, "macData"), record.data);
    return record;
}

json MacroToJson(const MacroRecord& record)
{
    json macro = {{"MacroGuid", TextToJson(record.guid)},
                  {"MacroName", NameToJson(record.name)},
                  {"BindKeys", record.bindKeys},
                  {"macData", MacroDataToJson(record.data)}};
    if (!record.bindKeysInfo.empty()) {
        json devices = json::array();
        // The map is ordered by device name, so devices are written in that order and not in the
        // order the file had.
        for (const auto& [device, entries] : record.bindKeysInfo) {
            json data = json::array();
            for (const BindKeyEntry& entry : entries)
                data.push_back({{"Config", TextToJson(entry.config)}, {"KeyName", TextToJson(entry.keyName)}});
            devices.push_back({{"BindDeviceName", NameToJson(device)}, {"BindKeysData", std::move(data)}});
        }
        macro["BindKeysInfo"] = std::move(devices);
    }
    return macro;
}

MacroGroup GroupFromJson(const json& group)
{
    MacroGroup result;
    result.guid = TextFromJson(Member(group, "GrpGuid"));
    if (const json* name = OptionalMember(group, "GrpName"))
        result.name = NameFromJson(*name);
    if (const json* macros = OptionalMember(group, "MacroInfo")) {
        if (!macros->is_array())
            throw MacroJsonError("\"MacroInfo\" is not an array");
        for (const json& macro : *macros)
            result.macros.push_back(MacroFromJson(macro));
    }
    return result;
}

json GroupToJson(const MacroGroup& group)
{
    json object = {{"GrpGuid", TextToJson(group.guid)}, {"GrpName", NameToJson(group.name)}};
    // An empty group is written without the key; GroupFromJson reads that as no macros, and
    // DocInsertMacro adds the key when it is needed.
    if (!group.macros.empty()) {
        json macros = json::array();
        for (const MacroRecord& record : group.macros)
            macros.push_back(MacroToJson(record));
        object["MacroInfo"] = std::move(macros);
    }
    return object;
}

std::string MacroFileText(const json& doc)
{
    // Invalid UTF-8 is replaced because dump would otherwise throw and the save would be lost.
    // Characters beyond ASCII are written as they are, not as escapes.
    const std::string text = doc.dump(4, ' ', false, json::error_handler_t::replace);
    std::string out;
    // An estimate of one line break per 16 characters plus the final one: 640 characters reserve
    // 682. The string still grows if there are more.
    out.reserve(text.size() + text.size() / 16 + 2);
    for (char c : text) {
        // Line breaks inside JSON strings are escaped by dump, so each one met here belongs to the
        // layout.
        if (c == '\n')
            out += '\r';
        out += c;
    }
    out += "\r\n";
    return out;
}

JsonLimits MacroConfigLimits()
{
    // At about 3 020 values and 115 KB a macro, the value limit is reached first, near 2 650
    // macros, while the size would allow about 2 850.
    return {320u << 20, 12, 8'000'000};
}

JsonLimits MacroExchangeLimits()
{
    // A group may hold every macro the macro file holds, and its exchange
    // file is the smaller of the two (no bindings, one level less indented):
    // whatever group the program keeps, it can import its own export of it.
    return MacroConfigLimits();
}

JsonLimits MacroListLimits()
{
    // By the same figures this leaves room for about 33 macros by values and 35 by size.
    return {4u << 20, 12, 100'000};
}

namespace {

// Creates every missing folder on the way to the file at path.
void CreateFoldersFor(const std::wstring& path)
{
    // Folders are made from the outside in, since CreateDirectoryW makes one level at a time. For
    // C:\a\b\f.json the drive is skipped, then C:\a and C:\a\b are created; f.json has no
    // separator after it and is left alone.
    for (size_t at = path.find_first_of(L"\\/", 1); at != std::wstring::npos;
         at = path.find_first_of(L"\\/", at + 1)) {
        const std::wstring folder = path.substr(0, at);
        if (!folder.empty() && folder.back() != L':' && folder != L"." && folder != L"..")
            CreateDirectoryW(folder.c_str(), nullptr);
    }
}

} // namespace

bool WriteFileWhole(const std::wstring& path, const std::string& text)
{
    if (path.empty())
        return false;
    // The result is not needed: CreateDirectoryW also fails for folders that exist, and a folder
    // that is really missing makes the write below fail.
    CreateFoldersFor(path);
    return WriteWholeFile(path, text);
}
