#pragma once

// Case folding of ASCII text (header names, codings, schemes): whatever the
// locale, only A to Z fold. (In a Turkish locale, std::tolower folds 'I' to a
// dotless i, so "IDENTITY" would not read as "identity".)

namespace platform
{

constexpr char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace platform
