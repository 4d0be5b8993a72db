// Feeds arbitrary bytes as memory images to every area parser: once as they
// come (short or odd-sized images), once laid into each area of an otherwise
// erased full image, so the ring searches and walks see them too.
#include "ImageParsers.h"

#include "common/DatabaseFile.h"
#include "common/Globals.h"
#include "common/ImageBuffer.h"

#include <QDir>
#include <QtGlobal>
#include <QTemporaryDir>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// The areas (first byte, length) the input is laid into.
constexpr struct {
    qint64 first;
    qint64 length;
} Areas[] = {
    {0x00000, 0x10000}, {0x10000, 0x1E000}, {0x30000, 0x10000}, {0x40000, 0x10000},
    {0x50000, 0x10000}, {0x60000, 0x10000}, {0x70000, 0x10000},
};

using ImageParser = void (*)(const ImageBuffer&);
// One entry per family of parsers.
constexpr ImageParser Parsers[] = {
    &ImageParsers::parseTrendAreas,
    &ImageParsers::parseEventAreas,
};

// A folder in memory where the system has one: the parsers write trend files.
QString sandboxTemplate()
{
    const QString shm = QStringLiteral("/dev/shm");
    const QString base = QDir(shm).exists() ? shm : QDir::tempPath();
    return base + QStringLiteral("/mv4820-fuzz-XXXXXX");
}

struct Sandbox {
    QTemporaryDir dir{sandboxTemplate()};
    Sandbox()
    {
        // The parsers log every problem they meet; at fuzzing speed that is noise.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        // Trend files written while parsing land here, never beside the program.
        modMain::SetDataRoot(dir.path());
        QDir().mkpath(modMain::DataFolder());
        Globals::StartFolder = dir.path();
    }
};

// One erased image for all inputs: each input is written into its areas and
// wiped out again afterwards, so no input pays for a fresh 512 KB image.
class LaidImage {
public:
    ImageBuffer lay(const uint8_t* data, size_t size)
    {
        laid_ = size;
        for (const auto& area : Areas)
            std::memcpy(bytes_.data() + area.first, data, static_cast<size_t>(lengthIn(area.length)));
        return ImageBuffer::fromBytes(bytes_);
    }
    // Only once the image handed out is gone, so the buffer is not shared.
    void wipe()
    {
        for (const auto& area : Areas)
            std::memset(bytes_.data() + area.first, 0xFF, static_cast<size_t>(lengthIn(area.length)));
    }

private:
    qint64 lengthIn(qint64 areaLength) const { return std::min<qint64>(areaLength, static_cast<qint64>(laid_)); }

    QByteArray bytes_{ImageBuffer::ImageSize, static_cast<char>(0xFF)};
    size_t laid_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Sandbox sandbox;
    static LaidImage laidImage;
    const QByteArray raw(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    {
        const ImageBuffer asGiven = ImageBuffer::fromBytes(raw);
        const ImageBuffer laid = laidImage.lay(data, size);
        for (ImageParser parse : Parsers) {
            parse(asGiven);
            parse(laid);
        }
    }
    laidImage.wipe();
    ImageParsers::parseTrendTextLines(raw.left(4096));
    return 0;
}
