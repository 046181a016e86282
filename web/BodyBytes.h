#pragma once

// The bytes of a response body as they arrive, kept in blocks so that turning
// them into text can give each block back as soon as it has been decoded.

#include <cstddef>
#include <string>
#include <vector>

namespace web
{

class BodyBytes
{
public:
    void append(const char *data, std::size_t size);
    std::size_t size() const { return size_; }

    // Blocks never end inside a valid UTF-8 sequence: the whole is valid UTF-8
    // exactly when every block is.
    std::vector<std::string> &blocks() { return blocks_; }

private:
    void startBlock(char nextByte);

    std::vector<std::string> blocks_;
    std::size_t size_ = 0;
};

} // namespace web
