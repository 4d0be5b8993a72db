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

// The numbered memory with blocks 0x201 to 0x204 repeating, as real memories
// hold them: two blocks in turn (A B A B, inside a log's data), erased blocks
// between used ones (FF x FF x), or 0x200 to 0x205 all alike. A line out of
// step there gives a block the bytes of a block that reads the same.
enum class Repeating { AlternatingPair, ErasedBetween, AllAlike };

inline QByteArray repeatingMemory(Repeating kind)
{
    QByteArray memory = numberedMemory();
    constexpr int size = Mv4820Simulator::BlockSize;
    const auto put = [&](int block, const QByteArray& bytes) { memory.replace(qint64(block) * size, size, bytes); };
    const QByteArray a = memory.mid(qint64(0x201) * size, size);
    const QByteArray b = memory.mid(qint64(0x202) * size, size);
    switch (kind) {
    case Repeating::AlternatingPair:
        put(0x203, a);
        put(0x204, b);
        break;
    case Repeating::ErasedBetween:
        put(0x201, QByteArray(size, char(0xFF)));
        put(0x203, QByteArray(size, char(0xFF)));
        put(0x204, b);
        break;
    case Repeating::AllAlike:
        for (int block = 0x200; block <= 0x205; ++block)
            put(block, a);
        break;
    }
    return memory;
}
