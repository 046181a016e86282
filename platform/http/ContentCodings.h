#pragma once

// The codings a response declares for its body, gathered from its headers.

#include <string>
#include <string_view>

namespace platform
{

enum class CodingHeader {
    // Content-Encoding: every coding except identity changes the bytes.
    Content,
    // Transfer-Encoding: chunked is undone by libcurl; others are not.
    Transfer,
};

// Appends to codings, comma-separated and in lower case, each coding of the
// header value that leaves the body coded.
void addCodings(std::string &codings, std::string_view headerValue, CodingHeader header);

} // namespace platform
