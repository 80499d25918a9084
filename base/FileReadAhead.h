#pragma once
// A file read and made into a value on a worker thread while its reader is
// busy elsewhere, and handed over once. The caller gives what turns the file
// into the value; it runs on the worker, so it must not trace, show or touch
// anything of the window thread: what it has to say goes into the value for
// the reader to say at the take.
//
//   FileReadAhead<Parsed> read;
//   read.Start(path, ParseFile);         // early, when the path is known
//   ...
//   Parsed parsed = read.TakeOr(path, ParseFile);
//
// Take gives the worker's value only when it was started for the same file
// and the file is unchanged since the worker opened it (same volume, file
// index, size and last-write time before and after the worker's read, and at
// the take). Otherwise, and on every later call, there is none, and TakeOr
// reads the file itself.
#include "base/BackgroundWork.h"

#include <functional>
#include <future>
#include <optional>
#include <string>

// What identifies one state of a file's content; valid false when the file
// cannot be opened.
struct FileStamp {
    bool valid = false;
    unsigned long volume = 0;
    unsigned long long index = 0;
    unsigned long long size = 0;
    unsigned long long written = 0;
    bool operator==(const FileStamp& other) const = default;

    static FileStamp Of(const std::wstring& path);
};

// `path` made absolute against the current folder now; empty when it cannot be.
std::wstring FullFilePath(const std::wstring& path);

template <class T>
class FileReadAhead {
public:
    using Reader = std::function<T(const std::wstring& path)>;

    FileReadAhead() = default;
    FileReadAhead(FileReadAhead&&) = default;
    FileReadAhead& operator=(FileReadAhead&&) = default;
    ~FileReadAhead() { Wait(); }  // waits for a worker still reading

    // Starts `read` on the file `path` (relative paths are taken against the
    // current folder now; the worker is given the full path). A read started
    // earlier and not taken is dropped. A file the worker cannot open is not
    // read: it is left to the take.
    void Start(const std::wstring& path, Reader read)
    {
        Wait();
        m_fullPath = FullFilePath(path);
        if (m_fullPath.empty()) {
            m_read = {};
            return;
        }
        m_read = RunInBackground([full = m_fullPath, read = std::move(read)] {
            Result result;
            result.before = FileStamp::Of(full);
            if (result.before.valid) {
                result.value.emplace(read(full));
                result.after = FileStamp::Of(full);
            }
            return result;
        });
    }
    bool Started() const { return m_read.valid(); }
    // Waits until the worker is done (nothing when none was started).
    void Wait() const
    {
        if (m_read.valid())
            m_read.wait();
    }

    // The worker's value, when it read `path` and the file is unchanged.
    std::optional<T> Take(const std::wstring& path)
    {
        if (!m_read.valid())
            return std::nullopt;
        Result result = m_read.get();
        if (!result.value || !result.before.valid || !(result.before == result.after) ||
            !(result.before == FileStamp::Of(m_fullPath)) || FullFilePath(path) != m_fullPath)
            return std::nullopt;
        return std::move(result.value);
    }
    // The worker's value as Take gives it, else `read(path)` now.
    T TakeOr(const std::wstring& path, const Reader& read)
    {
        if (std::optional<T> taken = Take(path))
            return std::move(*taken);
        return read(path);
    }

private:
    struct Result {
        FileStamp before, after;
        std::optional<T> value;
    };

    std::future<Result> m_read;
    std::wstring m_fullPath;
};
