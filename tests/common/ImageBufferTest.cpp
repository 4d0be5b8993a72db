// The bounds-checked image reader and the image file's loading.
#include "common/ImageBuffer.h"

#include "support/BoundedChild.h"
#include "support/TempFolder.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <limits>

#include <sys/stat.h>

namespace {

TEST(ImageBuffer, MissingFileIsReportedAndNeverCreated)
{
    TempFolder folder;
    const QString path = folder.file("MV4820.DAT");
    QString error;
    EXPECT_FALSE(ImageBuffer::load(path, &error));
    EXPECT_FALSE(error.isEmpty());
    // A load that opened the file for writing as well would leave an empty one behind.
    EXPECT_FALSE(QFileInfo::exists(path));
}

// An image the operator chose to import may be anything: a FIFO or a device
// under its name (or a link to one) is refused at once, never waited on or
// read without end. Loaded in a child, so that a hang fails the test.
TEST(ImageBuffer, AFifoOrADeviceIsRefusedWithoutWaiting)
{
    TempFolder folder;
    const QString fifo = folder.file("MV4820.DAT");
    // Opening a FIFO to read normally blocks until a writer opens it, and none ever does here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString device = folder.file("device.DAT");
    // Reading this device gives zeros without end, and it is reached through a link, so the check
    // must look at the link's target.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), device));
    for (const QString& path : {fifo, device}) {
        SCOPED_TRACE(path.toStdString());
        // The child returns 0 only if the load failed with the expected message. No value means it
        // did not end in time, which is the hang this test looks for.
        const std::optional<int> ended = RunInChildWithin([&] {
            QString error;
            return !ImageBuffer::load(path, &error) && error.contains("no plain file") ? 0 : 1;
        });
        ASSERT_TRUE(ended) << "the load waited";
        EXPECT_EQ(*ended, 0);
    }
}

TEST(ImageBuffer, ShortFileReadsAsZerosPastItsEnd)
{
    TempFolder folder;
    const QString path = folder.file("MV4820.DAT");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromHex("EEEE0102"));
    file.close();

    const auto image = ImageBuffer::load(path);
    ASSERT_TRUE(image);
    EXPECT_TRUE(image->isShort());
    EXPECT_EQ(image->size(), 4);
    EXPECT_EQ(image->u16(0), 0xEEEE);
    // The high byte comes first: offset 3 holds 0x02 and offset 4 lies past the end, so the result
    // is 0x0200.
    EXPECT_EQ(image->u16(3), 0x0200);
    EXPECT_EQ(image->u8(4), 0);
    EXPECT_EQ(image->bytes(2, 4), QByteArray::fromHex("01020000"));
    // The zeros exist only in what the reads return; loading must not pad the file on disk.
    EXPECT_EQ(QFileInfo(path).size(), 4);
}

TEST(ImageBuffer, OnlyTheImageSizeIsKept)
{
    TempFolder folder;
    const QString path = folder.file("MV4820.DAT");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(ImageBuffer::ImageSize + 100, '\x11'));
    file.close();
    const auto image = ImageBuffer::load(path);
    ASSERT_TRUE(image);
    EXPECT_FALSE(image->isShort());
    EXPECT_EQ(image->size(), ImageBuffer::ImageSize);
    // The first surplus byte is 0x11 in the file, so a zero here shows that it was dropped.
    EXPECT_EQ(image->u8(ImageBuffer::ImageSize), 0);
}

TEST(ImageBuffer, ReadsOutsideTheDataAreZeroAndBounded)
{
    const ImageBuffer image = ImageBuffer::fromBytes(QByteArray::fromHex("0102030405"));
    // Adding even 1 to this value overflows, so the range checks have to hold without a plain
    // address + length.
    constexpr qint64 huge = std::numeric_limits<qint64>::max();
    struct Case {
        const char* name;
        qint64 address;
        qint64 length;
        QByteArray expected;
    };
    // Each result has the length asked for, or is empty when that is zero or negative, with zeros
    // at every position outside the five bytes. From address -2, four bytes are two zeros for -2
    // and -1, then 01 02.
    const Case cases[] = {
        {"inside", 1, 3, QByteArray::fromHex("020304")},
        {"straddles the end", 3, 4, QByteArray::fromHex("04050000")},
        {"starts before 0", -2, 4, QByteArray::fromHex("00000102")},
        {"wholly past the end", 10, 2, QByteArray::fromHex("0000")},
        {"far past the end", huge - 1, 2, QByteArray::fromHex("0000")},
        {"far before 0", std::numeric_limits<qint64>::min(), 2, QByteArray::fromHex("0000")},
        {"no length", 1, 0, QByteArray()},
        {"negative length", 1, -5, QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(image.bytes(c.address, c.length), c.expected);
    }
    // The length is capped at the image size, not at the five bytes held, so a huge request cannot
    // ask for huge memory.
    EXPECT_EQ(image.bytes(0, huge).size(), ImageBuffer::ImageSize);
    EXPECT_EQ(image.u8(-1), 0);
    EXPECT_EQ(image.u16(huge), 0);
    EXPECT_EQ(image.u16(1), 0x0203);
    EXPECT_TRUE(image.has(0, 5));
    // An empty range that starts right at the end still counts as inside, whereas five bytes from
    // 1 would need offset 5, one past the last.
    EXPECT_TRUE(image.has(5, 0));
    EXPECT_FALSE(image.has(1, 5));
    EXPECT_FALSE(image.has(-1, 1));
    EXPECT_FALSE(image.has(1, huge));
}

} // namespace
