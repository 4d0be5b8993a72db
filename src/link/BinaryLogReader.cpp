#include "link/BinaryLogReader.h"

#include <QLoggingCategory>

#include <optional>

// A category of their own, so that a run that does not want the problems of
// a scan logged (a fuzzer) can switch them off before they are formatted.
Q_LOGGING_CATEGORY(lcImageScan, "mv4820.scan")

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

BinaryLogReader::~BinaryLogReader() = default;

ScanResult BinaryLogReader::ReadBinaryLog(const QString& filePath)
{
    QString why;
    const std::optional<ImageBuffer> image = ImageBuffer::load(filePath, &why);
    if (!image) {
        // The image loader has logged the reason already.
        problems_.append(why.isEmpty() ? QStringLiteral("memory image %1 cannot be read").arg(filePath) : why);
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
    qCWarning(lcImageScan).noquote() << text;
    problems_.append(text);
}
