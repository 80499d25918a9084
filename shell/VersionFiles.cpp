/*
 * Reads the version texts from two small JSON files and checks the addresses and file names used
 * for downloads. Both readers go through ReadTexts, which fills the caller's strings one by one in
 * the order of its key list. The address and name checks work on the text alone and touch neither
 * network nor disk.
 */
#include "shell/VersionFiles.h"

#include "base/JsonGuard.h"
#include "base/StringHelpers.h"

#include <windows.h>

#include <cstdio>
#include <cwctype>
#include <initializer_list>

namespace {

constexpr size_t kMaxVersionFileBytes = 64 * 1024;

std::wstring TextOf(const nlohmann::json& value, size_t maxLength)
{
    std::wstring text = CodePageToWide(CP_THREAD_ACP, value.get<std::string>());
    // The limit counts wide characters after the conversion, not bytes in the file.
    if (text.size() > maxLength)
        text.resize(maxLength);
    return text;
}

struct TextKey {
    const char* key;
    std::wstring* out;
    size_t maxLength;
};

// Reads object.key of each entry into its output, in order; stops at the
// first error.
bool ReadTexts(const std::wstring& path, const char* object, std::initializer_list<TextKey> keys)
{
    nlohmann::json document;
    std::string error;
    JsonLimits limits;
    limits.maxBytes = kMaxVersionFileBytes;
    if (!ReadJsonFileGuarded(path, document, error, false, limits)) {
        // A missing file stays silent; one that exists but cannot be read or parsed has its error
        // printed.
        if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
            std::printf("%s\n", error.c_str());
        return false;
    }
    try {
        // at throws for a missing key and TextOf for a value that is not a string; both end in the
        // handler below.
        for (const TextKey& key : keys)
            *key.out = TextOf(document.at(object).at(key.key), key.maxLength);
    } catch (const nlohmann::json::exception& e) {
        std::printf("%s\n", e.what());
        return false;
    }
    return true;
}

bool IsLoopbackHost(const std::wstring& host)
{
    // Compares whole texts, so the caller must pass the host in lower case and without its port.
    return host == L"127.0.0.1" || host == L"localhost" || host == L"[::1]";
}

std::wstring Lower(std::wstring text)
{
    for (wchar_t& c : text)
        c = static_cast<wchar_t>(std::towlower(c));
    return text;
}

}  // namespace

bool ReadLocalVersionFile(const std::wstring& path, std::wstring& curVersion, std::wstring& serverUrl)
{
    return ReadTexts(path, "LocalVersion",
                     {{"CurVersion", &curVersion, kMaxVersionLength}, {"SeverCenterURL", &serverUrl, kMaxAddressLength}});
}

bool ReadServerVersionFile(const std::wstring& path, std::wstring& maxVersion)
{
    return ReadTexts(path, "SeverVersion", {{"MaxVersion", &maxVersion, kMaxVersionLength}});
}

std::wstring VersionLabelText(const std::wstring& curVersion, const std::wstring& maxVersion)
{
    return L"当前版本" + curVersion.substr(0, kMaxVersionLength) + L"，最新版本：" +
           maxVersion.substr(0, kMaxVersionLength);
}

bool IsAllowedDownloadAddress(const std::wstring& address)
{
    if (address.size() > kMaxAddressLength)
        return false;
    for (wchar_t c : address) {
        // Refuses spaces, DEL and control characters such as line breaks.
        if (c <= L' ' || c == 0x7F)
            return false;
    }
    const std::wstring lower = Lower(address);
    const bool secure = lower.rfind(L"https://", 0) == 0;
    if (!secure && lower.rfind(L"http://", 0) != 0)
        return false;
    const size_t hostStart = secure ? 8 : 7;
    size_t hostEnd = lower.find_first_of(L"/?#", hostStart);
    if (hostEnd == std::wstring::npos)
        hostEnd = lower.size();
    std::wstring host = lower.substr(hostStart, hostEnd - hostStart);
    if (host.find(L'@') != std::wstring::npos)
        return false;  // no user names in the address
    if (host.empty())
        return false;
    if (secure)
        return true;
    // Cuts off a port but leaves a bracketed IPv6 host whole: "localhost:8080" becomes "localhost"
    // and "[::1]:8080" becomes "[::1]", while "[::1]" stays because a "]" follows its last colon.
    const size_t port = host.rfind(L':');
    if (port != std::wstring::npos && host.find(L']', port) == std::wstring::npos)
        host.resize(port);
    return IsLoopbackHost(host);
}

std::wstring PlainFileNameOfAddress(const std::wstring& address)
{
    std::wstring path = address.substr(0, address.find_first_of(L"?#"));
    const size_t slash = path.rfind(L'/');
    std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    if (name.empty() || name == L"." || name == L".." || name.size() > MAX_PATH / 2)
        return {};
    for (wchar_t c : name) {
        // "%" is refused because escapes are not decoded here: "a%2Fb" would carry a hidden slash.
        if (c < L' ' || wcschr(L"\\/:*?\"<>|%", c))
            return {};
    }
    // Windows drops a trailing dot or space, so the file on disk would get a different name.
    if (name.back() == L'.' || name.back() == L' ')
        return {};
    return name;
}
