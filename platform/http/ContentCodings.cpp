/*
 * Turns Content-Encoding and Transfer-Encoding values into coding names appended to a running
 * list. addCodingsOfHeaderLine picks the header by a case-blind prefix and hands the rest of the
 * line to addCodings, which lowers each name and skips identity, empty items and, for
 * Transfer-Encoding, chunked.
 */
#include "ContentCodings.h"

#include "AsciiCase.h"

#include <algorithm>

namespace platform
{
namespace
{

std::string_view trimmed(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

constexpr std::string_view ContentEncoding = "content-encoding:";
constexpr std::string_view TransferEncoding = "transfer-encoding:";

} // namespace

void addCodings(std::string &codings, std::string_view headerValue, CodingHeader header)
{
    while (!headerValue.empty()) {
        // With no comma left, npos clamps to the size and the item runs to the end.
        const std::size_t comma = std::min(headerValue.find(','), headerValue.size());
        // A coding may carry parameters after a semicolon; its name decides.
        std::string_view item = headerValue.substr(0, comma);
        // Trimming also drops the line end that a header line carries.
        item = trimmed(item.substr(0, item.find(';')));
        headerValue.remove_prefix(std::min(comma + 1, headerValue.size()));
        const std::string coding = AsciiLowerText(item);
        // So "gzip, Identity;q=1, BR" appends "gzip, br".
        if (coding.empty() || coding == "identity" ||
            (header == CodingHeader::Transfer && coding == "chunked"))
            continue;
        if (!codings.empty())
            codings += ", ";
        codings += coding;
    }
}

bool addCodingsOfHeaderLine(std::string &codings, std::string_view line)
{
    if (startsWithNoCase(line, ContentEncoding))
        addCodings(codings, line.substr(ContentEncoding.size()), CodingHeader::Content);
    else if (startsWithNoCase(line, TransferEncoding))
        addCodings(codings, line.substr(TransferEncoding.size()), CodingHeader::Transfer);
    else
        return false;
    return true;
}

} // namespace platform
