#pragma once
// What reads logs out of the memory image; the log collections implement it.
// A store loads the image once and hands the same buffer to every collection.
#include "common/ImageBuffer.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// Result of one scan of an image area.
enum class ScanResult {
    Parsed, // at least one used block, and every block parsed
    Empty,  // the whole area was read and held no used block
    Failed, // missing or short image, or at least one block failed
};

QString scanResultText(ScanResult result);

// The memory image as a store loaded it: its bytes, or why there are none.
struct LoadedImage {
    std::optional<ImageBuffer> image;
    // Why not, for the problems of the store; the file's failure, when the
    // file is why.
    QString why;
    FileFailure failure = {};

    // Reads the file (never creates it).
    static LoadedImage load(const QString& filePath);
    static LoadedImage of(ImageBuffer image) { return {std::move(image), {}}; }
};

class BinaryLogReader {
public:
    virtual ~BinaryLogReader();

    // Loads the image (never creates the file) and scans it.
    ScanResult ReadBinaryLog(const QString& filePath);
    // Scans an image loaded already; one that could not be loaded fails the
    // scan with the reason among the problems.
    ScanResult ReadBinaryLog(const LoadedImage& loaded);
    ScanResult ReadBinaryLog(const ImageBuffer& image);

    // Problems met by the last scans (one line each), oldest first.
    const QStringList& ScanProblems() const { return problems_; }

protected:
    virtual ScanResult scanImage(const ImageBuffer& image) = 0;
    // Logs the text with qWarning and keeps it in ScanProblems().
    void noteProblem(const QString& text);

private:
    QStringList problems_;
};
