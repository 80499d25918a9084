#pragma once
// The update query: asks the update service named by the updater's version
// file whether an update of this product exists. The query fails closed: a
// missing or damaged version file, a refused or slow connection and every
// answer but a positive one count as "no update".
#include <cstddef>
#include <optional>
#include <string>

// The updater's description of the installed product,
// <program folder>\AutoUpdate\res\version\VersionInfo.json.
struct VersionInfo {
    std::string productName;  // "product_name"
    std::string version;      // "version"
    std::string updateUrl;    // "update_url", the service's base address
};

// Bounds of one query; the query runs on the window's thread, so it never
// takes longer than totalTimeoutMs.
struct UpdateQueryLimits {
    long connectTimeoutMs = 3000;
    long totalTimeoutMs = 6000;
};

// The version file's path below a program folder.
std::wstring VersionInfoPath(const std::wstring& programFolder);

// Reads the version file; nothing when it is missing, not JSON, or lacks one
// of its three texts.
std::optional<VersionInfo> ReadVersionInfo(const std::wstring& path);

// Percent-encodes every byte of a UTF-8 text but the unreserved characters
// (letters, digits, "-", ".", "_", "~"), so that the text stays one path
// segment.
std::string EncodePathSegment(const std::string& text);

// update_url + product name + "/" + version, both names encoded as one path
// segment each. Nothing when the address is not an http or https one.
std::optional<std::string> UpdateQueryAddress(const VersionInfo& info);

// True for HTTP status 200 with a body {"code": 200, "data": {"total": n}},
// n at least 1.
bool UpdateAnswerReportsUpdate(long responseCode, const std::string& body);

// libcurl's body callback: appends size * count bytes to the std::string
// `text` points to and returns size * count.
size_t CurlWriteToString(char* data, size_t size, size_t count, void* text);

// The query for the version file of `programFolder`: true when the service
// reports at least one update.
bool CheckForUpdate(const std::wstring& programFolder, const UpdateQueryLimits& limits = {});
