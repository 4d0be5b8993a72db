#pragma once
// The memory block a read takes in (uclHlif::ReadMemoryBlock): where in the
// image it belongs, its bytes so far, where its whole bytes go (the read's
// own sink, else the link's store), and what the read does once its answer
// is on the line. Never more than the block's 512 bytes are taken.
#include "common/MemoryMap.h"

#include <QByteArray>
#include <QByteArrayView>

#include <functional>

class MemoryBlockRead {
public:
    static constexpr int BlockBytes = int(modBinaryDump::DumpBlockBytes);
    using Sink = std::function<bool(QByteArrayView)>;

    // A read of memory block `block` (0-1023) begins: nothing of it here yet.
    void begin(int block);
    // Where this read alone hands its whole block; empty: to the store.
    void setSink(const Sink& sink) { sink_ = sink; }

    // What the read does once its answer is on the line, run once: as the
    // answer begins, or at the latest as the read ends.
    void setAnswerBegins(const std::function<void()>& answerBegins) { answerBegins_ = answerBegins; }
    void runAnswerBegins();

    // Bytes the block still has room for, and those of it still owed.
    qint64 room() const { return qMax<qint64>(0, BlockBytes - received_); }
    qint64 owed() const { return room(); }
    void append(const char* data, qint64 count);
    bool whole() const { return received_ >= BlockBytes; }
    // The block's image address.
    qint64 offset() const { return offset_; }

    // A read that brought a sink hands its whole block there, and nowhere
    // else; false when the sink did not take it.
    bool hasSink() const { return bool(sink_); }
    bool toSink() const { return sink_(bytes_); }
    // The whole block was taken: its bytes stand at its image address (when
    // that lies in the image), and the next bytes belong after it.
    void taken();
    // The image address at which the block read last was taken whole (-1:
    // none), and its bytes.
    qint64 wholeAddress() const { return wholeAddress_; }
    const QByteArray& bytes() const { return bytes_; }

private:
    qint64 offset_ = 0;
    qint64 received_ = 0;
    // The running block's bytes so far.
    QByteArray bytes_;
    // Image address at which bytes_ has been written whole (-1: none).
    qint64 wholeAddress_ = -1;
    // Where the running block read hands its whole block instead of the
    // link (the proof of a copy holds it against the copy, never writes it).
    Sink sink_;
    // What the running block read does once its answer is on the line.
    std::function<void()> answerBegins_;
};
