#pragma once

// The proxy query program's answer on its standard output: one line, read
// strictly, so that anything else (a partial line, a second line, a stray
// byte) is no answer.
//
//     DIRECT\n                               a direct connection
//     PROXY <address> <user> <password>\n    a proxy, user and password may be empty
//
// Each field is percent-encoded: letters, digits and - . _ ~ : / [ ] @ stand
// for themselves, every other byte is %XX with upper-case hex digits. The
// user and password are secrets: whoever reads the line keeps it out of
// logs.

#include <ProxySetting.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace proxyquery
{

// A longer output is no answer; it fits three fields of a kilobyte and more,
// each encoded whole.
inline constexpr std::size_t MaxAnswerBytes = 16 * 1024;

std::string formatProxyAnswer(const platform::ProxySetting &setting);

// The setting the line gives; none unless the whole of text is one answer
// line exactly as formatProxyAnswer writes it.
std::optional<platform::ProxySetting> parseProxyAnswer(std::string_view text);

} // namespace proxyquery
