// The paint manager's fonts: the default font and the numbered fonts of the
// layouts, each made for the window's DPI with its text metrics.
#include "ui/UIManager.h"

#include <cwchar>
#include <memory>

namespace DuiLib {

// Keeps a default font and a map of numbered fonts, each a description together with its GDI
// handle and metrics. SetDefaultFont and AddFont fill in a record and pass it to RebuildFont,
// which creates the handle for the window's DPI and requests a repaint. The records own their
// handles, so replacing or removing a font deletes its handle.
TFontInfo* CPaintManagerUI::GetDefaultFontInfo() { return &m_defaultFont; }

void CPaintManagerUI::SetDefaultFont(LPCTSTR name, int size, bool bold, bool underline, bool italic) {
    m_defaultFont.sFontName = name;
    m_defaultFont.iSize = size;
    m_defaultFont.bBold = bold;
    m_defaultFont.bUnderline = underline;
    m_defaultFont.bItalic = italic;
    RebuildFont(&m_defaultFont);
}

HFONT CPaintManagerUI::AddFont(int id, LPCTSTR name, int size, bool bold, bool underline, bool italic) {
    auto info = std::make_unique<TFontInfo>();
    info->sFontName = name;
    info->iSize = size;
    info->bBold = bold;
    info->bUnderline = underline;
    info->bItalic = italic;
    RebuildFont(info.get());
    HFONT h = info->hFont;
    auto it = m_fonts.find(id);
    // An HFONT handed out earlier for this id stops being valid here.
    if (it != m_fonts.end() && it->second->hFont) DeleteObject(it->second->hFont);
    m_fonts[id] = std::move(info);
    return h;
}

HFONT CPaintManagerUI::GetFont(int id) {
    if (id < 0) return m_defaultFont.hFont;
    auto it = m_fonts.find(id);
    return it == m_fonts.end() ? nullptr : it->second->hFont;
}

// Unlike GetFont, which gives null for an unknown id, this falls back to the default record.
TFontInfo* CPaintManagerUI::GetFontInfo(int id) {
    auto it = m_fonts.find(id);
    return it == m_fonts.end() ? &m_defaultFont : it->second.get();
}

TFontInfo* CPaintManagerUI::GetFontInfo(HFONT hFont) {
    if (hFont) {
        for (auto& [id, info] : m_fonts)
            if (info->hFont == hFont) return info.get();
    }
    return &m_defaultFont;
}

void CPaintManagerUI::RebuildFont(TFontInfo* info) {
    if (!info) return;
    LOGFONTW lf = {};
    // At most LF_FACESIZE - 1 characters are copied, so the zeroed structure keeps its terminator.
    wcsncpy(lf.lfFaceName, info->sFontName, LF_FACESIZE - 1);
    lf.lfCharSet = DEFAULT_CHARSET;
    // A negative height asks GDI for character height, not cell height.
    lf.lfHeight = -m_dpi.Scale(info->iSize);
    lf.lfWeight = info->bBold ? FW_BOLD : FW_NORMAL;
    lf.lfUnderline = info->bUnderline;
    lf.lfItalic = info->bItalic;
    lf.lfQuality = CLEARTYPE_QUALITY;
    HFONT h = CreateFontIndirectW(&lf);
    // On failure the old handle and metrics stay in use.
    if (!h) return;
    if (info->hFont) DeleteObject(info->hFont);
    info->hFont = h;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, h);
    GetTextMetricsW(dc, &info->tm);
    SelectObject(dc, old);
    DeleteDC(dc);
    Invalidate();
}

void CPaintManagerUI::RemoveAllFonts() {
    for (auto& [id, info] : m_fonts)
        if (info->hFont) DeleteObject(info->hFont);
    m_fonts.clear();
}

}  // namespace DuiLib
