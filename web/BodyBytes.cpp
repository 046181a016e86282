#include "BodyBytes.h"

#include <algorithm>

namespace web
{
namespace
{

// A UTF-8 sequence is at most 4 bytes: a lead byte and 3 continuation bytes.
constexpr std::size_t MaxContinuationBytes = 3;

bool isContinuationByte(char byte)
{
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

} // namespace

BodyBytes::BodyBytes(std::size_t maxBytes, std::size_t blockSize)
    : maxBytes_(maxBytes), blockSize_(std::max(blockSize, MinBlockSize))
{
}

bool BodyBytes::append(const char *data, std::size_t size)
{
    if (size > maxBytes_ - size_)
        return false;
    size_ += size;
    while (size > 0) {
        if (blocks_.empty() || blocks_.back().size() == blockSize_)
            startBlock(*data);
        std::string &block = blocks_.back();
        const std::size_t taken = std::min(size, blockSize_ - block.size());
        block.append(data, taken);
        data += taken;
        size -= taken;
    }
    return true;
}

void BodyBytes::startBlock(char nextByte)
{
    std::string next;
    if (!blocks_.empty())
        next.reserve(blockSize_);
    // When the next byte continues a sequence, move that sequence's start into
    // the new block. Failing to find a lead byte means the bytes are not UTF-8
    // anyway, and the new block starting with a continuation byte says so.
    if (!blocks_.empty() && isContinuationByte(nextByte)) {
        std::string &full = blocks_.back();
        const std::size_t earliest = full.size() - std::min(full.size(), MaxContinuationBytes);
        for (std::size_t lead = full.size(); lead > earliest; --lead) {
            if (!isContinuationByte(full[lead - 1])) {
                next.assign(full, lead - 1, std::string::npos);
                full.resize(lead - 1);
                break;
            }
        }
    }
    blocks_.push_back(std::move(next));
}

} // namespace web
