/*
 * Builds and checks the documents in which a mouse configuration is exchanged, together with the
 * name of its device. Export adds the name to a copy of the configuration as an array of UTF-16
 * units, and ReadExchangeName turns that array back into text for a comparison that ignores case.
 * IsWholeConfiguration is stricter than the configuration reader, which tolerates missing profiles
 * and buttons; it stops at the first defect and puts the reason in why. The functions share no
 * state.
 */
#include "mouse/page/ConfigExchange.h"

#include "base/JsonGuard.h"

#include "mouse/MouseConfig.h"

#include <windows.h>

using nlohmann::json;

namespace {

// Every button of the four key maps: an array of at least four elements, each
// of which `take` accepts.
template <class Accept>
bool EveryButton(const json& config, const char* section, Accept accept, std::string& why)
{
    const auto it = config.find(section);
    if (it == config.end() || !it->is_object()) {
        why = std::string("no \"") + section + "\" object";
        return false;
    }
    for (int n = 0; n < kMouseButtonCount; ++n) {
        const std::wstring wide = MouseConfig::ButtonName(n);
        // Narrows each character by itself, which is right only while the button names are plain
        // ASCII.
        const std::string name(wide.begin(), wide.end());
        const auto button = it->find(name);
        if (button == it->end() || !button->is_array() || button->size() < kKeyMapCount) {
            why = std::string("\"") + section + "\" lacks " + name;
            return false;
        }
        for (int i = 0; i < kKeyMapCount; ++i)
            if (!accept((*button)[static_cast<size_t>(i)])) {
                why = std::string("\"") + section + "\" " + name + " holds a value of another kind";
                return false;
            }
    }
    return true;
}

bool IsCode(const json& v)
{
    // The reader would silently turn any other kind into code 0, so it has to be caught here.
    return v.is_number() || v.is_boolean();
}

bool IsMacroLink(const json& v)
{
    // contains comes before each operator[], because on a const object that operator requires the
    // key to exist.
    return v.is_object() && v.contains("grpGuid") && v["grpGuid"].is_string() && v.contains("macGuid") &&
           v["macGuid"].is_string();
}

bool HasEntries(const json& config, const char* section, size_t count, std::string& why)
{
    const auto it = config.find(section);
    // More entries than count are accepted; the reader ignores the surplus.
    if (it == config.end() || !it->is_array() || it->size() < count) {
        why = std::string("\"") + section + "\" has fewer than " + std::to_string(count) + " entries";
        return false;
    }
    return true;
}

} // namespace

bool MakeExportDocument(const json& configDoc, const std::wstring& deviceName, json& out)
{
    // On refusal, out is left as it was.
    if (!configDoc.is_object() || !configDoc.contains("mouseconfig") || !configDoc["mouseconfig"].is_object())
        return false;
    out = configDoc;
    json name = json::array();
    // "AB" becomes [65, 66], with no terminator; a character outside the 16-bit range takes two
    // elements.
    for (wchar_t unit : deviceName)
        name.push_back(static_cast<uint16_t>(unit));
    out["MouseName"] = std::move(name);
    return true;
}

bool ReadExchangeName(const json& doc, std::wstring& name)
{
    name.clear();
    const auto it = doc.is_object() ? doc.find("MouseName") : doc.end();
    if (!doc.is_object() || it == doc.end() || !it->is_array())
        return false;
    bool ended = false;
    for (const json& element : *it) {
        // A number (its fraction cut off) or true / false as 1 / 0; a number
        // that no int holds is refused like any other element that is no number.
        const std::optional<int32_t> value =
            element.is_boolean() ? std::optional<int32_t>(element.get<bool>() ? 1 : 0) : JsonToInt32(element);
        if (!value)
            return false;
        // Keeps the low 16 bits, so 65601 gives 65, the letter A.
        const auto unit = static_cast<wchar_t>(static_cast<uint16_t>(*value & 0xFFFF));
        // A zero ends the name, but the elements after it are still checked: [65, 0, 66] gives
        // "A", while [65, 0, "x"] returns false with "A" left in name.
        ended = ended || unit == 0;
        if (!ended)
            name += unit;
    }
    return true;
}

bool SameDeviceName(const std::wstring& a, const std::wstring& b)
{
    // A failed comparison returns 0, which differs from CSTR_EQUAL and so counts as not the same.
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

bool IsWholeConfiguration(const json& doc, std::string& why)
{
    const auto root = doc.is_object() ? doc.find("mouseconfig") : doc.end();
    if (!doc.is_object() || root == doc.end() || !root->is_object()) {
        why = "no \"mouseconfig\" object";
        return false;
    }
    const json& config = *root;
    // Has to come before the loop, which uses config["mouseled"] without checking that it exists.
    if (!HasEntries(config, "mouseadv", kProfileCount, why) || !HasEntries(config, "mouseled", kProfileCount, why))
        return false;
    for (const json& modes : config["mouseled"])
        if (!modes.is_array() || modes.size() < kLedModeCount) {
            why = "a profile has fewer than 14 lighting modes";
            return false;
        }
    if (!EveryButton(config, "mousekey", IsCode, why) || !EveryButton(config, "mousekeyMacro", IsMacroLink, why))
        return false;
    // FromJson changes its object even when it fails, so a throwaway one is used. This run finds
    // what the checks above leave out, such as a missing colour slot or "mousemain".
    MouseConfig scratch;
    if (!scratch.FromJson(doc)) {
        why = "the configuration reader stopped early";
        return false;
    }
    return true;
}

bool ReadSmallFile(const std::wstring& path, size_t maxBytes, std::string& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size = {};
    // The size is compared with the limit before any memory is reserved for the content.
    bool ok = GetFileSizeEx(file, &size) && size.QuadPart >= 0 && static_cast<uint64_t>(size.QuadPart) <= maxBytes;
    if (ok) {
        bytes.assign(static_cast<size_t>(size.QuadPart), '\0');
        DWORD read = 0;
        // An empty file succeeds without a read. A read that delivers fewer bytes than the size
        // counts as failure, and bytes is then not to be used.
        ok = bytes.empty() || (ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) &&
                               read == bytes.size());
    }
    CloseHandle(file);
    return ok;
}
