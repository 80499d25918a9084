#pragma once
// The colour picker of a DPI stage or a lighting colour: a palette, eight
// fixed swatches, eight swatches of the user's own that PopColor.ini keeps
// from one run to the next, and the colour as hexadecimal text and as red,
// green and blue. "popok" sends the colour to the parent window
// (WM_popcolor_ok) and keeps the user's swatches; "popcancel" only closes.
#include "shell/LiveWindows.h"
#include "ui/UIlib.h"

#include <cstdint>
#include <string>
#include <vector>

class CPopColorWnd : public WindowImplBase, public LiveWindows<CPopColorWnd> {
public:
    static constexpr int kSwatchCount = 8;

    // `colour` is the colour of the button that opened the picker; `iniPath`
    // the swatch file.
    CPopColorWnd(uint32_t colour, std::wstring iniPath);

    // res\MouseSkev\MouseA\Config\PopColor.ini under the program folder.
    static std::wstring DefaultIniPath();

    LPCTSTR WindowClassName() const override { return L"PopColorWnd"; }
    CDuiString LayoutFile() override { return L"popcolor.xml"; }
    void OnCreated() override;
    void Notify(TNotifyUI& msg) override;
    // Escape cancels, as "popcancel" does.
    bool OnEscapeKey() override;

    // The four edit fields show colour c (without alpha).
    void ShowColorValues(uint32_t c);
    CColorPaletteUI* Pallet();

    std::vector<uint32_t> m_defaultColours;
    std::vector<uint32_t> m_customColours;
    int m_selCustom = -1;
    int m_selDefault = -1;
    uint32_t m_paletteColour = 0;
    uint32_t m_colour = 0;
    int m_result = 1;

private:
    using Handler = void (CPopColorWnd::*)(TNotifyUI& msg);
    struct Rule {
        const wchar_t* type;
        const wchar_t* otherType;
        Handler handle;
    };
    static const Rule kRules[];

    void OnClickNotify(TNotifyUI& msg);
    void OnPaletteChanged(TNotifyUI& msg);
    void OnFieldCommit(TNotifyUI& msg);
    void Confirm();
    void ChooseSwatch(bool custom, int n);
    // The colour typed into the fields (without alpha).
    uint32_t TypedColour(const CDuiString& field);
    // The colour becomes the picker's: palette, and the selected custom swatch.
    void TakeColour(uint32_t argb);
    std::wstring FieldText(const wchar_t* name);

    std::wstring m_iniPath;
};

// The colour a "colorHex" text names (upper or lower case, at most six
// digits; empty is black), or -1 for any other text.
int64_t ParseHexColour(const std::wstring& text);
// One of red, green or blue as typed: a value outside 0..255 counts as 255.
uint32_t ColourChannel(const std::wstring& text);
