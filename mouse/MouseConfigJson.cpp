// The configuration file MouseConfig.json (and its factory copy).
#include "mouse/MouseConfig.h"

#include "base/FileAside.h"
#include "base/FileWrite.h"
#include "base/JsonGuard.h"
#include "base/StringHelpers.h"
#include "base/Trace.h"

#include <nlohmann/json.hpp>
#include <windows.h>

#include <cmath>
#include <stdexcept>

using nlohmann::json;

namespace {

// Prefixes of numbered keys: ToJson and FromJson append the slot index, giving ctrl_MouseAdv_Dpi0,
// ctrl_MouseAdv_Dpi1 and so on. The text writer spells the same prefixes itself, so a change has
// to be made in both places.
const char* const kDpiKey = "ctrl_MouseAdv_Dpi";
const char* const kColourKey = "ctrl_MouseLed_Col";

// A value of the wrong kind or a missing key: ends the reading.
struct ShapeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An integer from a JSON number (fraction cut off, numbers of 2^31 and more
// keep their low 32 bits) or from true/false.
bool TryReadInt(const json& v, int32_t& out)
{
    // On false, out is left untouched. The wrap lets an unsigned colour pass through int32_t:
    // 4294967295 becomes -1 here, and the caller's cast to uint32_t gives 4294967295 again.
    switch (v.type()) {
    case json::value_t::number_integer:
        out = static_cast<int32_t>(static_cast<uint32_t>(v.get<int64_t>()));
        return true;
    case json::value_t::number_unsigned:
        out = static_cast<int32_t>(static_cast<uint32_t>(v.get<uint64_t>()));
        return true;
    case json::value_t::number_float: {
        const double d = std::trunc(v.get<double>());
        // Converting a NaN or an infinity to an integer is undefined, so such values are refused
        // before the casts below.
        if (!std::isfinite(d))
            return false;
        // fmod brings the magnitude below 2^32, so that the cast to int64_t is defined for a
        // double of any size; the sign stays. 4294967298.7 is cut to 4294967298 and wraps to 2,
        // while -1.5 gives -1.
        const double wrapped = std::fmod(d, 4294967296.0);
        out = static_cast<int32_t>(static_cast<uint32_t>(static_cast<int64_t>(wrapped)));
        return true;
    }
    case json::value_t::boolean:
        out = v.get<bool>() ? 1 : 0;
        return true;
    default:
        return false;
    }
}

int32_t ReadInt(const json& v, const char* what)
{
    int32_t out = 0;
    if (!TryReadInt(v, out))
        throw ShapeError(std::string("not a number: ") + what);
    return out;
}

// The result refers into the document, without a copy, so it is valid only as long as the document
// lives unchanged. The same holds for Element and Section.
const json& Member(const json& object, const std::string& key)
{
    if (!object.is_object())
        throw ShapeError("not an object where \"" + key + "\" is expected");
    const auto it = object.find(key);
    if (it == object.end())
        throw ShapeError("missing key \"" + key + "\"");
    return *it;
}

const json& Element(const json& array, size_t i, const char* what)
{
    // The index is checked first because operator[] on a const array does no range check of its
    // own.
    if (!array.is_array() || i >= array.size())
        throw ShapeError(std::string("missing element of ") + what);
    return array[i];
}

// A scalar key: a number stands for itself, an array gives its last element.
int32_t ReadScalar(const json& object, const char* key)
{
    const json& v = Member(object, key);
    // For example [3, 7] reads as 7. An empty array has to be refused before back(), which needs
    // at least one element.
    if (v.is_array()) {
        if (v.empty())
            throw ShapeError(std::string("empty array at ") + key);
        return ReadInt(v.back(), key);
    }
    return ReadInt(v, key);
}

// The text goes from UTF-8 to ANSI bytes and from there to wide characters. It is handed over as a
// C string, so it ends at the first NUL.
std::wstring ReadGuid(const json& object, const char* key)
{
    const json& v = Member(object, key);
    if (!v.is_string())
        throw ShapeError(std::string("not a text: ") + key);
    return CodePageToWide(CP_THREAD_ACP, Utf8ToAnsi(v.get_ref<const std::string&>().c_str()));
}

// Element count of a section value: arrays and objects their size, a single
// value 1, an absent one 0.
size_t ElementCount(const json& v)
{
    return v.size();
}

const json* Section(const json& config, const char* key)
{
    // find on a value that is no object gives end(), so a null config yields nullptr for every
    // section instead of an error.
    const auto it = config.find(key);
    return it == config.end() ? nullptr : &*it;
}

// For each member of a section named by a button: its value and the binding
// of that button in key maps 0.. while the value has elements (at most four).
template <class Take>
void ForEachBinding(std::vector<KeyBindingMap>& maps, const json* section, Take take)
{
    if (!section || !section->is_object())
        return;
    for (const auto& [name, value] : section->items()) {
        const std::wstring button = CodePageToWide(CP_THREAD_ACP, name);
        // Elements beyond the number of maps are ignored. A shorter array fills just the first
        // maps: with two elements, the bindings in maps 2 and up keep what they held.
        const size_t count = std::min<size_t>(ElementCount(value), maps.size());
        for (size_t i = 0; i < count; ++i) {
            // Looked up with find, not operator[], so that an unknown button name in the file adds
            // no binding to the map.
            const auto it = maps[i].find(button);
            if (it != maps[i].end())
                take(it->second, value, i);
        }
    }
}

} // namespace

json MouseConfig::ToJson() const
{
    // The code below indexes slots and colours and calls at(name) without checks of its own, so it
    // needs the full shape. A copy is normalised because this method is const; the recursion ends
    // only if Normalise produces a shape that HasFullShape accepts.
    if (!HasFullShape()) {
        MouseConfig shaped(*this);
        shaped.Normalise();
        return shaped.ToJson();
    }

    json config = json::object();
    json& keys = config["mousekey"] = json::object();
    json& macros = config["mousekeyMacro"] = json::object();
    // The names of map 0 decide which buttons are written; at(name) throws if another map lacks
    // one of them.
    for (const auto& [name, first] : keyMaps[0]) {
        const std::string key = WideToCodePage(CP_THREAD_ACP, name);
        json codes = json::array();
        json links = json::array();
        for (int i = 0; i < kKeyMapCount; ++i) {
            const KeyBinding& b = i == 0 ? first : keyMaps[static_cast<size_t>(i)].at(name);
            codes.push_back(b.code);
            links.push_back({{"grpGuid", WideToCodePage(CP_THREAD_ACP, b.grpGuid)}, {"macGuid", WideToCodePage(CP_THREAD_ACP, b.macGuid)}});
        }
        keys[key] = std::move(codes);
        macros[key] = std::move(links);
    }

    json& advArray = config["mouseadv"] = json::array();
    for (const MouseAdvSetting& a : adv) {
        json entry = {{"cruseldpi", a.cruseldpi}, {"firevalue", a.firevalue}, {"rateusbvalue", a.rateusbvalue}};
        for (int d = 0; d < kDpiSlotCount; ++d) {
            const DpiSlot& s = a.slots[static_cast<size_t>(d)];
            // A gearIndex of 0 is written as 1, so it comes back from the file as 1. WriteAdv
            // applies the same rule, and the two must stay equal.
            entry[kDpiKey + std::to_string(d)] = {s.enabled, s.gearIndex == 0 ? 1 : s.gearIndex, s.colour};
        }
        advArray.push_back(std::move(entry));
    }

    json& ledArray = config["mouseled"] = json::array();
    for (const auto& profile : led) {
        json modes = json::array();
        for (const MouseLedSetting& l : profile) {
            json entry = {{"curselmode", l.curselmode},
                          {"brightnessvalue", l.brightnessvalue},
                          {"frequencyvalue", l.frequencyvalue},
                          {"directionsel", l.directionsel}};
            for (int c = 0; c < kLedColourCount; ++c) {
                const LedColorSlot& s = l.colours[static_cast<size_t>(c)];
                // This two-element list becomes an array, not a key and value, because its first
                // element is a number and not a text.
                entry[kColourKey + std::to_string(c)] = {s.enabled, s.colour};
            }
            modes.push_back(std::move(entry));
        }
        ledArray.push_back(std::move(modes));
    }

    // The spelling "curporfile" is part of the file format: FromJson looks for exactly this key
    // and ends its reading without it.
    config["mousemain"] = {{"ver", ver}, {"curporfile", curporfile}};
    return json{{"mouseconfig", std::move(config)}};
}

bool MouseConfig::FromJson(const json& doc)
{
    // ForEachBinding fills only buttons that are already in the maps, so the maps have to be
    // rebuilt before any section is read.
    RebuildKeyMaps();
    bool complete = false;
    try {
        // Stands in for a missing root. Being null, it makes each optional section count as
        // absent, and then Member throws for "mousemain", so the result is false.
        static const json kNone;
        const auto root = doc.is_object() ? doc.find("mouseconfig") : doc.end();
        const json& config = doc.is_object() && root != doc.end() ? *root : kNone;

        // Codes are read leniently: an element of the wrong kind gives 0 and the reading goes on.
        // The index is in range because ForEachBinding limits it to the size of the value. A bare
        // 5 in place of an array counts as one element and sets the code in map 0 to 0.
        ForEachBinding(keyMaps, Section(config, "mousekey"), [](KeyBinding& b, const json& value, size_t i) {
            int32_t code = 0;
            if (!value.is_array() || !TryReadInt(value[i], code))
                code = 0;
            b.code = code;
        });
        // Links are read strictly, unlike the codes: one element without both texts throws and
        // ends the whole reading, so the sections after it are not read either.
        ForEachBinding(keyMaps, Section(config, "mousekeyMacro"), [](KeyBinding& b, const json& value, size_t i) {
            const json& link = Element(value, i, "mousekeyMacro");
            b.grpGuid = ReadGuid(link, "grpGuid");
            b.macGuid = ReadGuid(link, "macGuid");
        });

        if (const json* advArray = Section(config, "mouseadv")) {
            // Fewer entries than kProfileCount are no error here; the remaining profiles keep
            // their values. An entry that is present must be complete.
            const size_t count = std::min<size_t>(ElementCount(*advArray), kProfileCount);
            for (size_t p = 0; p < count; ++p) {
                const json& entry = Element(*advArray, p, "mouseadv");
                MouseAdvSetting& a = adv[p];
                a.cruseldpi = ReadScalar(entry, "cruseldpi");
                a.firevalue = ReadScalar(entry, "firevalue");
                a.rateusbvalue = ReadScalar(entry, "rateusbvalue");
                // Emptied before refilling, since push_back would otherwise add to the old slots.
                // If a slot throws halfway, the list stays short until the Normalise at the end.
                a.slots.clear();
                for (int d = 0; d < kDpiSlotCount; ++d) {
                    const json& slot = Member(entry, kDpiKey + std::to_string(d));
                    a.slots.push_back(DpiSlot{ReadInt(Element(slot, 0, kDpiKey), kDpiKey),
                                              ReadInt(Element(slot, 1, kDpiKey), kDpiKey),
                                              static_cast<uint32_t>(ReadInt(Element(slot, 2, kDpiKey), kDpiKey))});
                }
            }
        }

        if (const json* ledArray = Section(config, "mouseled")) {
            const size_t count = std::min<size_t>(ElementCount(*ledArray), kProfileCount);
            for (size_t p = 0; p < count; ++p) {
                const json& modes = Element(*ledArray, p, "mouseled");
                // Each profile present must have all kLedModeCount modes. At the first missing one
                // the reading ends, with the modes before it already taken over.
                for (size_t m = 0; m < kLedModeCount; ++m) {
                    const json& entry = Element(modes, m, "mouseled mode");
                    MouseLedSetting& l = led[p][m];
                    l.colours.clear();
                    for (int c = 0; c < kLedColourCount; ++c) {
                        const json& slot = Member(entry, kColourKey + std::to_string(c));
                        l.colours.push_back(
                            LedColorSlot{ReadInt(Element(slot, 0, kColourKey), kColourKey),
                                         static_cast<uint32_t>(ReadInt(Element(slot, 1, kColourKey), kColourKey))});
                    }
                    l.brightnessvalue = ReadScalar(entry, "brightnessvalue");
                    l.curselmode = ReadScalar(entry, "curselmode");
                    l.directionsel = ReadScalar(entry, "directionsel");
                    l.frequencyvalue = ReadScalar(entry, "frequencyvalue");
                }
            }
        }

        // Read last and required: a document that lacks just this object has its other sections
        // taken over, yet the result is false.
        const json& main = Member(config, "mousemain");
        ver = ReadScalar(main, "ver");
        curporfile = ReadScalar(main, "curporfile");
        complete = true;
    } catch (const std::exception& e) {
        Trace(std::string(e.what()) + "\n");
    }
    // Runs after a full and after a broken-off reading alike, because an exception can leave
    // partly filled lists behind. What was read before the exception is not rolled back.
    Normalise();
    return complete;
}

bool MouseConfig::LoadJson(const std::wstring& folder)
{
    const std::wstring path = folder + L"/Config/MouseConfig.json";
    json doc;
    std::string error;
    // False covers both a file that does not exist and one that is refused; the attribute query
    // below tells them apart. A document that parses but makes FromJson stop early also returns
    // false, but its file stays where it is.
    if (!ReadJsonFileGuarded(path, doc, error, false)) {
        Trace(error + "\n");
        // A file that is there but refused is kept aside, so that the next
        // save cannot overwrite the user's settings with defaults.
        if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
            MoveFileAside(path);
        Normalise();
        return false;
    }
    return FromJson(doc);
}

bool MouseConfig::SaveJson(const std::wstring& path) const
{
    // Takes the directly written text, not a dump of ToJson, so a field added to ToJson reaches
    // the file only when ToJsonText writes it too.
    return WriteWholeFile(path, ToJsonText());
}
