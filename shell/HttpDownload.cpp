/*
 * Fetches an address with libcurl into a ".part" file and renames that to the target once
 * everything has succeeded. DownloadToFile checks the address, opens the file and lends it to
 * Transfer through a Sink; WriteBlock fills it and records there how much was written and whether
 * the disk refused. The file must be closed before it is moved or deleted.
 */
#include "shell/HttpDownload.h"

#include "shell/VersionFiles.h"

#include "base/StringHelpers.h"

#include <curl/curl.h>
#include <windows.h>

#include <cstdio>

namespace {

// State of one transfer, shared by WriteBlock and DownloadToFile. writeFailed tells a disk error
// from the size limit, as curl sees both as the same short write.
struct Sink {
    FILE* file = nullptr;
    long long written = 0;
    long long maxBytes = 0;
    bool writeFailed = false;
};

size_t WriteBlock(char* data, size_t size, size_t count, void* user)
{
    auto* sink = static_cast<Sink*>(user);
    const size_t bytes = size * count;
    // Checked before writing, so the file stays within the limit. With maxBytes 1048576 and
    // 1040000 written, a block of 16384 would make 1056384 and is refused whole.
    if (sink->written + static_cast<long long>(bytes) > sink->maxBytes)
        return 0;  // too large: ends the transfer
    if (std::fwrite(data, 1, bytes, sink->file) != bytes) {
        sink->writeFailed = true;
        return 0;
    }
    sink->written += static_cast<long long>(bytes);
    return bytes;
}

// One transfer into an open file; true when it ended with status 200.
bool Transfer(const std::wstring& address, Sink& sink, const DownloadLimits& limits)
{
    CURL* curl = curl_easy_init();
    if (!curl)
        return false;
    const std::string url = WideToUtf8(address.c_str());
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    // Holds for redirects alone: a transfer begun over http can be sent on to an https address,
    // not to another http one.
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_NOPROXY, "localhost,127.0.0.1,::1");
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, limits.timeoutMs);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
    // Refuses a size the server announces beforehand; WriteBlock counts the bytes for answers that
    // announce none.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    // A status of 400 or above fails the transfer, so an error page is not taken for the file.
    curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBlock);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    // Other success codes, such as 204 or 206, pass curl's own check but do not bring the whole
    // file.
    return rc == CURLE_OK && status == 200;
}

}  // namespace

DownloadResult DownloadToFile(const std::wstring& address, const std::wstring& target, const DownloadLimits& limits)
{
    if (!IsAllowedDownloadAddress(address))
        return DownloadResult::AddressRefused;
    const std::wstring partial = target + L".part";
    Sink sink;
    sink.maxBytes = limits.maxBytes;
    sink.file = _wfopen(partial.c_str(), L"wb");
    if (!sink.file)
        return DownloadResult::FileError;
    const bool received = Transfer(address, sink, limits);
    // Closing flushes the last buffered bytes, so a full disk may show up here first; its result
    // counts like a write error.
    const bool closed = std::fclose(sink.file) == 0;
    if (received && closed && !sink.writeFailed &&
        MoveFileExW(partial.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return DownloadResult::Done;
    DeleteFileW(partial.c_str());
    // If the transfer succeeded, reaching this line means that closing or moving failed, hence
    // FileError. A time-out or an exceeded size limit leaves both flags false and gives Failed.
    return received || sink.writeFailed ? DownloadResult::FileError : DownloadResult::Failed;
}
