#pragma once

// Header names, coding names and schemes are ASCII; their case is ignored
// whatever the locale (and without strncasecmp, which only POSIX systems
// have). Other bytes are left as they are.

#include <string>
#include <string_view>

namespace platform
{

char asciiLower(char c);
std::string asciiLower(std::string_view text);
bool startsWithNoCase(std::string_view text, std::string_view prefix);

} // namespace platform
