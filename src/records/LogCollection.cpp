#include "records/LogCollection.h"

#include <QDebug>

QString scanResultText(ScanResult result)
{
    switch (result) {
    case ScanResult::Parsed:
        return QStringLiteral("parsed");
    case ScanResult::Empty:
        return QStringLiteral("empty");
    case ScanResult::Failed:
        return QStringLiteral("failed");
    }
    return QStringLiteral("failed");
}

QString blockKey(qint64 offset)
{
    return QString::number(offset) + QStringLiteral(" L");
}

QString StripControlChars(const QString& text, int highest)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() >= 32 && c.unicode() <= highest)
            kept.append(c);
    }
    return kept;
}

namespace LogBlockMarks {

bool hasHeaderMark(const QByteArray& block)
{
    return block.size() >= 2 && static_cast<quint8>(block[0]) == 0xEE && static_cast<quint8>(block[1]) == 0xEE;
}

bool isNotErased(const QByteArray& block)
{
    return block.size() >= 2 && !(static_cast<quint8>(block[0]) == 0xFF && static_cast<quint8>(block[1]) == 0xFF);
}

} // namespace LogBlockMarks

BinaryLogReader::~BinaryLogReader() = default;

ScanResult BinaryLogReader::ReadBinaryLog(const QString& filePath)
{
    QString why;
    const std::optional<ImageBuffer> image = ImageBuffer::load(filePath, &why);
    if (!image) {
        // The image loader has logged the reason already.
        m_problems.append(why.isEmpty() ? QStringLiteral("memory image %1 cannot be read").arg(filePath) : why);
        return ScanResult::Failed;
    }
    return ReadBinaryLog(*image);
}

ScanResult BinaryLogReader::ReadBinaryLog(const ImageBuffer& image)
{
    return scanImage(image);
}

void BinaryLogReader::noteProblem(const QString& text)
{
    qWarning().noquote() << text;
    m_problems.append(text);
}
