#pragma once
// The version files of the version window: Version\LocalVersion.json (the
// installed version and the address of the version description) and the
// downloaded description SeverVersion.json (the latest version).
#include <string>

// Versions longer than this are cut: they are only shown.
constexpr size_t kMaxVersionLength = 64;
constexpr size_t kMaxAddressLength = 2048;

// "LocalVersion"."CurVersion", then "LocalVersion"."SeverCenterURL". A file
// that cannot be read changes nothing; a JSON error (text to the standard
// output) keeps what was read before it. Texts are taken as bytes of the
// thread's ANSI code page. True when both were read.
bool ReadLocalVersionFile(const std::wstring& path, std::wstring& curVersion, std::wstring& serverUrl);
// "SeverVersion"."MaxVersion", likewise.
bool ReadServerVersionFile(const std::wstring& path, std::wstring& maxVersion);

// "当前版本<cur>，最新版本：<max>".
std::wstring VersionLabelText(const std::wstring& curVersion, const std::wstring& maxVersion);

// Addresses the version window downloads from: https, or plain http to the
// loopback interface (a local test server).
bool IsAllowedDownloadAddress(const std::wstring& address);

// The file name an address ends in (after its last "/", without a query or a
// fragment), or empty when that is not a plain file name (a path, a drive,
// "..", characters Windows forbids in names).
std::wstring PlainFileNameOfAddress(const std::wstring& address);
