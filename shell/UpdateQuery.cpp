/*
 * Asks a web service whether a newer version of the product exists and reduces the answer to yes
 * or no. CheckForUpdate runs the chain: the version file gives product, version and base address,
 * these form the query address, one blocking GET fetches the answer, and the JSON body is judged.
 * Each step hands on an empty or zero result when it fails, which ends as "no update".
 */
#include "shell/UpdateQuery.h"

// libcurl brings the socket headers, which must come before windows.h.
#include <curl/curl.h>

#include "base/JsonGuard.h"
#include "base/Trace.h"

#include <cstring>

namespace {

// Version files and answers are a few hundred bytes; anything near this size
// is not one of them.
constexpr size_t kMaxAnswerBytes = 64 * 1024;

std::optional<std::string> TextMember(const nlohmann::json& doc, const char* key)
{
    const auto it = doc.find(key);
    // A member of another type counts as missing, because get would throw on it: a version written
    // as the number 3 gives nothing.
    if (it == doc.end() || !it->is_string())
        return std::nullopt;
    return it->get<std::string>();
}

bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    return _strnicmp(text.c_str(), prefix, strlen(prefix)) == 0;
}

// The body callback with a bound on the text it collects: a longer body ends
// the transfer (returning less than was given).
size_t CollectBounded(char* data, size_t size, size_t count, void* text)
{
    auto* out = static_cast<std::string*>(text);
    // With 60000 bytes held, a piece of 6000 would pass 65536, so 0 is returned, libcurl fails the
    // transfer and FetchAnswer gives 0. Exactly 65536 bytes still fit.
    if (out->size() + size * count > kMaxAnswerBytes)
        return 0;
    return CurlWriteToString(data, size, count, text);
}

// Pairs libcurl's global set-up with its clean-up, which is skipped when the set-up failed.
struct CurlGlobal {
    CurlGlobal() { ok = curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK; }
    ~CurlGlobal()
    {
        if (ok)
            curl_global_cleanup();
    }
    bool ok = false;
};

// One GET of `address`; the response code (0 when no answer came) and the body.
long FetchAnswer(const std::string& address, const UpdateQueryLimits& limits, std::string& body)
{
    // Declared first so that its destructor runs after curl_easy_cleanup.
    CurlGlobal global;
    if (!global.ok)
        return 0;
    CURL* curl = curl_easy_init();
    if (!curl)
        return 0;
    std::string headers;
    curl_easy_setopt(curl, CURLOPT_URL, address.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 50L);
    curl_easy_setopt(curl, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    // This bound covers the whole transfer, connecting included.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, limits.totalTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, CollectBounded);
    // libcurl keeps the pointers to body and headers, so both must outlive curl_easy_perform. Each
    // text has the size bound to itself.
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, CollectBounded);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &headers);

    const CURLcode result = curl_easy_perform(curl);
    long responseCode = 0;
    double totalTime = 0;
    char* effective = nullptr;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &responseCode);
    curl_easy_getinfo(curl, CURLINFO_TOTAL_TIME, &totalTime);
    curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective);
    // The effective address belongs to the handle, so it is copied into the trace before the
    // clean-up.
    Trace("update query " + std::string(effective ? effective : "") + ": " + curl_easy_strerror(result) +
              ", response " + std::to_string(responseCode) + " after " + std::to_string(totalTime) + " s\n");
    curl_easy_cleanup(curl);
    // A status that came before the transfer broke is dropped: a 200 with an incomplete body gives
    // 0.
    return result == CURLE_OK ? responseCode : 0;
}

} // namespace

std::wstring VersionInfoPath(const std::wstring& programFolder)
{
    return programFolder + L"\\AutoUpdate\\res\\version\\VersionInfo.json";
}

std::optional<VersionInfo> ReadVersionInfo(const std::wstring& path)
{
    nlohmann::json doc;
    std::string error;
    JsonLimits limits;
    limits.maxBytes = kMaxAnswerBytes;
    if (!ReadJsonFileGuarded(path, doc, error, false, limits) || !doc.is_object())
        return std::nullopt;
    auto product = TextMember(doc, "product_name");
    auto version = TextMember(doc, "version");
    auto url = TextMember(doc, "update_url");
    if (!product || !version || !url)
        return std::nullopt;
    return VersionInfo{*product, *version, *url};
}

std::string EncodePathSegment(const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // Unsigned, because a negative char would give a negative index into kHex. The bytes C3 A9
        // become "%C3%A9" and "/" becomes "%2F".
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    return out;
}

std::optional<std::string> UpdateQueryAddress(const VersionInfo& info)
{
    if (!StartsWithNoCase(info.updateUrl, "http://") && !StartsWithNoCase(info.updateUrl, "https://"))
        return std::nullopt;
    // The base address is used as it stands, so it must bring its own final slash. Product "My
    // App" and version "1.0" add "My%20App/1.0".
    return info.updateUrl + EncodePathSegment(info.productName) + "/" + EncodePathSegment(info.version);
}

bool UpdateAnswerReportsUpdate(long responseCode, const std::string& body)
{
    if (responseCode != 200)
        return false;
    nlohmann::json doc;
    std::string error;
    if (!ParseJsonGuarded(body, doc, error) || !doc.is_object())
        return false;
    const auto code = doc.find("code");
    const auto data = doc.find("data");
    // The type is tested before the value, so a code given as the text "200" is refused.
    if (code == doc.end() || !code->is_number() || *code != 200)
        return false;
    if (data == doc.end() || !data->is_object())
        return false;
    const auto total = data->find("total");
    // Read as a double, so whole and fractional numbers are both compared: 1 passes, 0.5 does not.
    return total != data->end() && total->is_number() && total->get<double>() >= 1;
}

size_t CurlWriteToString(char* data, size_t size, size_t count, void* text)
{
    static_cast<std::string*>(text)->append(data, size * count);
    return size * count;
}

bool CheckForUpdate(const std::wstring& programFolder, const UpdateQueryLimits& limits)
{
    const std::optional<VersionInfo> info = ReadVersionInfo(VersionInfoPath(programFolder));
    if (!info)
        return false;
    const std::optional<std::string> address = UpdateQueryAddress(*info);
    if (!address)
        return false;
    std::string body;
    const long responseCode = FetchAnswer(*address, limits, body);
    return UpdateAnswerReportsUpdate(responseCode, body);
}
