#pragma once
// A JSON file read and parsed on a worker thread while its reader is busy
// elsewhere, and handed over once. The worker only reads and parses (as
// ReadJsonFileGuarded does); what the reader does with a failure (traces,
// moving the file aside, telling the user) stays with the reader.
//
//   JsonFileRead read;
//   read.Start(path);                    // early, when the path is known
//   ...
//   read.Take(path, doc, error);         // exactly what ReadJsonFileGuarded
//                                        // would give now
//
// Take gives the worker's result only when it was started for the same file
// with the same options and the file is unchanged since the worker opened it
// (same volume, file index, size and last-write time before and after the
// worker's read, and at the take). Otherwise, and on every later call, Take
// reads the file itself.
#include "base/JsonGuard.h"

#include <future>
#include <string>

class JsonFileRead {
public:
    JsonFileRead() = default;
    JsonFileRead(JsonFileRead&&) = default;
    JsonFileRead& operator=(JsonFileRead&&) = default;
    ~JsonFileRead();  // waits for a worker still reading

    // Starts reading `path` (relative paths are taken against the current
    // folder now). A read started earlier and not taken is dropped.
    void Start(const std::wstring& path, bool strict = false, const JsonLimits& limits = {});
    bool Started() const { return m_read.valid(); }
    // Waits until the worker is done (nothing when none was started).
    void Wait() const;

    // As ReadJsonFileGuarded(path, out, error, strict, limits).
    bool Take(const std::wstring& path, nlohmann::json& out, std::string& error, bool strict = false,
              const JsonLimits& limits = {});

    // What identifies one state of a file's content; valid false when the
    // file cannot be opened.
    struct Stamp {
        bool valid = false;
        unsigned long volume = 0;
        unsigned long long index = 0;
        unsigned long long size = 0;
        unsigned long long written = 0;
        bool operator==(const Stamp& other) const;
    };
    static Stamp StampOf(const std::wstring& path);

private:
    struct Result {
        Stamp before, after;
        bool parsed = false;
        nlohmann::json doc;
        std::string error;
    };

    std::future<Result> m_read;
    std::wstring m_fullPath;
    bool m_strict = false;
    JsonLimits m_limits;
};
