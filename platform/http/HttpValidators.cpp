/*
 * Reads a validator's value out of one response header line, and turns kept validators back into
 * request header lines. A value is kept only when trimmed, nonempty, within MaxValidatorBytes and
 * free of control bytes; conditionalHeaders checks control bytes again, since its validators need
 * not have come through validatorOfHeaderLine.
 */
#include "HttpValidators.h"

#include "AsciiCase.h"

namespace platform
{
namespace
{

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool holdsControlByte(std::string_view text)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            return true;
    }
    return false;
}

} // namespace

std::optional<std::string> validatorOfHeaderLine(std::string_view line, std::string_view name)
{
    // The size test keeps line[name.size()] in range; a blank before the colon does not match, so
    // "ETag :" gives none.
    if (line.size() <= name.size() || !startsWithNoCase(line, name) || line[name.size()] != ':')
        return std::nullopt;
    std::string_view value = line.substr(name.size() + 1);
    while (!value.empty() && isBlank(value.front()))
        value.remove_prefix(1);
    while (!value.empty() && isBlank(value.back()))
        value.remove_suffix(1);
    if (value.empty() || value.size() > MaxValidatorBytes || holdsControlByte(value))
        return std::nullopt;
    return std::string(value);
}

std::vector<std::string> conditionalHeaders(const HttpValidators &validators)
{
    std::vector<std::string> headers;
    if (!validators.entityTag.empty() && !holdsControlByte(validators.entityTag))
        headers.push_back("If-None-Match: " + validators.entityTag);
    if (!validators.lastModified.empty() && !holdsControlByte(validators.lastModified))
        headers.push_back("If-Modified-Since: " + validators.lastModified);
    return headers;
}

} // namespace platform
