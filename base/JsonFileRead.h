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
// (see FileReadAhead). Otherwise, and on every later call, Take reads the
// file itself.
#include "base/FileReadAhead.h"
#include "base/JsonGuard.h"

#include <string>

class JsonFileRead {
public:
    // Starts reading `path` (relative paths are taken against the current
    // folder now). A read started earlier and not taken is dropped.
    void Start(const std::wstring& path, bool strict = false, const JsonLimits& limits = {});
    bool Started() const { return m_read.Started(); }
    // Waits until the worker is done (nothing when none was started).
    void Wait() const { m_read.Wait(); }

    // As ReadJsonFileGuarded(path, out, error, strict, limits).
    bool Take(const std::wstring& path, nlohmann::json& out, std::string& error, bool strict = false,
              const JsonLimits& limits = {});

private:
    struct Parsed {
        bool ok = false;
        nlohmann::json doc;
        std::string error;
    };

    FileReadAhead<Parsed> m_read;
    bool m_strict = false;
    JsonLimits m_limits;
};
