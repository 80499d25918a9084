#pragma once
// The program's one trace channel. Debug texts go to the debugger
// (OutputDebugString) unless a sink is installed; a test installs one to read
// what was traced. Any thread may trace; a sink is called under a lock, one
// text at a time, and must not trace itself.
#include <functional>
#include <string>

// Narrow texts are bytes of the ANSI code page (or plain ASCII); a sink
// receives them widened with that code page.
void Trace(const std::wstring& text);
void Trace(const std::string& text);
void Trace(const wchar_t* text);
void Trace(const char* text);
// printf-style; the result is cut at 1023 characters.
void TraceF(const char* format, ...) __attribute__((format(printf, 1, 2)));

using TraceSink = std::function<void(const std::wstring& text)>;

// Installs `sink` (an empty one restores the debugger output) and returns the
// sink that was installed before.
TraceSink SetTraceSink(TraceSink sink);

// Installs a sink for the lifetime of the object, then puts the previous one
// back.
class ScopedTraceSink {
public:
    explicit ScopedTraceSink(TraceSink sink) : m_previous(SetTraceSink(std::move(sink))) {}
    ~ScopedTraceSink() { SetTraceSink(std::move(m_previous)); }
    ScopedTraceSink(const ScopedTraceSink&) = delete;
    ScopedTraceSink& operator=(const ScopedTraceSink&) = delete;

private:
    TraceSink m_previous;
};
