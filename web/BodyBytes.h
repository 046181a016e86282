#pragma once

// The bytes of a response body as they arrive, kept in blocks so that turning
// them into text can give each block back as soon as it has been decoded.

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace web
{

class BodyBytes
{
public:
    static constexpr std::size_t DefaultBlockSize = 1 << 20;
    // Room for the longest UTF-8 sequence moved into a new block.
    static constexpr std::size_t MinBlockSize = 4;

    // A body of at most maxBytes bytes, in blocks of blockSize bytes (at
    // least MinBlockSize), but for a block shortened so that no UTF-8
    // sequence is split between two.
    explicit BodyBytes(std::size_t maxBytes = std::numeric_limits<std::size_t>::max(),
                       std::size_t blockSize = DefaultBlockSize);

    // False, keeping none of them, when the bytes would take the body past
    // its bound.
    [[nodiscard]] bool append(const char *data, std::size_t size);
    std::size_t size() const { return size_; }

    // Blocks never end inside a valid UTF-8 sequence: the whole is valid UTF-8
    // exactly when every block is.
    std::vector<std::string> &blocks() { return blocks_; }

private:
    void startBlock(char nextByte);

    std::size_t maxBytes_;
    std::size_t blockSize_;
    std::vector<std::string> blocks_;
    std::size_t size_ = 0;
};

} // namespace web
