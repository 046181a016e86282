#pragma once

#include <stdexcept>

namespace cache
{

// A news cache operation failed; the message names the path and the system's
// reason. The caller decides whether the failure ends anything.
class NewsCacheError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace cache
