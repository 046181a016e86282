// The codings a response's header lines declare: a clean list of lower-case
// coding names, none of which leaves the body as it is, that reads the same
// when taken again and whatever the case it came in.
//
// Input: one header line as the server sent it (name, colon, value, line
// end); its value is also taken as each kind of coding header.

#include "FuzzRequire.h"

#include <ContentCodings.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace
{

using platform::CodingHeader;

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The codings are names joined by ", ": none empty, none with a comma, a
// parameter, surrounding blanks or an upper-case ASCII letter, none that
// leaves the body as it is.
void requireCleanList(const std::string &codings, CodingHeader header)
{
    if (codings.empty())
        return;
    std::string_view rest = codings;
    for (bool first = true;; first = false) {
        if (!first) {
            FUZZ_REQUIRE(!rest.empty() && rest.front() == ' ');
            rest.remove_prefix(1);
        }
        const std::size_t comma = rest.find(',');
        const std::string_view name = rest.substr(0, comma);
        FUZZ_REQUIRE(!name.empty());
        FUZZ_REQUIRE(!isBlank(name.front()) && !isBlank(name.back()));
        FUZZ_REQUIRE(name.find(';') == std::string_view::npos);
        for (const char c : name)
            FUZZ_REQUIRE(!(c >= 'A' && c <= 'Z'));
        FUZZ_REQUIRE(name != "identity");
        if (header == CodingHeader::Transfer)
            FUZZ_REQUIRE(name != "chunked");
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
}

std::string swappedAsciiCase(std::string_view text)
{
    std::string swapped(text);
    for (char &c : swapped) {
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    }
    return swapped;
}

void checkValue(std::string_view value, CodingHeader header)
{
    std::string codings;
    platform::addCodings(codings, value, header);
    requireCleanList(codings, header);
    // Bounded by the header: each name comes from the value, and each comma
    // becomes at most two characters.
    FUZZ_REQUIRE(codings.size() <= 2 * value.size());

    std::string again;
    platform::addCodings(again, codings, header);
    FUZZ_REQUIRE(again == codings);

    std::string otherCase;
    platform::addCodings(otherCase, swappedAsciiCase(value), header);
    FUZZ_REQUIRE(otherCase == codings);

    // Codings of an earlier header line stay first.
    std::string added = "gzip";
    platform::addCodings(added, value, header);
    FUZZ_REQUIRE(added == (codings.empty() ? "gzip" : "gzip, " + codings));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view line(reinterpret_cast<const char *>(data), size);

    std::string codings;
    if (platform::addCodingsOfHeaderLine(codings, line))
        requireCleanList(codings, CodingHeader::Content);
    else
        FUZZ_REQUIRE(codings.empty());

    checkValue(line, CodingHeader::Content);
    checkValue(line, CodingHeader::Transfer);
    return 0;
}
