#pragma once

// The question a ProxyLookup asks of the system's proxy settings, bounded
// wherever the system lets it be: on Linux it is asked of the proxy query
// program in a child process, which is killed at the deadline, so that a
// proxy script that never returns costs nothing past it; on Windows it is
// asked in this process (the lookup's thread is left to end on its own).

#include <ProxyLookup.h>

#include <chrono>
#include <optional>
#include <string>

namespace proxyquery
{

platform::ProxyLookup::Question systemProxyQuestion(std::chrono::steady_clock::time_point until);

// The same question, asked from now on for url: on Linux the proxy query
// program starts at once, on the calling thread, and the question, when
// asked for url, reads its answer (for another address it asks anew). So
// the program's start, the longest part of the question, can go on while
// the caller does other work. A program whose answer is never read is
// killed when the last copy of the question goes.
platform::ProxyLookup::Question
startSystemProxyQuestion(const std::string &url, std::chrono::steady_clock::time_point until);

#ifndef _WIN32
// The proxy query program for url, run as a child process until at most
// until; none when it gave no well-formed answer by then.
std::optional<platform::ProxySetting>
askProxyQueryProgram(const std::string &program, const std::string &url,
                     std::chrono::steady_clock::time_point until);

// Where the program is installed beside the running executable (the same
// place in the build tree).
std::string installedProxyQueryProgram();
#endif

} // namespace proxyquery
