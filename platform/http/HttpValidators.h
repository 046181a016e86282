#pragma once

// What a server said identifies one version of a resource (its ETag and
// Last-Modified headers), so that a later request can ask for the body only
// if it changed since, and a 304 answer can stand for the body already held.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform
{

struct HttpValidators {
    std::string entityTag;    // the ETag value as sent, quotes included
    std::string lastModified; // the Last-Modified date as sent

    bool empty() const { return entityTag.empty() && lastModified.empty(); }
    bool operator==(const HttpValidators &other) const
    {
        return entityTag == other.entityTag && lastModified == other.lastModified;
    }
};

// A validator is at most this long: a longer one is not kept, and the next
// request is an ordinary one.
inline constexpr std::size_t MaxValidatorBytes = 512;

// The value of a header line named name (any case), without the blanks
// around it and the line's end; none when the line is another header, or
// its value is empty, longer than MaxValidatorBytes or holds a control byte
// (which would break the request line it is sent back in).
std::optional<std::string> validatorOfHeaderLine(std::string_view line, std::string_view name);

// The request header lines that ask for the body only if it changed since
// the validators were given: If-None-Match, If-Modified-Since.
std::vector<std::string> conditionalHeaders(const HttpValidators &validators);

} // namespace platform
