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

// When the header line (name, colon, value and its line end, as the server
// sent it) is a Content-Encoding or Transfer-Encoding header, appends its
// codings as addCodings does and returns true; otherwise returns false.
bool addCodingsOfHeaderLine(std::string &codings, std::string_view line);

} // namespace platform
