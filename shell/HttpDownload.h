#pragma once
// Downloads of the version window: one GET into a file, bounded in time and
// size. The file appears whole or not at all.
#include <string>

enum class DownloadResult {
    Done,
    AddressRefused,  // not https, nor http to the loopback interface
    Failed,          // no connection, time-out, an HTTP error, too large
    FileError,       // the file could not be written
};

struct DownloadLimits {
    long timeoutMs = 15000;        // the whole transfer
    long connectTimeoutMs = 5000;
    long long maxBytes = 1 << 20;
};

// GET `address` into `target`: the body goes to a temporary file beside it,
// which replaces `target` only when the transfer ended with status 200;
// otherwise it is deleted and `target` stays as it was.
DownloadResult DownloadToFile(const std::wstring& address, const std::wstring& target,
                              const DownloadLimits& limits = {});
