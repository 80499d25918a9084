// The colour picker of the DPI stages and lighting colours: its fields, its
// swatches kept in PopColor.ini, and the colour's road to the device.
#include "PageWindowFixture.h"

#include "base/IniFile.h"
#include "device/DeviceCommands.h"
#include "mouse/page/PopColorWnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

// Binary mode keeps line ends as they are on disk, so two results compare byte for byte. A file
// that can't be opened gives an empty string, the same as an empty file.
std::string FileBytes(const std::wstring& path)
{
    std::ifstream in(std::filesystem::path(path), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A control that isn't found gives "<missing>", so a comparison fails with a readable value
// instead of reading through a null pointer.
std::wstring Text(UITestDriver& ui, const wchar_t* name)
{
    CControlUI* c = ui.Find(name);
    return c ? std::wstring(c->GetText().GetData()) : L"<missing>";
}

} // namespace

// The picker is modal, so a test can't drive it after the click that opens it. Each test hands its
// steps to Pick, which runs them while the picker is open, and checks the page, the ini file and
// the device once Pick has returned.
class ColourPickerTest : public PageWindowTest {
protected:
    std::wstring IniPath() const { return DeviceFolder() + L"\\Config\\PopColor.ini"; }
    // Opens the picker from `button` (on the page of `tab`) and runs `drive`
    // in it while it is open.
    void Pick(const wchar_t* tab, const wchar_t* button, const std::function<void(CPopColorWnd&, UITestDriver&)>& drive)
    {
        // Restarted on each call because a test may call Pick in a loop, and the check at the end
        // expects exactly one picker per call.
        opened = 0;
        // The hook must be in place before the button gets the focus, since the picker opens and
        // closes within that call. The lambda returns a value, so it can't use ASSERT; it uses
        // EXPECT and then guards the pointer itself.
        SetModalBoxHook([&](const ModalBoxRequest& request) {
            CPopColorWnd* picker = CPopColorWnd::FromHandle(request.window);
            EXPECT_NE(picker, nullptr);
            if (picker) {
                ++opened;
                UITestDriver driver(picker->m_pm);
                drive(*picker, driver);
            }
            return 0;
        });
        ASSERT_TRUE(ui->Click(tab));
        // Drops what was asked up to here, so that a later TakeAsks in the test sees only what the
        // picker led to.
        TakeAsks();
        ASSERT_TRUE(ui->Focus(button));
        SetModalBoxHook(nullptr);
        EXPECT_EQ(opened, 1);
        EXPECT_EQ(FindWindowW(L"PopColorWnd", nullptr), nullptr) << "the picker is gone";
    }
    int opened = 0;
};

TEST(ColourPickerFields, HexAndChannelTexts)
{
    // The result is 64 bits wide so that -1, for a text that isn't a colour, can't be mistaken for
    // one. Empty text counts as 0, but a space or a seventh digit makes the text invalid.
    const struct { const wchar_t* text; int64_t colour; } hex[] = {
        {L"ff8000", 0xFF8000}, {L"FF8000", 0xFF8000}, {L"", 0}, {L"7", 7},
        {L"12G456", -1}, {L"1234567", -1}, {L" ff", -1},
    };
    for (const auto& c : hex)
        EXPECT_EQ(ParseHexColour(c.text), c.colour) << std::wstring(c.text).size();
    // Channels never fail: 300 is capped at 255, "-5" ends at 255 and not at 0, and "12x" keeps
    // its leading digits.
    const struct { const wchar_t* text; uint32_t value; } channels[] = {
        {L"0", 0}, {L"128", 128}, {L"255", 255}, {L"300", 255}, {L"-5", 255}, {L"", 0}, {L"12x", 12},
    };
    for (const auto& c : channels)
        EXPECT_EQ(ColourChannel(c.text), c.value) << c.value;
}

TEST_F(ColourPickerTest, TheFieldsShowAndSetTheColour)
{
    OpenPage();
    Pick(L"opt_MouseTab_Adv", L"btn_MouseAdv_Color0", [](CPopColorWnd& picker, UITestDriver& d) {
        EXPECT_EQ(picker.m_colour, picker.m_paletteColour);
        ASSERT_TRUE(d.Click(L"cust_color2"));
        // The array is changed behind the selected swatch, so the second click is needed to load
        // the new value from it.
        picker.m_customColours[2] = 0xFF102030;   // as if redefined before
        ASSERT_TRUE(d.Click(L"cust_color2"));
        // The rows build on each other and can't be reordered. From FF8000, green 300 becomes 255
        // and gives FFFF00, blue "-5" gives FFFFFF, and red 16 is hex 10 and gives 10FFFF.
        const struct {
            const wchar_t* field;
            const wchar_t* typed;
            const wchar_t* hex;
            const wchar_t* r;
            const wchar_t* g;
            const wchar_t* b;
        } cases[] = {
            {L"colorHex", L"ff8000", L"FF8000", L"255", L"128", L"0"},
            {L"colorG", L"300", L"FFFF00", L"255", L"255", L"0"},
            {L"colorB", L"-5", L"FFFFFF", L"255", L"255", L"255"},
            {L"colorR", L"16", L"10FFFF", L"16", L"255", L"255"},
            {L"colorHex", L"12G456", L"10FFFF", L"16", L"255", L"255"},   // the selected swatch again
            {L"colorHex", L"", L"000000", L"0", L"0", L"0"},
        };
        for (const auto& c : cases) {
            ASSERT_TRUE(d.CommitText(c.field, c.typed));
            EXPECT_EQ(Text(d, L"colorHex"), c.hex) << c.typed;
            EXPECT_EQ(Text(d, L"colorR"), c.r) << c.typed;
            EXPECT_EQ(Text(d, L"colorG"), c.g) << c.typed;
            EXPECT_EQ(Text(d, L"colorB"), c.b) << c.typed;
            // The field shows six digits without alpha, so the opaque byte is added: "10FFFF"
            // becomes 0xFF10FFFF.
            const uint32_t argb = 0xFF000000u | std::stoul(Text(d, L"colorHex"), nullptr, 16);
            EXPECT_EQ(picker.m_colour, argb) << c.typed;
            // The palette is compared by red, green and blue only; its top byte is left out.
            EXPECT_EQ(picker.Pallet()->GetSelectColor() & 0xFFFFFF, argb & 0xFFFFFF) << c.typed;
            EXPECT_EQ(picker.m_customColours[2], argb) << "the selected swatch follows";
        }
        ASSERT_TRUE(d.Click(L"popcancel"));
    });
}

TEST_F(ColourPickerTest, AChosenColourIsKeptAndReachesTheDevice)
{
    OpenPage();
    ASSERT_TRUE(ui->Click(L"opt_MouseTab_Light"));
    // The lighting row below reads its colour from mode 6, so that mode has to be the selected one
    // before its button is used.
    ASSERT_TRUE(ui->SelectItem(L"btn_MouseLed_LedMode", 6));
    ASSERT_TRUE(host->Settle());
    const struct {
        const wchar_t* tab;
        const wchar_t* button;
        uint32_t colour;
        int group;
        // Both are functions so that they read the page and the device after the picker has
        // closed, not when the table is built.
        std::function<uint32_t()> stored;
        std::function<bool()> onDevice;
    } cases[] = {
        {L"opt_MouseTab_Adv", L"btn_MouseAdv_Color0", 0xFF00FF80u, kGroupDpiColours,
         [&] { return page.m_config.adv[0].slots[0].colour; },
         [&] {   // green, red, blue of stage 0
             const auto wire = mouse.Object(kCmdDpiColours, 0);
             // 0xFF00FF80 has red 00, green FF and blue 80, which makes FF 00 80 on the wire. The
             // size is tested first because the object may be shorter.
             return wire.size() >= 3 && wire[0] == 0xFF && wire[1] == 0x00 && wire[2] == 0x80;
         }},
        {L"opt_MouseTab_Light", L"btn_MouseLed_ColVal3", 0xFF2040C0u, kGroupLighting,
         [&] { return page.m_config.led[0][6].colours[3].colour; },
         [&] {
             const auto sent = Sent();
             return std::any_of(sent.begin(), sent.end(), [](const std::vector<uint8_t>& r) {
                 return r[3] == kCmdLighting;
             });
         }},
    };
    for (const auto& c : cases) {
        // Without this, reports sent for the previous row could satisfy the device check of this
        // one.
        mouse.ClearLog();
        Pick(c.tab, c.button, [&](CPopColorWnd&, UITestDriver& d) {
            // Selects the swatch that the picked colour then redefines, which is why key "2" of
            // the ini file is read afterwards.
            ASSERT_TRUE(d.Click(L"cust_color2"));
            ASSERT_TRUE(d.PickColor(L"Pallet", c.colour));
            ASSERT_TRUE(d.Click(L"popok"));
        });
        // The swatch is stored as a decimal number with its alpha: 0xFF00FF80 is written as
        // 4278255488.
        EXPECT_EQ(IniFile(IniPath()).Text(L"SelfDefine", L"2"), std::to_wstring(c.colour));
        EXPECT_EQ(c.stored(), c.colour);
        EXPECT_EQ(ui->Find(c.button)->GetBkColor(), c.colour);
        EXPECT_EQ(TakeAsks(), std::vector<int>{c.group});
        // Starts the apply for the group just asked for. Settle has to come before the device is
        // looked at.
        PostMessageW(host->GetHWND(), WM_ApplySettings, static_cast<WPARAM>(c.group), 0);
        ASSERT_TRUE(host->Settle());
        EXPECT_TRUE(c.onDevice());
    }
}

TEST_F(ColourPickerTest, CancelKeepsTheSwatchesAndTheColour)
{
    OpenPage();
    // Taken after the page has opened, so that only changes made from the picker count. Comparing
    // whole bytes also catches a rewrite that leaves the values equal.
    const std::string before = FileBytes(IniPath());
    const uint32_t colour = page.m_config.adv[0].slots[0].colour;
    Pick(L"opt_MouseTab_Adv", L"btn_MouseAdv_Color0", [](CPopColorWnd&, UITestDriver& d) {
        ASSERT_TRUE(d.Click(L"cust_color1"));
        ASSERT_TRUE(d.PickColor(L"Pallet", 0xFF123456));
        ASSERT_TRUE(d.Click(L"popcancel"));
    });
    EXPECT_EQ(FileBytes(IniPath()), before);
    EXPECT_EQ(page.m_config.adv[0].slots[0].colour, colour);
    EXPECT_TRUE(TakeAsks().empty());
}

TEST_F(ColourPickerTest, WithoutOwnSwatchesAllEightAreWrittenAsZero)
{
    // A null key name deletes the whole section. It has to happen before the page and the picker
    // read the file.
    WritePrivateProfileStringW(L"SelfDefine", nullptr, nullptr, IniPath().c_str());
    OpenPage();
    Pick(L"opt_MouseTab_Adv", L"btn_MouseAdv_Color0", [](CPopColorWnd& picker, UITestDriver& d) {
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(picker.m_customColours[i], 0u);
            EXPECT_EQ(d.Find((L"cust_color" + std::to_wstring(i)).c_str())->GetBkColor(), 0u);
            EXPECT_EQ(d.Find((L"def_color" + std::to_wstring(i)).c_str())->GetBkColor(), picker.m_defaultColours[i]);
        }
        // This is 0xFFFF8000, opaque FF8000, which is why the hex field shows FF8000 after the
        // click.
        EXPECT_EQ(picker.m_defaultColours[1], 4294934528u);
        ASSERT_TRUE(d.Click(L"def_color1"));
        EXPECT_EQ(Text(d, L"colorHex"), L"FF8000");
        ASSERT_TRUE(d.Click(L"popok"));
    });
    const IniFile ini(IniPath());
    // Only a default swatch was clicked, yet OK writes every custom swatch, the untouched ones as
    // "0" and not as absent keys.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(ini.Text(L"SelfDefine", std::to_wstring(i)), L"0") << i;
    EXPECT_EQ(page.m_config.adv[0].slots[0].colour, 4294934528u);
}
