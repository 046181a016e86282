#pragma once

// What a fuzz target requires of the code it calls. A broken requirement
// prints what broke and aborts, which libFuzzer reports as a finding, saving
// the input that broke it.

#include <cstdio>
#include <cstdlib>

[[noreturn]] inline void fuzzRequirementBroken(const char *what, const char *file, int line)
{
    std::fprintf(stderr, "%s:%d: requirement broken: %s\n", file, line, what);
    std::abort();
}

#define FUZZ_REQUIRE(condition)                                                                    \
    ((condition) ? void() : fuzzRequirementBroken(#condition, __FILE__, __LINE__))
