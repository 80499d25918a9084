#pragma once
// CColorPaletteUI: pick a colour by hue and saturation (area) and
// brightness (bar below).
#include "ui/UIControl.h"

namespace DuiLib {

/// Colour picker area. Mouse changes raise "colorchanged"; SetSelectColor
/// from code raises nothing. Colours are 0xAARRGGBB (alpha forced to FF).
class CColorPaletteUI : public CControlUI {
public:
    CColorPaletteUI();
    LPCTSTR GetClass() const override { return L"ColorPaletteUI"; }
    LPVOID GetInterface(LPCTSTR pstrName) override;
    UINT GetControlFlags() const override { return UIFLAG_SETCURSOR; }

    DWORD GetSelectColor() const { return m_dwSelectColor; }
    void SetSelectColor(DWORD dwColor);
    int GetPalletHeight() const { return m_nPalletHeight; }
    void SetPalletHeight(int n) { m_nPalletHeight = n; }
    int GetBarHeight() const { return m_nBarHeight; }
    void SetBarHeight(int n) { m_nBarHeight = n; }
    /// Picks the colour under a point (as a press there does).
    void PickAt(POINT pt, bool bNotify = true);

    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR pstrName, LPCTSTR pstrValue) override;
    void PaintBkColor(HDC hDC) override;

    static DWORD HsbToArgb(double h, double s, double b);
    static void ArgbToHsb(DWORD c, double& h, double& s, double& b);

private:
    RECT PalletRect() const;
    RECT BarRect() const;
    DWORD m_dwSelectColor = 0xFFFF0000;
    double m_h = 0, m_s = 1, m_b = 1;
    int m_nPalletHeight = 0;  // 0: all but the bar
    int m_nBarHeight = 12;
    int m_nDragPart = 0;  // 1 area, 2 bar
};

}  // namespace DuiLib
