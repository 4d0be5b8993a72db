#pragma once
// The seam through which the link hands the memory image to whatever reads
// logs out of it; the log collections implement it.
#include "common/ImageBuffer.h"

#include <QString>
#include <QStringList>

// Result of one scan of an image area.
enum class ScanResult {
    Parsed, // at least one used block, and every block parsed
    Empty,  // the whole area was read and held no used block
    Failed, // missing or short image, or at least one block failed
};

QString scanResultText(ScanResult result);

// What the link hands the memory image to.
class BinaryLogReader {
public:
    virtual ~BinaryLogReader();

    // Loads the image (never creates the file) and scans it.
    ScanResult ReadBinaryLog(const QString& filePath);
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
