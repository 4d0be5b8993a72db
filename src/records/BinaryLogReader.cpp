#include "records/BinaryLogReader.h"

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

LoadedImage LoadedImage::load(const QString& filePath)
{
    LoadedImage loaded;
    loaded.image = ImageBuffer::load(filePath, &loaded.why, &loaded.failure);
    return loaded;
}

ScanResult BinaryLogReader::ReadBinaryLog(const QString& filePath)
{
    return ReadBinaryLog(LoadedImage::load(filePath));
}

ScanResult BinaryLogReader::ReadBinaryLog(const LoadedImage& loaded)
{
    if (!loaded.image) {
        // The image loader has logged the reason already.
        problems_.append(loaded.why);
        return ScanResult::Failed;
    }
    return ReadBinaryLog(*loaded.image);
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
