// The text of MouseConfig.json, written straight from the record: the same
// text as the document of ToJson dumped with an indent of 4 (keys in byte
// order), without building the document first.
#include "mouse/MouseConfig.h"

#include "base/StringHelpers.h"

#include <nlohmann/json.hpp>
#include <windows.h>

#include <charconv>
#include <vector>

namespace {

// Objects and arrays written one value per line, as the JSON library's dump
// with an indent of 4 writes them. Line ends are CR LF.
class PrettyWriter {
public:
    explicit PrettyWriter(size_t expectedSize) { m_out.reserve(expectedSize); }

    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }

    void Key(std::string_view key)
    {
        NextValue();
        WriteString(key);
        m_out += ": ";
        m_keyWritten = true;
    }
    void Key(std::string_view prefix, int index)
    {
        NextValue();
        m_out += '"';
        m_out += prefix;
        Digits(index);
        m_out += "\": ";
        m_keyWritten = true;
    }

    template <class Number>
    void Value(Number number)
    {
        NextValue();
        Digits(number);
    }
    void Text(std::string_view text)
    {
        NextValue();
        WriteString(text);
    }

    std::string Finish()
    {
        m_out += "\r\n";
        return std::move(m_out);
    }

private:
    void NextValue()
    {
        if (m_keyWritten) {   // the value of the key just written
            m_keyWritten = false;
            return;
        }
        if (m_first.empty())
            return;
        if (!m_first.back())
            m_out += ',';
        m_first.back() = false;
        NewLine(m_first.size());
    }
    void Open(char bracket)
    {
        NextValue();
        m_out += bracket;
        m_first.push_back(true);
    }
    void Close(char bracket)
    {
        const bool empty = m_first.back();
        m_first.pop_back();
        if (!empty)
            NewLine(m_first.size());
        m_out += bracket;
    }
    void NewLine(size_t depth)
    {
        m_out += "\r\n";
        m_out.append(depth * 4, ' ');
    }
    template <class Number>
    void Digits(Number number)
    {
        char digits[16];
        const auto result = std::to_chars(digits, digits + sizeof digits, number);
        m_out.append(digits, result.ptr);
    }
    // Plain ASCII goes as it is; anything that needs escaping or is no ASCII
    // takes the library's own escaping (a byte of another code page becomes
    // the replacement character, as in the document's dump).
    void WriteString(std::string_view text)
    {
        for (const char c : text) {
            if (c < 0x20 || c == '"' || c == '\\' || static_cast<unsigned char>(c) >= 0x80) {
                m_out += nlohmann::json(std::string(text)).dump(-1, ' ', false,
                                                                nlohmann::json::error_handler_t::replace);
                return;
            }
        }
        m_out += '"';
        m_out += text;
        m_out += '"';
    }

    std::string m_out;
    std::vector<bool> m_first;   // per open object or array: no value written yet
    bool m_keyWritten = false;
};

std::string Narrow(const std::wstring& text)
{
    for (const wchar_t c : text) {
        if (c >= 0x80)
            return WideToCodePage(CP_THREAD_ACP, text);
    }
    return std::string(text.begin(), text.end());
}

void WriteAdv(PrettyWriter& w, const MouseAdvSetting& a)
{
    w.BeginObject();
    w.Key("cruseldpi");
    w.Value(a.cruseldpi);
    for (int d = 0; d < kDpiSlotCount; ++d) {
        const DpiSlot& s = a.slots[static_cast<size_t>(d)];
        w.Key("ctrl_MouseAdv_Dpi", d);
        w.BeginArray();
        w.Value(s.enabled);
        w.Value(s.gearIndex == 0 ? 1 : s.gearIndex);
        w.Value(s.colour);
        w.EndArray();
    }
    w.Key("firevalue");
    w.Value(a.firevalue);
    w.Key("rateusbvalue");
    w.Value(a.rateusbvalue);
    w.EndObject();
}

void WriteLed(PrettyWriter& w, const MouseLedSetting& l)
{
    w.BeginObject();
    w.Key("brightnessvalue");
    w.Value(l.brightnessvalue);
    for (int c = 0; c < kLedColourCount; ++c) {
        const LedColorSlot& s = l.colours[static_cast<size_t>(c)];
        w.Key("ctrl_MouseLed_Col", c);
        w.BeginArray();
        w.Value(s.enabled);
        w.Value(s.colour);
        w.EndArray();
    }
    w.Key("curselmode");
    w.Value(l.curselmode);
    w.Key("directionsel");
    w.Value(l.directionsel);
    w.Key("frequencyvalue");
    w.Value(l.frequencyvalue);
    w.EndObject();
}

} // namespace

std::string MouseConfig::ToJsonText() const
{
    if (!HasFullShape()) {
        MouseConfig shaped(*this);
        shaped.Normalise();
        return shaped.ToJsonText();
    }
    PrettyWriter w(64 * 1024);
    w.BeginObject();
    w.Key("mouseconfig");
    w.BeginObject();

    w.Key("mouseadv");
    w.BeginArray();
    for (const MouseAdvSetting& a : adv)
        WriteAdv(w, a);
    w.EndArray();

    // The button names are in byte order in the key map (ASCII names).
    w.Key("mousekey");
    w.BeginObject();
    for (const auto& [name, first] : keyMaps[0]) {
        w.Key(Narrow(name));
        w.BeginArray();
        for (const KeyBindingMap& map : keyMaps)
            w.Value(map.at(name).code);
        w.EndArray();
    }
    w.EndObject();

    w.Key("mousekeyMacro");
    w.BeginObject();
    for (const auto& [name, first] : keyMaps[0]) {
        w.Key(Narrow(name));
        w.BeginArray();
        for (const KeyBindingMap& map : keyMaps) {
            const KeyBinding& b = map.at(name);
            w.BeginObject();
            w.Key("grpGuid");
            w.Text(Narrow(b.grpGuid));
            w.Key("macGuid");
            w.Text(Narrow(b.macGuid));
            w.EndObject();
        }
        w.EndArray();
    }
    w.EndObject();

    w.Key("mouseled");
    w.BeginArray();
    for (const auto& profile : led) {
        w.BeginArray();
        for (const MouseLedSetting& l : profile)
            WriteLed(w, l);
        w.EndArray();
    }
    w.EndArray();

    w.Key("mousemain");
    w.BeginObject();
    w.Key("curporfile");
    w.Value(curporfile);
    w.Key("ver");
    w.Value(ver);
    w.EndObject();

    w.EndObject();
    w.EndObject();
    return w.Finish();
}
