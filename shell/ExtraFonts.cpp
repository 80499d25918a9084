#include "shell/ExtraFonts.h"
#include "base/JsonGuard.h"

#include "base/StringHelpers.h"
#include "base/Trace.h"

#include <windows.h>

#include <nlohmann/json.hpp>

#include <iterator>

namespace {

void BroadcastFontChange()
{
    PostMessageW(HWND_BROADCAST, WM_FONTCHANGE, 0, 0);
}

bool SamePath(const std::wstring& a, const std::wstring& b)
{
    wchar_t fullA[MAX_PATH * 2] = {}, fullB[MAX_PATH * 2] = {};
    if (!GetFullPathNameW(a.c_str(), MAX_PATH * 2, fullA, nullptr) ||
        !GetFullPathNameW(b.c_str(), MAX_PATH * 2, fullB, nullptr))
        return false;
    return lstrcmpiW(fullA, fullB) == 0;
}

}  // namespace

ExtraFonts::ExtraFonts(std::wstring fontFolder)
    : notifyFontChange(BroadcastFontChange), m_fontFolder(std::move(fontFolder))
{
}

ExtraFonts::~ExtraFonts()
{
    RemoveAll();
}

bool ExtraFonts::IsPlainFileName(const std::wstring& name)
{
    return ::IsPlainFileName(name, kMaxFontNameLength);
}

void ExtraFonts::ReadList(const std::wstring& listPath)
{
    nlohmann::json doc;
    std::string error;
    if (!ReadJsonFileGuarded(listPath, doc, error, true)) {
        Trace(error);
        return;
    }
    try {
        for (const nlohmann::json& font : doc.at("Font")) {
            std::wstring name = CodePageToWide(CP_UTF8, font.at("FontName").get<std::string>());
            std::wstring path = CodePageToWide(CP_UTF8, font.at("FontPath").get<std::string>());
            m_exFonts.emplace(name, path);  // the first entry of a name wins
        }
    } catch (const std::exception& e) {
        Trace(e.what());
    }
}

void ExtraFonts::InstallExtraFonts(const std::wstring& listPath)
{
    ReadList(listPath);
    bool added = false;
    for (const auto& [name, path] : m_exFonts) {
        if (!IsPlainFileName(name)) {
            Trace(L"font name refused as a file name: " + name);
            continue;
        }
        const std::wstring resource = m_fontFolder + name;
        if (SamePath(resource, path))
            continue;  // the name is the font file itself: never delete it
        // A resource file left behind by a crash would block this font at
        // every later start: it is ours, so it goes before the new one is made.
        DeleteFileW(resource.c_str());
        if (!CreateScalableFontResourceW(1, resource.c_str(), path.c_str(), nullptr))
            continue;
        if (AddFontResourceW(path.c_str()) == 0) {
            DeleteFileW(resource.c_str());
            continue;
        }
        m_tempFonts.emplace(resource, path);
        added = true;
    }
    // One notice for the whole list: every window reloads its fonts on each.
    if (added && notifyFontChange)
        notifyFontChange();
}

void ExtraFonts::RemoveAll()
{
    bool removed = false;
    for (const auto& [resource, path] : m_tempFonts) {
        if (RemoveFontResourceW(path.c_str()))
            removed = true;
        DeleteFileW(resource.c_str());
    }
    m_tempFonts.clear();
    if (removed && notifyFontChange)
        notifyFontChange();
}
