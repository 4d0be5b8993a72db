#pragma once
// The memory image (MV4820.DAT) held in memory and read through bounds-checked
// accessors only. Numbers are big-endian as the instrument stores them. Every
// byte outside the data reads as 0, as the end of a short file does, so no
// reader can step outside the buffer whatever the image holds.
#include "common/MemoryMap.h"
#include "platform/FileFailure.h"

#include <QByteArray>
#include <QString>

#include <optional>

class ImageBuffer {
public:
    // Size of a complete image: the instrument's logger memory.
    static constexpr qint64 ImageSize = modBinaryDump::ImageSize;

    ImageBuffer() = default;

    // Reads the image file; nullopt (and the reason in error) when it is
    // missing, unreadable or no plain file (a FIFO or a device is refused
    // without being waited on); never creates it. A short file loads and
    // reads as zeros past its end; only the first ImageSize bytes are kept.
    // `error` gets why for the program's log, `failure` for the operator.
    static std::optional<ImageBuffer> load(const QString& path, QString* error = nullptr,
                                           FileFailure* failure = nullptr);
    static ImageBuffer fromBytes(QByteArray bytes);

    qsizetype size() const;
    // Shorter than a complete image.
    bool isShort() const;
    bool has(qint64 address, qint64 length) const;
    quint8 u8(qint64 address) const;
    quint16 u16(qint64 address) const;
    // Always length bytes (length is capped at ImageSize, negative gives none),
    // zero where the image has no data.
    QByteArray bytes(qint64 address, qint64 length) const;
    // The same bytes, without a copy where they lie wholly inside the data:
    // the array then reads the image's own memory, so it must not outlive
    // the image (a change to it makes it a copy of its own). Parsers that
    // read block after block use it rather than copy each one.
    QByteArray view(qint64 address, qint64 length) const;
    const QByteArray& data() const;

private:
    explicit ImageBuffer(QByteArray bytes);
    QByteArray data_;
};

// The readers that work on the buffer come with it.
#include "common/BinaryDump.h"
