/*
 * Writes and reads the one-line proxy answer: formatProxyAnswer percent-encodes each field with
 * appendEncoded, and parseProxyAnswer undoes it with decoded. Both go by standsForItself, so a
 * byte is literal on one side exactly when it is literal on the other. That lets a parse refuse
 * any line formatProxyAnswer could not have written.
 */
#include "ProxyAnswerLine.h"

#include <array>

namespace proxyquery
{
namespace
{

constexpr char HexDigits[] = "0123456789ABCDEF";

bool standsForItself(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~' || c == ':' || c == '/' || c == '[' || c == ']' ||
           c == '@';
}

void appendEncoded(std::string &line, const std::string &field)
{
    for (const char c : field) {
        if (standsForItself(c)) {
            line += c;
        } else {
            // Cast to unsigned first so a byte above 0x7F, such as 0xC3, splits into the digits C
            // and 3 instead of shifting a negative char.
            const auto byte = static_cast<unsigned char>(c);
            line += '%';
            line += HexDigits[byte >> 4];
            line += HexDigits[byte & 0xF];
        }
    }
}

// An upper-case hex digit's value; -1 for anything else.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

std::optional<std::string> decoded(std::string_view field)
{
    std::string text;
    text.reserve(field.size());
    for (std::size_t at = 0; at < field.size(); ++at) {
        const char c = field[at];
        if (standsForItself(c)) {
            text += c;
            continue;
        }
        // A byte that is neither literal nor the start of a full escape, such as a space or a '%'
        // among the last two bytes, makes the whole field invalid.
        if (c != '%' || at + 2 >= field.size())
            return std::nullopt;
        const int high = hexValue(field[at + 1]);
        const int low = hexValue(field[at + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        const auto byte = static_cast<unsigned char>(high * 16 + low);
        // A byte that could stand for itself is never encoded.
        if (standsForItself(static_cast<char>(byte)))
            return std::nullopt;
        text += static_cast<char>(byte);
        at += 2;
    }
    return text;
}

} // namespace

std::string formatProxyAnswer(const platform::ProxySetting &setting)
{
    if (setting.address.empty())
        return "DIRECT\n";
    std::string line = "PROXY ";
    appendEncoded(line, setting.address);
    line += ' ';
    appendEncoded(line, setting.user);
    line += ' ';
    appendEncoded(line, setting.password);
    line += '\n';
    return line;
}

std::optional<platform::ProxySetting> parseProxyAnswer(std::string_view text)
{
    // A missing final newline means a partial line, and an oversize text is refused before any of
    // it is scanned.
    if (text.size() > MaxAnswerBytes || text.empty() || text.back() != '\n')
        return std::nullopt;
    text.remove_suffix(1);
    if (text == "DIRECT")
        return platform::ProxySetting{};
    constexpr std::string_view Head = "PROXY ";
    if (text.substr(0, Head.size()) != Head)
        return std::nullopt;
    text.remove_prefix(Head.size());
    std::array<std::string, 3> fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const std::size_t space = text.find(' ');
        const bool last = i + 1 == fields.size();
        // Exactly two spaces between three fields.
        if (last != (space == std::string_view::npos))
            return std::nullopt;
        // With space at npos, substr takes the rest of text, so the third field is all that
        // follows the second space; a further space in it fails decoding, as a raw space never
        // stands for itself.
        const auto field = decoded(text.substr(0, space));
        if (!field)
            return std::nullopt;
        fields[i] = *field;
        if (!last)
            text.remove_prefix(space + 1);
    }
    // An empty address is what formatProxyAnswer writes as DIRECT, so a PROXY line without one is
    // refused.
    if (fields[0].empty())
        return std::nullopt;
    return platform::ProxySetting{fields[0], fields[1], fields[2]};
}

} // namespace proxyquery
