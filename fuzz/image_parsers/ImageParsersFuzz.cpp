// Feeds arbitrary bytes as memory images to every area parser: once as they
// come (short or odd-sized images), once laid into each area of an otherwise
// erased full image, so the ring searches and walks see them too.
#include "ImageParsers.h"

#include "common/DatabaseFile.h"
#include "common/Globals.h"
#include "common/ImageBuffer.h"
#include "shared/FuzzFiles.h"
#include "shared/LaidImage.h"
#include "shared/LocalTimeZone.h"

#include <QDir>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

using ImageParser = void (*)(const ImageBuffer&);
// One entry per family of parsers.
constexpr ImageParser Parsers[] = {
    &ImageParsers::parseTrendAreas,
    &ImageParsers::parseEventAreas,
};

struct Sandbox {
    QTemporaryDir dir{sandboxTemplate("parse")};
    Sandbox()
    {
        readLocalTimeZoneOnce();
        // The parsers log every problem they meet; at fuzzing speed that is
        // noise. Switched off by category they are not even formatted.
        QLoggingCategory::setFilterRules(QStringLiteral("*=false"));
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        // Trend files written while parsing land here, never beside the program.
        modMain::SetDataRoot(dir.path());
        QDir().mkpath(modMain::DataFolder());
        Globals::StartFolder = dir.path();
    }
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
