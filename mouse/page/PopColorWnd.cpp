/*
 * Runs the colour picker: loads the swatches from the ini file, keeps palette, swatches and edit
 * fields in step, and sends the outcome to the parent window. Notify finds the handler in kRules;
 * a swatch click, a palette change and a typed value each end in m_colour, the value Confirm
 * sends. Palette changes and typed values also go through TakeColour into the selected custom
 * swatch. Those edits stay in m_customColours until Confirm writes them to the file, so closing by
 * cancel or Escape drops them.
 */
#include "mouse/page/PopColorWnd.h"

#include "base/IniFile.h"
#include "base/WindowMessages.h"

#include <cwchar>
#include <cwctype>

namespace {

constexpr wchar_t kDefaultPrefix[] = L"def_color";
constexpr wchar_t kCustomPrefix[] = L"cust_color";
constexpr uint32_t kOpaque = 0xFF000000u;
constexpr uint32_t kRgbMask = 0x00FFFFFFu;

// The swatch number of "<prefix><digit>", or -1.
int SwatchNumber(const CDuiString& name, const wchar_t* prefix)
{
    const size_t length = wcslen(prefix);
    const std::wstring text = name.GetData();
    // Exactly one character may follow the prefix: "cust_color3" gives 3, while "cust_color12" is
    // refused for its length.
    if (text.size() != length + 1 || text.compare(0, length, prefix) != 0 || !iswdigit(text.back()))
        return -1;
    const int n = text.back() - L'0';
    // 8 and 9 pass the digit test but lie beyond the eight swatches, so they give -1 as well.
    return n < CPopColorWnd::kSwatchCount ? n : -1;
}

// The file holds colours as decimal numbers with the alpha byte included: opaque red, 0xFFFF0000,
// is 4294901760. That exceeds a signed 32-bit integer, hence the unsigned conversion. Text without
// a leading number gives 0.
uint32_t ReadUnsigned(const IniFile& ini, const wchar_t* section, int key)
{
    const std::wstring text = ini.Text(section, std::to_wstring(key));
    return static_cast<uint32_t>(wcstoul(text.c_str(), nullptr, 10));
}

} // namespace

int64_t ParseHexColour(const std::wstring& text)
{
    // Six digits keep the value within 0xFFFFFF, so a colour can never be confused with the -1 for
    // refused text.
    if (text.size() > 6)
        return -1;
    uint32_t value = 0;
    for (wchar_t c : text) {
        const wchar_t upper = static_cast<wchar_t>(towupper(c));
        int digit = -1;
        if (upper >= L'0' && upper <= L'9')
            digit = upper - L'0';
        else if (upper >= L'A' && upper <= L'F')
            digit = upper - L'A' + 10;
        if (digit < 0)
            return -1;
        // Short text fills the low digits and is not expanded: "FF8" becomes 15 * 256 + 15 * 16 +
        // 8 = 4088, which is 000FF8.
        value = value * 16 + static_cast<uint32_t>(digit);
    }
    return value;
}

uint32_t ColourChannel(const std::wstring& text)
{
    const int value = LeadingInt(text);
    return value < 0 || value > 255 ? 255u : static_cast<uint32_t>(value);
}

// Notify takes the first rule whose type matches. The second type is optional; here it makes the
// return key commit a field just as leaving it does.
const CPopColorWnd::Rule CPopColorWnd::kRules[] = {
    {L"click", nullptr, &CPopColorWnd::OnClickNotify},
    {L"colorchanged", nullptr, &CPopColorWnd::OnPaletteChanged},
    {L"killfocus", L"return", &CPopColorWnd::OnFieldCommit},
};

// Both colours start as the caller's, so confirming without a change sends that colour back.
// Afterwards m_paletteColour is updated by OnPaletteChanged alone, while m_colour follows every
// choice.
CPopColorWnd::CPopColorWnd(uint32_t colour, std::wstring iniPath)
    : m_paletteColour(colour), m_colour(colour), m_iniPath(std::move(iniPath))
{
}

std::wstring CPopColorWnd::DefaultIniPath()
{
    return std::wstring(CPaintManagerUI::GetInstancePath().GetData()) + L"res\\MouseSkev\\MouseA\\Config\\PopColor.ini";
}

CColorPaletteUI* CPopColorWnd::Pallet()
{
    return dynamic_cast<CColorPaletteUI*>(m_pm.FindControl(L"Pallet"));
}

void CPopColorWnd::OnCreated()
{
    const IniFile ini(m_iniPath);
    m_defaultColours.clear();
    m_customColours.clear();
    for (int i = 0; i < kSwatchCount; ++i) {
        // Values are stored even when the layout lacks the swatch control, so a list index is
        // always the swatch number and Confirm writes all eight back.
        m_defaultColours.push_back(ReadUnsigned(ini, L"Default", i));
        m_customColours.push_back(ReadUnsigned(ini, L"SelfDefine", i));
        if (CControlUI* swatch = m_pm.FindControl((kDefaultPrefix + std::to_wstring(i)).c_str()))
            swatch->SetBkColor(m_defaultColours.back());
        if (CControlUI* swatch = m_pm.FindControl((kCustomPrefix + std::to_wstring(i)).c_str()))
            swatch->SetBkColor(m_customColours.back());
    }
    ShowColorValues(m_paletteColour & kRgbMask);
    m_pm.EnableTabNavigation(true);
}

bool CPopColorWnd::OnEscapeKey()
{
    Close();
    return true;
}

// Expects c without alpha, which is why callers mask it: an alpha byte would lengthen the hex text
// and push red above 255. 0x1E90FF shows as 1E90FF, 30, 144 and 255.
void CPopColorWnd::ShowColorValues(uint32_t c)
{
    wchar_t hex[16] = {};
    swprintf(hex, 16, L"%06X", c);
    const struct { const wchar_t* name; std::wstring text; } fields[] = {
        {L"colorHex", hex},
        {L"colorR", std::to_wstring(c / 65536)},
        {L"colorG", std::to_wstring((c / 256) % 256)},
        {L"colorB", std::to_wstring(c % 256)},
    };
    for (const auto& field : fields)
        if (CControlUI* edit = m_pm.FindControl(field.name))
            edit->SetText(field.text.c_str());
}

void CPopColorWnd::Notify(TNotifyUI& msg)
{
    for (const Rule& rule : kRules)
        if (msg.sType == rule.type || (rule.otherType && msg.sType == rule.otherType)) {
            (this->*rule.handle)(msg);
            return;
        }
}

void CPopColorWnd::OnClickNotify(TNotifyUI& msg)
{
    const CDuiString name = msg.pSender ? msg.pSender->GetName() : CDuiString();
    if (name == L"popok") {
        Confirm();
    } else if (name == L"popcancel") {
        Close();
    } else if (const int d = SwatchNumber(name, kDefaultPrefix); d >= 0) {
        ChooseSwatch(false, d);
    } else if (const int c = SwatchNumber(name, kCustomPrefix); c >= 0) {
        ChooseSwatch(true, c);
    }
}

void CPopColorWnd::Confirm()
{
    const IniFile ini(m_iniPath);
    for (int i = 0; i < static_cast<int>(m_customColours.size()); ++i)
        ini.WriteText(L"SelfDefine", std::to_wstring(i), std::to_wstring(m_customColours[static_cast<size_t>(i)]));
    // SendMessageW returns only after the parent has handled the colour, so the picker still
    // exists during that call. The swatches are already written by then.
    if (const HWND parent = GetParent(m_hWnd))
        ::SendMessageW(parent, WM_popcolor_ok, static_cast<WPARAM>(m_result), static_cast<LPARAM>(m_colour));
    Close();
}

void CPopColorWnd::ChooseSwatch(bool custom, int n)
{
    // At most one of the two selections is set. Choosing a fixed swatch clears the custom one, so
    // later palette or field edits no longer overwrite a custom swatch.
    m_selCustom = custom ? n : -1;
    m_selDefault = custom ? -1 : n;
    const std::vector<uint32_t>& swatches = custom ? m_customColours : m_defaultColours;
    if (n >= static_cast<int>(swatches.size()))
        return;
    m_colour = swatches[static_cast<size_t>(n)];
    if (CColorPaletteUI* pallet = Pallet())
        pallet->SetSelectColor(m_colour);
    ShowColorValues(m_colour & kRgbMask);
}

void CPopColorWnd::OnPaletteChanged(TNotifyUI&)
{
    CColorPaletteUI* pallet = Pallet();
    if (!pallet)
        return;
    m_colour = m_paletteColour = pallet->GetSelectColor();
    ShowColorValues(m_colour & kRgbMask);
    TakeColour(m_colour);
}

void CPopColorWnd::OnFieldCommit(TNotifyUI& msg)
{
    const CDuiString name = msg.pSender ? msg.pSender->GetName() : CDuiString();
    // The rules match on the message type alone, so focus leaving some other control arrives here
    // too and must not be read as a colour.
    if (name != L"colorHex" && name != L"colorR" && name != L"colorG" && name != L"colorB")
        return;
    const uint32_t v = TypedColour(name);
    // Rewrites all four fields, so a typed hex value updates red, green and blue, and an
    // out-of-range channel shows the value actually used.
    ShowColorValues(v);
    // Adding works like combining bits here because TypedColour returns at most 0xFFFFFF.
    m_colour = kOpaque + v;
    if (CColorPaletteUI* pallet = Pallet())
        pallet->SetSelectColor(m_colour);
    TakeColour(m_colour);
}

// The hex field is read alone, but a change in any channel field reads all three: 255, 128 and 0
// give 16711680 + 32768 + 0 = 0xFF8000. Unusable hex text falls back to the selected custom
// swatch, then the selected fixed one, then the palette's colour.
uint32_t CPopColorWnd::TypedColour(const CDuiString& field)
{
    if (field == L"colorHex") {
        const int64_t typed = ParseHexColour(FieldText(L"colorHex"));
        if (typed >= 0)
            return static_cast<uint32_t>(typed);
        // Not a colour: the fields show the chosen one again.
        if (m_selCustom >= 0 && m_selCustom < static_cast<int>(m_customColours.size()))
            return m_customColours[static_cast<size_t>(m_selCustom)] & kRgbMask;
        if (m_selDefault >= 0 && m_selDefault < static_cast<int>(m_defaultColours.size()))
            return m_defaultColours[static_cast<size_t>(m_selDefault)] & kRgbMask;
        return m_paletteColour & kRgbMask;
    }
    return ColourChannel(FieldText(L"colorR")) * 65536 + ColourChannel(FieldText(L"colorG")) * 256 +
           ColourChannel(FieldText(L"colorB"));
}

void CPopColorWnd::TakeColour(uint32_t argb)
{
    if (m_selCustom < 0 || m_selCustom >= static_cast<int>(m_customColours.size()))
        return;
    m_customColours[static_cast<size_t>(m_selCustom)] = argb;
    if (CControlUI* swatch = m_pm.FindControl((kCustomPrefix + std::to_wstring(m_selCustom)).c_str()))
        swatch->SetBkColor(argb);
}

// A missing field reads as empty text, which ParseHexColour takes as black.
std::wstring CPopColorWnd::FieldText(const wchar_t* name)
{
    CControlUI* field = m_pm.FindControl(name);
    return field ? std::wstring(field->GetText().GetData()) : std::wstring();
}
