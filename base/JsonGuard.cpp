/*
 * Parses JSON under limits on size, nesting and number of values. A file is measured, read into
 * memory and passed to ParseJsonGuarded, which feeds the library's event parser into a builder
 * that counts each value before storing it. A broken limit travels as an exception from the
 * builder to ParseJsonGuarded, where it becomes a false return with a message. JsonToInt32 is
 * separate and narrows a number from a parsed document.
 */
#include "base/JsonGuard.h"

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

// Not derived from the library's exceptions, so it needs the catch clause of its own in
// ParseJsonGuarded.
struct JsonLimitExceeded : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The library's document builder, counting depth and values on the way.
class GuardedDomBuilder : public nlohmann::detail::json_sax_dom_parser<nlohmann::json> {
    using Base = nlohmann::detail::json_sax_dom_parser<nlohmann::json>;

public:
    // The true makes the base throw on syntax errors, which is how the library's message reaches
    // the caller.
    GuardedDomBuilder(nlohmann::json& root, const JsonLimits& limits) : Base(root, true), m_limits(limits) {}

    // These methods hide the base's rather than override them, so the parser must be given the
    // builder as its own type. Counting comes first, so a value over the limit is never stored.
    bool null() { return Count() && Base::null(); }
    bool boolean(bool v) { return Count() && Base::boolean(v); }
    bool number_integer(number_integer_t v) { return Count() && Base::number_integer(v); }
    bool number_unsigned(number_unsigned_t v) { return Count() && Base::number_unsigned(v); }
    bool number_float(number_float_t v, const string_t& s) { return Count() && Base::number_float(v, s); }
    bool string(string_t& v) { return Count() && Base::string(v); }
    bool binary(binary_t& v) { return Count() && Base::binary(v); }
    bool start_object(std::size_t n) { return Enter() && Base::start_object(n); }
    bool end_object() { --m_depth; return Base::end_object(); }
    bool start_array(std::size_t n) { return Enter() && Base::start_array(n); }
    bool end_array() { --m_depth; return Base::end_array(); }

private:
    bool Count()
    {
        if (++m_values > m_limits.maxValues)
            throw JsonLimitExceeded("JSON document holds too many values");
        return true;
    }
    // Containers count as values too: [1,[2]] reaches depth 2 and 4 values. With a limit of 64,
    // the 65th open container throws. end_object and end_array take the level back.
    bool Enter()
    {
        if (++m_depth > m_limits.maxDepth)
            throw JsonLimitExceeded("JSON document is nested too deep");
        return Count();
    }

    // A reference, so the limits must outlive the builder; in ParseJsonGuarded both last for the
    // call.
    const JsonLimits& m_limits;
    size_t m_depth = 0;
    size_t m_values = 0;
};

} // namespace

bool ParseJsonGuarded(std::string_view text, nlohmann::json& out, std::string& error, bool strict,
                      const JsonLimits& limits)
{
    if (text.size() > limits.maxBytes) {
        error = "JSON document is too large";
        return false;
    }
    // Built apart from out, which is assigned only after the whole parse has succeeded.
    nlohmann::json doc;
    GuardedDomBuilder builder(doc, limits);
    try {
        if (!nlohmann::json::sax_parse(text, &builder, nlohmann::json::input_format_t::json, strict)) {
            error = "JSON document could not be parsed";
            return false;
        }
    } catch (const nlohmann::json::exception& e) {
        error = e.what();
        return false;
    } catch (const JsonLimitExceeded& e) {
        error = e.what();
        return false;
    }
    out = std::move(doc);
    return true;
}

bool ReadJsonFileGuarded(const std::wstring& path, nlohmann::json& out, std::string& error, bool strict,
                         const JsonLimits& limits)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = "file cannot be opened";
        return false;
    }
    LARGE_INTEGER size{};
    // Checked before the buffer is allocated, so a huge file costs no memory.
    if (!GetFileSizeEx(file, &size) || size.QuadPart < 0 ||
        static_cast<unsigned long long>(size.QuadPart) > limits.maxBytes) {
        CloseHandle(file);
        error = "JSON document is too large";
        return false;
    }
    std::string text(static_cast<size_t>(size.QuadPart), '\0');
    size_t got = 0;
    // ReadFile may return fewer bytes than asked, so the loop goes on from got, with at most 1 MiB
    // per call.
    while (got < text.size()) {
        DWORD n = 0;
        const DWORD want = static_cast<DWORD>(std::min<size_t>(text.size() - got, 1u << 20));
        if (!ReadFile(file, text.data() + got, want, &n, nullptr) || n == 0)
            break;
        got += n;
    }
    CloseHandle(file);
    // Cuts off the zero filler behind the bytes that were read, which would otherwise reach the
    // parser as text.
    text.resize(got);
    return ParseJsonGuarded(text, out, error, strict, limits);
}

std::optional<int32_t> JsonToInt32(const nlohmann::json& value)
{
    constexpr int64_t low = std::numeric_limits<int32_t>::min();
    constexpr int64_t high = std::numeric_limits<int32_t>::max();
    switch (value.type()) {
    // The library's parser stores negative integers as this type and the others as unsigned, so
    // both cases are needed for parsed documents.
    case nlohmann::json::value_t::number_integer: {
        const int64_t v = value.get<int64_t>();
        if (v < low || v > high)
            return std::nullopt;
        return static_cast<int32_t>(v);
    }
    case nlohmann::json::value_t::number_unsigned: {
        const uint64_t v = value.get<uint64_t>();
        // Compared as unsigned, so a value above the int64 range cannot turn negative and slip
        // under the bound.
        if (v > static_cast<uint64_t>(high))
            return std::nullopt;
        return static_cast<int32_t>(v);
    }
    case nlohmann::json::value_t::number_float: {
        // Truncated before the range check: 2147483647.9 becomes 2147483647 and passes, while
        // 2147483648.0 does not.
        const double v = std::trunc(value.get<double>());
        // Compared as doubles before any conversion: both bounds are exact.
        if (!std::isfinite(v) || v < static_cast<double>(low) || v > static_cast<double>(high))
            return std::nullopt;
        return static_cast<int32_t>(v);
    }
    // No conversion from other types: the string "5" and true both give nothing.
    default:
        return std::nullopt;
    }
}
