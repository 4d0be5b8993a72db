#pragma once
// One erased memory image for all inputs of a harness: each input is laid
// into every area of the memory map and wiped out again afterwards, so no
// input pays for a fresh 512 KB image (zero-filled under the sanitizers).
#include "common/ImageBuffer.h"
#include "common/MemoryMap.h"

#include <QByteArray>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

class LaidImage {
public:
    ImageBuffer lay(const std::uint8_t* data, std::size_t size)
    {
        laid_ = size;
        for (const auto& area : modBinaryDump::ImageAreas)
            std::memcpy(bytes_.data() + area.first, data, lengthIn(area));
        return ImageBuffer::fromBytes(bytes_);
    }
    // Only once the image handed out is gone, so the buffer is not shared.
    void wipe()
    {
        for (const auto& area : modBinaryDump::ImageAreas)
            std::memset(bytes_.data() + area.first, 0xFF, lengthIn(area));
    }

private:
    std::size_t lengthIn(const modBinaryDump::ImageArea& area) const
    {
        return std::min(static_cast<std::size_t>(area.end() - area.first), laid_);
    }

    QByteArray bytes_{ImageBuffer::ImageSize, static_cast<char>(0xFF)};
    std::size_t laid_ = 0;
};
