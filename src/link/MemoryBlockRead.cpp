/*
 * Gathers one block's bytes between begin and taken, which then records where they belong in the
 * image.
 */
#include "link/MemoryBlockRead.h"

#include <utility>

void MemoryBlockRead::begin(int block)
{
    offset_ = qint64(block) * BlockBytes;
    received_ = 0;
    wholeAddress_ = -1;
    // Emptied but kept: the next block fills the same room.
    bytes_.resize(0);
    bytes_.reserve(BlockBytes);
}

void MemoryBlockRead::runAnswerBegins()
{
    // Emptied before the call, so a nested call cannot run it twice.
    if (answerBegins_)
        std::exchange(answerBegins_, {})();
}

void MemoryBlockRead::append(const char* data, qint64 count)
{
    bytes_.append(data, count);
    received_ += count;
}

void MemoryBlockRead::taken()
{
    const bool wholeInImage = offset_ >= 0 && offset_ + bytes_.size() <= modBinaryDump::ImageSize;
    wholeAddress_ = wholeInImage ? offset_ : -1;
    // From here wholeAddress_, not offset_, locates bytes_.
    offset_ += received_;
}
