#pragma once
// An instrument memory whose every block is filled with its own number, so a
// block copied out of place (a late answer taken for the next block) shows.
#include "Mv4820Simulator.h"

#include <QByteArray>

inline QByteArray numberedMemory()
{
    QByteArray memory;
    memory.reserve(Mv4820Simulator::ImageSize);
    for (int block = 0; block < Mv4820Simulator::BlockCount; ++block) {
        const char number[] = {char(block >> 8), char(block & 0xFF)};
        for (int at = 0; at < Mv4820Simulator::BlockSize; at += 2)
            memory.append(number, 2);
    }
    return memory;
}
