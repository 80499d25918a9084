// MouseConfig.json: writing, reading back, and the tolerant reading of odd
// or damaged documents.
#include "support/TempFolder.h"
#include "base/JsonGuard.h"
#include "mouse/MouseConfig.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <windows.h>

using nlohmann::json;

namespace {

// A record with every part filled and no two values alike.
MouseConfig FilledRecord()
{
    MouseConfig c;
    // A new record has empty key maps, so the shape has to be made first; the loop over them below
    // would otherwise fill nothing.
    c.Normalise();
    int v = 1;
    for (int i = 0; i < kKeyMapCount; ++i) {
        for (auto& [name, b] : c.keyMaps[static_cast<size_t>(i)])
            b.code = v++;
    }
    c.keyMaps[1][L"btn_MouseKey_Click4"] = {0, 130, L"M:x", L"8A0C-MAC", L"11F2-GRP"};
    for (int p = 0; p < kProfileCount; ++p) {
        c.adv[p].cruseldpi = p + 1;
        c.adv[p].firevalue = 20 + p;
        c.adv[p].rateusbvalue = 3 - p;
        // Gears run from 1 to 8, 11 to 18 and 21 to 28. None is 0, which a save would turn into 1
        // and so break the comparison with what is read back.
        for (int d = 0; d < kDpiSlotCount; ++d)
            c.adv[p].slots[static_cast<size_t>(d)] = {d % 2, 10 * p + d + 1, 0xFF000000u + static_cast<uint32_t>(v++)};
        for (int m = 0; m < kLedModeCount; ++m) {
            MouseLedSetting& l = c.led[p][m];
            // The colours are emptied with the rest so that the loop below sets the list instead
            // of adding to it. The other values stay inside the ranges applied on reading, or the
            // round trip would change them.
            l = {m == 0 ? 5 + p : m, 1 + m % 5, 2 + m % 4, m % 4, {}};
            for (int k = 0; k < kLedColourCount; ++k)
                l.colours.push_back({(k + m) % 2, 0xFF000000u + static_cast<uint32_t>(v++)});
        }
    }
    c.curporfile = 2;
    c.ver = 7;
    return c;
}

// Compares what a save has to bring back. The bindings' text and default code are left out, so a
// test that depends on them has to check them itself.
void ExpectSameUserPart(const MouseConfig& a, const MouseConfig& b)
{
    // A failed ASSERT here only leaves this helper, but that is enough to keep b.keyMaps[i] from
    // being indexed past its end.
    ASSERT_EQ(a.keyMaps.size(), b.keyMaps.size());
    for (size_t i = 0; i < a.keyMaps.size(); ++i) {
        for (const auto& [name, binding] : a.keyMaps[i]) {
            SCOPED_TRACE(name);
            EXPECT_EQ(b.keyMaps[i].at(name).code, binding.code);
            EXPECT_EQ(b.keyMaps[i].at(name).macGuid, binding.macGuid);
            EXPECT_EQ(b.keyMaps[i].at(name).grpGuid, binding.grpGuid);
        }
    }
    for (int p = 0; p < kProfileCount; ++p) {
        EXPECT_EQ(a.adv[p], b.adv[p]);
        for (int m = 0; m < kLedModeCount; ++m)
            EXPECT_EQ(a.led[p][m], b.led[p][m]);
    }
    EXPECT_EQ(a.curporfile, b.curporfile);
    EXPECT_EQ(a.ver, b.ver);
}

json& Config(json& doc)
{
    // Returns a reference into the document, so tests can edit it in place; [] adds a missing
    // member instead of failing.
    return doc["mouseconfig"];
}

} // namespace

TEST(MouseConfigJson, SaveThenLoadGivesTheSameConfiguration)
{
    TempFolder folder{"Config"};
    MouseConfig saved = FilledRecord();
    saved.adv[1].slots[3].gearIndex = 0;
    ASSERT_TRUE(saved.SaveJson(folder.Path("Config/MouseConfig.json")));

    MouseConfig loaded;
    // No model description is read into this record, yet gears up to 28 have to come back: without
    // a gear table there is no upper limit to apply.
    ASSERT_TRUE(loaded.LoadJson(folder.Folder()));
    saved.adv[1].slots[3].gearIndex = 1;   // gear 0 is written as 1
    ExpectSameUserPart(saved, loaded);
    EXPECT_FALSE(std::filesystem::exists(folder.Path("Config/MouseConfig.json.tmp")));
}

TEST(MouseConfigJson, DocumentLayout)
{
    MouseConfig c = FilledRecord();
    c.adv[0].slots[0].colour = 0xFFFF0000u;
    const json doc = c.ToJson();
    const json& config = doc.at("mouseconfig");
    // colours with the top bit set stay unsigned
    EXPECT_TRUE(config["mouseadv"][0]["ctrl_MouseAdv_Dpi0"][2].is_number_unsigned());
    // 0xFFFF0000 is 4294901760; written as a signed 32-bit number it would be -65536.
    EXPECT_EQ(config["mouseadv"][0]["ctrl_MouseAdv_Dpi0"][2].get<uint64_t>(), 4294901760u);
    EXPECT_EQ(config["mouseled"].size(), 3u);
    EXPECT_EQ(config["mouseled"][2].size(), 14u);
    // Element 1 belongs to key map 1, where FilledRecord() puts the guids. The inner parentheses
    // keep the macro from splitting the braces at their commas.
    EXPECT_EQ(config["mousekeyMacro"]["btn_MouseKey_Click4"][1],
              (json{{"grpGuid", "11F2-GRP"}, {"macGuid", "8A0C-MAC"}}));
    EXPECT_EQ(config["mousemain"], (json{{"curporfile", 2}, {"ver", 7}}));

    // keys in byte order, indent of four, Windows line ends
    TempFolder folder{"Config"};
    ASSERT_TRUE(c.SaveJson(folder.Path("Config/MouseConfig.json")));
    const std::string text = folder.Read("Config/MouseConfig.json");
    EXPECT_EQ(text.rfind("{\r\n    \"mouseconfig\": {\r\n        \"mouseadv\": [\r\n", 0), 0u);
    // Names sort as text, which puts Click10 between Click1 and Click2. The closing quote in the
    // search keeps Click1 from being found inside Click10.
    const size_t click1 = text.find("\"btn_MouseKey_Click1\"");
    const size_t click10 = text.find("\"btn_MouseKey_Click10\"");
    const size_t click2 = text.find("\"btn_MouseKey_Click2\"");
    EXPECT_LT(click1, click10);
    EXPECT_LT(click10, click2);
    EXPECT_LT(text.find("\"cruseldpi\""), text.find("\"ctrl_MouseAdv_Dpi0\""));
}

// The saved text is written straight from the record; it must be the
// document's own dump, byte for byte, whatever the texts hold.
TEST(MouseConfigJson, SavedTextIsTheDocumentDumped)
{
    MouseConfig filled = FilledRecord();
    // Quote, backslash, tab and a control character take different escapes in JSON; the direct
    // writer has to choose the same ones as dump().
    filled.keyMaps[2][L"btn_MouseKey_Click7"].grpGuid = L"quote\" back\\ tab\t bell\x07";
    filled.keyMaps[3][L"btn_MouseKey_Click9"].macGuid = L"caf\u00e9";
    filled.adv[1].slots[3].colour = 0xFFFFFFFFu;
    filled.adv[2].firevalue = -5;   // as the record holds it, not yet brought into range
    // The one 32-bit value whose sign cannot be turned round without overflow, which number output
    // written by hand can trip over.
    filled.ver = INT32_MIN;
    MouseConfig shapeless;          // never loaded: written in full shape
    for (const MouseConfig* c : {&filled, &shapeless}) {
        std::string expected;
        for (char ch : c->ToJson().dump(4, ' ', false, json::error_handler_t::replace)) {
            // dump() escapes line breaks inside texts, so a bare line feed is a line end of the
            // layout and can be given its carriage return here.
            if (ch == '\n')
                expected += '\r';
            expected += ch;
        }
        // dump() ends without a line break; the saved text has one.
        expected += "\r\n";
        EXPECT_EQ(c->ToJsonText(), expected);
    }
}

TEST(MouseConfigJson, NonAsciiTextDoesNotStopTheSave)
{
    TempFolder folder{"Config"};
    MouseConfig c = FilledRecord();
    // A strict dump() throws on bytes that are not valid UTF-8. Only the success of save and load
    // is checked here, not the text that comes back.
    c.keyMaps[0][L"btn_MouseKey_Click2"].macGuid = L"caf\u00e9";
    EXPECT_TRUE(c.SaveJson(folder.Path("Config/MouseConfig.json")));
    MouseConfig loaded;
    EXPECT_TRUE(loaded.LoadJson(folder.Folder()));
}

TEST(MouseConfigJson, RecordNeverLoadedIsWrittenInFullShape)
{
    MouseConfig c;
    const json doc = c.ToJson();
    EXPECT_EQ(doc["mouseconfig"]["mousekey"].size(), 20u);
    EXPECT_EQ(doc["mouseconfig"]["mouseadv"][2].size(), 11u);
    EXPECT_TRUE(c.keyMaps.empty());   // the record itself is not touched
}

TEST(MouseConfigJson, EmptyDocumentResetsKeyMapsToDefaultsAndKeepsTheRest)
{
    MouseConfig c = FilledRecord();
    c.K_DEF[0] = 1;
    const MouseAdvSetting adv = c.adv[1];
    const MouseLedSetting led = c.led[2][3];
    // Without mouseconfig the call reports failure, but the key maps are reset all the same:
    // Click0 takes its code from K_DEF[0], and Click5, whose default is 0, gets 0.
    EXPECT_FALSE(c.FromJson(json::object()));
    for (const auto& map : c.keyMaps) {
        EXPECT_EQ(map.at(L"btn_MouseKey_Click0").code, 1);
        EXPECT_EQ(map.at(L"btn_MouseKey_Click5").code, 0);
        EXPECT_EQ(map.at(L"btn_MouseKey_Click5").text, L"InitNull");
    }
    EXPECT_EQ(c.adv[1], adv);
    EXPECT_EQ(c.led[2][3], led);
}

TEST(MouseConfigJson, MissingKeySectionKeepsTheModelDefaults)
{
    MouseConfig c = FilledRecord();
    for (int n = 0; n < kMouseButtonCount; ++n)
        c.K_DEF[n] = n + 1;
    json doc = c.ToJson();
    Config(doc).erase("mousekey");
    Config(doc)["mousekeyMacro"] = json::object();
    // A missing mousekey section is no failure, unlike a missing mousemain section, and the
    // buttons fall back to the n + 1 set in K_DEF.
    ASSERT_TRUE(c.FromJson(doc));
    for (const auto& map : c.keyMaps) {
        EXPECT_EQ(map.at(L"btn_MouseKey_Click0").code, 1);   // the left button still clicks
        EXPECT_EQ(map.at(L"btn_MouseKey_Click19").code, 20);
    }
}

TEST(MouseConfigJson, KeyCodesAreReadElementByElement)
{
    MouseConfig c;
    c.K_DEF[3] = 4;
    json doc = MouseConfig().ToJson();
    // Element i is the code for key map i. Numbers, true and fractions are converted, surplus
    // elements and unknown buttons are ignored, and an entry that is no array leaves the defaults.
    Config(doc)["mousekey"] = {{"btn_MouseKey_Click3", {5, "x", 7}},
                               {"btn_MouseKey_Click6", {1, 2, 3, 4, 5, 6}},
                               {"btn_MouseKey_Click7", 9},
                               {"btn_MouseKey_Click8", {{"a", 1}}},
                               {"btn_MouseKey_Click9", {true, 2.9, -1, 4294967295u}},
                               {"NoSuchButton", {1, 1, 1, 1}}};
    ASSERT_TRUE(c.FromJson(doc));
    auto code = [&](int map, const wchar_t* name) { return c.keyMaps[static_cast<size_t>(map)].at(name).code; };
    EXPECT_EQ(code(0, L"btn_MouseKey_Click3"), 5);
    // The text x counts as 0 and not as missing; only an element that is absent leaves the
    // default, as the fourth one does below.
    EXPECT_EQ(code(1, L"btn_MouseKey_Click3"), 0);
    EXPECT_EQ(code(2, L"btn_MouseKey_Click3"), 7);
    EXPECT_EQ(code(3, L"btn_MouseKey_Click3"), 4);   // not given: the default
    EXPECT_EQ(code(3, L"btn_MouseKey_Click6"), 4);
    EXPECT_EQ(code(0, L"btn_MouseKey_Click7"), 0);   // a single number is no array
    EXPECT_EQ(code(0, L"btn_MouseKey_Click8"), 0);
    EXPECT_EQ(code(0, L"btn_MouseKey_Click9"), 1);
    EXPECT_EQ(code(1, L"btn_MouseKey_Click9"), 2);
    EXPECT_EQ(code(2, L"btn_MouseKey_Click9"), -1);
    // 4294967295 does not fit in 32 signed bits and comes out as -1.
    EXPECT_EQ(code(3, L"btn_MouseKey_Click9"), -1);
    EXPECT_EQ(c.keyMaps[0].size(), 20u);
}

TEST(MouseConfigJson, ScalarsTakeTheLastElementAndIndicesAreClamped)
{
    const struct {
        json value;
        int expected;
    } profiles[] = {{5, 0}, {-1, 0}, {json::array({1, 2}), 2}, {2.7, 2}, {true, 1}};
    for (const auto& tc : profiles) {
        SCOPED_TRACE(tc.value.dump());
        MouseConfig c;
        json doc = MouseConfig().ToJson();
        Config(doc)["mousemain"]["curporfile"] = tc.value;
        ASSERT_TRUE(c.FromJson(doc));
        // An index out of range goes back to 0 and not to the nearest end: 5 gives profile 0, not
        // 2. Of an array the last element counts, so [1, 2] gives 2.
        EXPECT_EQ(c.curporfile, tc.expected);
    }

    MouseConfig c;
    json doc = FilledRecord().ToJson();
    Config(doc)["mouseadv"][0]["cruseldpi"] = 99;
    Config(doc)["mouseadv"][1]["rateusbvalue"] = 9;
    Config(doc)["mouseadv"][2]["cruseldpi"] = json::array({3, 7});
    Config(doc)["mouseled"][0][0]["curselmode"] = 20;
    Config(doc)["mouseled"][1][4]["directionsel"] = -1;
    Config(doc)["mouseled"][2][0]["curselmode"] = 13;
    ASSERT_TRUE(c.FromJson(doc));
    EXPECT_EQ(c.adv[0].cruseldpi, 0);
    EXPECT_EQ(c.adv[1].rateusbvalue, 0);
    EXPECT_EQ(c.adv[2].cruseldpi, 7);
    EXPECT_EQ(c.led[0][0].curselmode, 0);
    EXPECT_EQ(c.led[1][4].directionsel, 0);
    EXPECT_EQ(c.led[2][0].curselmode, 13);
}

// Values a hand-edited or damaged file gives are brought into the ranges the
// device takes when the file is read.
TEST(MouseConfigJson, ValuesTheDeviceReceivesAreBroughtIntoTheirRanges)
{
    struct Case {
        const char* name;
        void (*edit)(json&);
        int (*read)(const MouseConfig&);
        int expected;
    };
    // Unlike indices, amounts go to the nearest end: a fire value of 100000 gives the maximum.
    // 4294967295.0 ends at the minimum, though, just as the same number among the key codes reads
    // as -1. For the switches, 5 and -1 both count as on.
    const Case cases[] = {
        {"negative fire value", [](json& d) { Config(d)["mouseadv"][0]["firevalue"] = -1000; },
         [](const MouseConfig& c) { return c.adv[0].firevalue; }, kFireValueMin},
        {"huge fire value", [](json& d) { Config(d)["mouseadv"][1]["firevalue"] = 4294967295.0; },
         [](const MouseConfig& c) { return c.adv[1].firevalue; }, kFireValueMin},
        {"long fire value", [](json& d) { Config(d)["mouseadv"][1]["firevalue"] = 100000; },
         [](const MouseConfig& c) { return c.adv[1].firevalue; }, kFireValueMax},
        {"brightness 0", [](json& d) { Config(d)["mouseled"][0][3]["brightnessvalue"] = 0; },
         [](const MouseConfig& c) { return c.led[0][3].brightnessvalue; }, kBrightnessMin},
        {"brightness 99", [](json& d) { Config(d)["mouseled"][0][3]["brightnessvalue"] = 99; },
         [](const MouseConfig& c) { return c.led[0][3].brightnessvalue; }, kBrightnessMax},
        {"negative speed", [](json& d) { Config(d)["mouseled"][2][0]["frequencyvalue"] = -3; },
         [](const MouseConfig& c) { return c.led[2][0].frequencyvalue; }, kSpeedMin},
        {"speed 300", [](json& d) { Config(d)["mouseled"][2][0]["frequencyvalue"] = 300; },
         [](const MouseConfig& c) { return c.led[2][0].frequencyvalue; }, kSpeedMax},
        {"stage switch 5", [](json& d) { Config(d)["mouseadv"][2]["ctrl_MouseAdv_Dpi1"][0] = 5; },
         [](const MouseConfig& c) { return c.adv[2].slots[1].enabled; }, 1},
        {"colour switch -1", [](json& d) { Config(d)["mouseled"][1][6]["ctrl_MouseLed_Col3"][0] = -1; },
         [](const MouseConfig& c) { return c.led[1][6].colours[3].enabled; }, 1},
        {"gear 0", [](json& d) { Config(d)["mouseadv"][0]["ctrl_MouseAdv_Dpi0"][1] = 0; },
         [](const MouseConfig& c) { return c.adv[0].slots[0].gearIndex; }, 1},
        {"negative gear", [](json& d) { Config(d)["mouseadv"][0]["ctrl_MouseAdv_Dpi0"][1] = -4; },
         [](const MouseConfig& c) { return c.adv[0].slots[0].gearIndex; }, 1},
        {"gear above the table", [](json& d) { Config(d)["mouseadv"][1]["ctrl_MouseAdv_Dpi7"][1] = 99; },
         [](const MouseConfig& c) { return c.adv[1].slots[7].gearIndex; }, 5},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        MouseConfig c;
        // Set before the document is read, as it gives the upper limit for the gears: 99 becomes
        // 5.
        c.feature.DPI_GEAR_NUM = 5;   // a model description with five gears
        json doc = FilledRecord().ToJson();
        tc.edit(doc);
        ASSERT_TRUE(c.FromJson(doc));
        EXPECT_EQ(tc.read(c), tc.expected);
    }
}

TEST(MouseConfigJson, ExtraEntriesAreIgnoredAndColoursKeepTheirBits)
{
    MouseConfig c;
    json doc = FilledRecord().ToJson();
    json extra = Config(doc)["mouseadv"][0];
    extra["firevalue"] = 99;
    Config(doc)["mouseadv"].push_back(extra);
    Config(doc)["mouseadv"][0]["ctrl_MouseAdv_Dpi2"] = {1, 5, -65536};
    ASSERT_TRUE(c.FromJson(doc));
    EXPECT_EQ(c.adv[2].firevalue, 22);
    // -65536 has the same 32 bits as 0xFFFF0000, so a colour written as a signed number still
    // reads right.
    EXPECT_EQ(c.adv[0].slots[2].colour, 0xFFFF0000u);
}

// A document that ends early leaves what was read, keeps the rest, and the
// record still has its full shape.
TEST(MouseConfigJson, DamagedSectionsEndTheReadingWithTheShapeKept)
{
    const MouseConfig before = FilledRecord();
    const struct {
        const char* name;
        void (*damage)(json&);
    } cases[] = {
        {"short DPI slot", [](json& d) { Config(d)["mouseadv"][1]["ctrl_MouseAdv_Dpi4"] = {1}; }},
        {"missing DPI key", [](json& d) { Config(d)["mouseadv"][1].erase("ctrl_MouseAdv_Dpi6"); }},
        {"few lighting modes", [](json& d) { auto& m = Config(d)["mouseled"][1]; m.erase(m.begin() + 5, m.end()); }},
        {"text for a number", [](json& d) { Config(d)["mouseled"][0][2]["brightnessvalue"] = "bright"; }},
        {"macro link not an object", [](json& d) { Config(d)["mousekeyMacro"]["btn_MouseKey_Click2"][1] = 3; }},
        {"no main section", [](json& d) { Config(d).erase("mousemain"); }},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        json doc = FilledRecord().ToJson();
        tc.damage(doc);
        MouseConfig c = before;
        // The record otherwise starts with the values the undamaged document holds, so parts read
        // and parts kept look alike; only the profile differs, 1 here against 2 in the document.
        // That it stays 1 shows the reading did not get as far as taking mousemain.
        c.curporfile = 1;
        EXPECT_FALSE(c.FromJson(doc));
        EXPECT_TRUE(c.HasFullShape());
        EXPECT_EQ(c.adv[0], before.adv[0]);
        EXPECT_EQ(c.curporfile, 1);
    }
}

TEST(MouseConfigJson, UnreadableFilesLeaveTheSettingsAndGiveTheShape)
{
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"missing", ""},
        {"not JSON", "mouseconfig = yes"},
        {"nested too deep", std::string(5000, '[') + std::string(5000, ']')},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        TempFolder folder{"Config"};
        // An empty text stands for no file at all, so none is written for that case.
        if (*tc.text.c_str())
            folder.Write("Config/MouseConfig.json", tc.text);
        MouseConfig c;
        // A value of its own, to show that a refused file does not put back defaults.
        c.adv[0].firevalue = 12;
        EXPECT_FALSE(c.LoadJson(folder.Folder()));
        EXPECT_EQ(c.adv[0].firevalue, 12);
        EXPECT_TRUE(c.HasFullShape());

        // A refused file is kept beside the original, and the next save
        // writes a fresh file without touching it.
        const std::wstring path = folder.Path("Config/MouseConfig.json");
        ASSERT_TRUE(c.SaveJson(path));
        if (*tc.text.c_str()) {
            // Compared with == so that a failure does not print ten thousand brackets.
            EXPECT_TRUE(folder.Read("Config/MouseConfig.json.bad") == tc.text);
            // This second save replaces a good file; the .bad copy must still hold the refused
            // text.
            ASSERT_TRUE(c.SaveJson(path));
            EXPECT_TRUE(folder.Read("Config/MouseConfig.json.bad") == tc.text);
        } else {
            EXPECT_EQ(GetFileAttributesW(folder.Path("Config/MouseConfig.json.bad").c_str()), INVALID_FILE_ATTRIBUTES);
        }
    }
}

TEST(MouseConfigJson, TextAfterTheDocumentIsIgnored)
{
    TempFolder folder{"Config"};
    folder.Write("Config/MouseConfig.json", FilledRecord().ToJson().dump(4) + "\n}garbage");
    MouseConfig c;
    ASSERT_TRUE(c.LoadJson(folder.Folder()));
    // ver comes from mousemain, so the sections were taken over although more text follows the
    // document.
    EXPECT_EQ(c.ver, 7);
}

TEST(MouseConfigJson, FailedSaveReportsAndKeepsTheOldFile)
{
    TempFolder folder{"Config"};
    const MouseConfig c = FilledRecord();
    // SaveJson() does not create a missing folder: it returns false.
    EXPECT_FALSE(c.SaveJson(folder.Path("NoSuchFolder/MouseConfig.json")));

    const std::wstring path = folder.Path("Config/MouseConfig.json");
    ASSERT_TRUE(c.SaveJson(path));
    const std::string old = folder.Read("Config/MouseConfig.json");
    // a reader holding the file without sharing keeps it from being replaced
    HANDLE held = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    MouseConfig changed = c;
    // Makes the new text differ from the stored one, so a replaced file would show in the
    // comparison below.
    changed.ver = 8;
    EXPECT_FALSE(changed.SaveJson(path));
    // Closed before the file is read again, as the handle shares nothing and would lock out that
    // read as well.
    CloseHandle(held);
    EXPECT_EQ(folder.Read("Config/MouseConfig.json"), old);
    EXPECT_FALSE(std::filesystem::exists(folder.Path("Config/MouseConfig.json.tmp")));
}
