#pragma once

// Case folding of ASCII text (header names, codings, schemes): whatever the
// locale, only A to Z fold. (In a Turkish locale, std::tolower folds 'I' to a
// dotless i, so "IDENTITY" would not read as "identity".) Other bytes are left
// as they are.

#include <string>
#include <string_view>

namespace platform
{

constexpr char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string AsciiLowerText(std::string_view text);
bool startsWithNoCase(std::string_view text, std::string_view prefix);

} // namespace platform
