/*
 * Sends each text to the installed sink or else to the debugger, under one lock that also covers
 * swapping the sink. The pointer overloads and TraceF end in the std::string or std::wstring
 * overload, where a narrow text is widened only for a sink.
 */
#include "base/Trace.h"

#include "base/StringHelpers.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

// Built on first use, so tracing works while other files' globals are still being initialised.
std::mutex& SinkLock()
{
    static std::mutex lock;
    return lock;
}

TraceSink& InstalledSink()
{
    static TraceSink sink;
    return sink;
}

}  // namespace

TraceSink SetTraceSink(TraceSink sink)
{
    std::lock_guard<std::mutex> guard(SinkLock());
    TraceSink previous = std::move(InstalledSink());
    InstalledSink() = std::move(sink);
    return previous;
}

void Trace(const std::wstring& text)
{
    std::lock_guard<std::mutex> guard(SinkLock());
    if (InstalledSink())
        InstalledSink()(text);
    else
        OutputDebugStringW(text.c_str());
}

void Trace(const std::string& text)
{
    std::lock_guard<std::mutex> guard(SinkLock());
    if (InstalledSink())
        InstalledSink()(AnsiToWide(text));
    else
        OutputDebugStringA(text.c_str());
}

void Trace(const wchar_t* text)
{
    Trace(std::wstring(text ? text : L""));
}

void Trace(const char* text)
{
    Trace(std::string(text ? text : ""));
}

void TraceF(const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    Trace(std::string(text));
}
