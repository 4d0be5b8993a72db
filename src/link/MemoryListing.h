#pragma once
// The memory list of the factory mode as a text listing (uclHlif::GetRomDump2):
// the hexadecimal digits the memory-list replies carry, sixteen lines of
// sixteen bytes a page under a heading, each line with its address and its
// bytes as text. The listing file is open only while the memory list runs;
// a reply that comes without it is collected all the same, and every page
// is told as it is done.
#include <QByteArray>
#include <QString>

#include <array>
#include <functional>
#include <memory>

class QFile;

class MemoryListing {
public:
    // Told of each page done: "Get Dump" and its addresses.
    using Told = std::function<void(const QString& progress)>;
    explicit MemoryListing(Told told);
    ~MemoryListing();
    MemoryListing(const MemoryListing&) = delete;
    MemoryListing& operator=(const MemoryListing&) = delete;

    // Opens the listing file afresh, and forgets what was collected; false
    // when it cannot be written.
    bool open(const QString& path);
    // One line of the file, as it stands.
    void writeLine(const QString& line);
    // The lines of one reply: `hexDigits` listing the memory from `block` on.
    void collect(qint64 block, const QByteArray& hexDigits);
    // The lines collected since the last page as a page, filled up with
    // erased bytes.
    void writeLastPage();
    void close();

private:
    void writePage();

    Told told_;
    std::unique_ptr<QFile> file_;
    std::array<qint64, 16> lineAddress_{};
    std::array<QByteArray, 16> lineHex_{};
    int lineCount_ = 0;
};
