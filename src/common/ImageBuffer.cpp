/*
 * Loads a memory image into data_ and serves numbers and blocks from it. Loading checks a raw
 * descriptor before QFile takes it over. Afterwards u16() builds on u8(), bytes() clamps its range
 * and zero-fills the rest, and view() lends data_ directly when has() confirms the range, falling
 * back to bytes() otherwise.
 */
#include "common/ImageBuffer.h"

#include "common/BinaryDump.h"
#include "platform/SystemReason.h"

#include <QDebug>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ImageBuffer::ImageBuffer(QByteArray bytes) : data_(std::move(bytes)) {}

std::optional<ImageBuffer> ImageBuffer::load(const QString& path, QString* error, FileFailure* failure)
{
    auto fail = [&](const QString& text, FileFailure why) -> std::optional<ImageBuffer> {
        qWarning().noquote() << text;
        if (error)
            *error = text;
        if (failure)
            *failure = std::move(why);
        return std::nullopt;
    };
    using Kind = FileFailure::Kind;
    // Opened without waiting and read only when it is a plain file: a FIFO
    // or a device someone put under the name would hold the program for good
    // or never end.
    const QByteArray encoded = QFile::encodeName(path);
    int fd = -1;
    do {
        fd = ::open(encoded.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    // Saved at once, because later calls may overwrite errno.
    const int opened = errno;
    if (fd < 0 && opened == ENOENT)
        return fail(QStringLiteral("memory image %1 does not exist").arg(path), {Kind::NotOpened, path, opened});
    if (fd < 0)
        return fail(QStringLiteral("cannot read memory image %1: %2").arg(path, SystemReason(opened)),
                    {Kind::NotOpened, path, opened});
    struct stat info {};
    QFile file;
    // Tests the open descriptor rather than the path, so the answer concerns the very file that
    // will be read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail(QStringLiteral("memory image %1 is no plain file; it is not read").arg(path),
                    {S_ISDIR(info.st_mode) ? Kind::Folder : Kind::NotPlainFile, path});
    }
    // On success the QFile owns fd and closes it; on failure it must be closed by hand.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        // Read before close() can change errno; EBADF stands in so that the failure carries a
        // nonzero code.
        const int why = errno != 0 ? errno : EBADF;
        ::close(fd);
        return fail(QStringLiteral("cannot read memory image %1: %2").arg(path, file.errorString()),
                    {Kind::NotOpened, path, why});
    }
    QByteArray bytes = file.read(ImageSize);
    if (bytes.size() < ImageSize)
        qWarning().noquote() << "memory image" << path << "holds only" << bytes.size() << "bytes; the rest reads as 0";
    return ImageBuffer(std::move(bytes));
}

ImageBuffer ImageBuffer::fromBytes(QByteArray bytes)
{
    // Takes any length: unlike load(), nothing is cut to ImageSize.
    return ImageBuffer(std::move(bytes));
}

qsizetype ImageBuffer::size() const
{
    return data_.size();
}

bool ImageBuffer::isShort() const
{
    return data_.size() < ImageSize;
}

bool ImageBuffer::has(qint64 address, qint64 length) const
{
    // Compares length with the room left, since address + length could overflow. An empty range
    // exactly at the end counts as present.
    return address >= 0 && length >= 0 && address <= data_.size() && length <= data_.size() - address;
}

quint8 ImageBuffer::u8(qint64 address) const
{
    if (address < 0 || address >= data_.size())
        return 0;
    return static_cast<quint8>(data_.at(static_cast<qsizetype>(address)));
}

quint16 ImageBuffer::u16(qint64 address) const
{
    // The guard keeps address + 1 from overflowing. At the last byte the low half reads as 0.
    const quint8 low = address < std::numeric_limits<qint64>::max() ? u8(address + 1) : 0;
    return modBinaryDump::Word(u8(address), low);
}

QByteArray ImageBuffer::bytes(qint64 address, qint64 length) const
{
    if (length <= 0)
        return {};
    // Capping first keeps the negation and the sums below from overflowing.
    length = std::min(length, ImageSize);
    if (address >= data_.size() || address <= -length)
        return QByteArray(static_cast<qsizetype>(length), '\0');
    // The part of [address, address + length) that the data covers is copied,
    // only the rest is zeroed: parsers ask for whole areas many times over.
    QByteArray out(static_cast<qsizetype>(length), Qt::Uninitialized);
    // With 10 bytes of data, bytes(8, 4) copies 2 and zeroes 2 after them; bytes(-2, 4) zeroes 2,
    // then copies 2.
    const qint64 from = std::max<qint64>(address, 0);
    const qint64 to = std::min<qint64>(address + length, data_.size());
    char* const begin = out.data();
    std::memset(begin, 0, static_cast<size_t>(from - address));
    std::memcpy(begin + (from - address), data_.constData() + from, static_cast<size_t>(to - from));
    std::memset(begin + (to - address), 0, static_cast<size_t>(address + length - to));
    return out;
}

QByteArray ImageBuffer::view(qint64 address, qint64 length) const
{
    // Oversized requests also go to bytes(), so its cap holds for both methods.
    if (length <= 0 || length > ImageSize || !has(address, length))
        return bytes(address, length);
    return QByteArray::fromRawData(data_.constData() + address, static_cast<qsizetype>(length));
}

const QByteArray& ImageBuffer::data() const
{
    return data_;
}
