/*
 * Pairs a background parse with the options it ran under, so that Take can tell whether the result
 * answers the present request and otherwise parse the file itself.
 */
#include "base/JsonFileRead.h"

namespace {

bool SameLimits(const JsonLimits& a, const JsonLimits& b)
{
    return a.maxBytes == b.maxBytes && a.maxDepth == b.maxDepth && a.maxValues == b.maxValues;
}

}  // namespace

void JsonFileRead::Start(const std::wstring& path, bool strict, const JsonLimits& limits)
{
    m_strict = strict;
    m_limits = limits;
    // The options are captured by value: the caller's limits may be gone before the worker runs.
    m_read.Start(path, [strict, limits](const std::wstring& full) {
        Parsed parsed;
        parsed.ok = ReadJsonFileGuarded(full, parsed.doc, parsed.error, strict, limits);
        return parsed;
    });
}

bool JsonFileRead::Take(const std::wstring& path, nlohmann::json& out, std::string& error, bool strict,
                        const JsonLimits& limits)
{
    std::optional<Parsed> parsed = m_read.Take(path);
    if (!parsed || strict != m_strict || !SameLimits(limits, m_limits))
        return ReadJsonFileGuarded(path, out, error, strict, limits);
    // As with a direct read, a failure leaves out as it was.
    if (parsed->ok)
        out = std::move(parsed->doc);
    else
        error = std::move(parsed->error);
    return parsed->ok;
}
