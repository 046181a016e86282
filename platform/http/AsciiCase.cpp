/*
 * Applies AsciiLower byte by byte, either to fold a copy of a text or to compare a prefix without
 * ASCII case.
 */
#include "AsciiCase.h"

#include <algorithm>

namespace platform
{

std::string AsciiLowerText(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), AsciiLower);
    return lower;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    // The size is checked first, so std::equal never reads past the end of text.
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char a, char b) { return AsciiLower(a) == AsciiLower(b); });
}

} // namespace platform
