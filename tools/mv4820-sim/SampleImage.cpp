// mv4820-sample-image: writes a memory image (MV4820.DAT) for the simulator to
// serve, so the program can be tried without an instrument:
//
//   mv4820-sample-image FILE [--full | --close-events | --crowded-events | --repeating-blocks | --moments-twice
//                             | --wrapped-ring | --power-events-only | --later-records-left]
//                            [--serial TEXT]
//                            [--user TEXT] [--station TEXT]
//
// The image holds a few logs of every kind (with --full: every log area as
// full as a download reads it; with --close-events: one interval trend whose
// events come in pairs a few seconds apart; with --crowded-events: one
// interval trend of half an hour with two crowds of 25 and 30 events within ten
// seconds, and two events before its first reading; with --repeating-blocks:
// one interval trend of four hours whose data blocks 0x201 to 0x204 read
// A B A B, for a line out of step with the faults otherfirst, previousfirst
// and drop; with --moments-twice: a healthy memory that holds moments twice,
// two power events in one second, two calibrations of one date, a snapshot
// stored twice, a methane alarm's event and alarm trend recorded twice, each
// later record with other values than the first; with --later-records-left:
// that memory once its ring has moved past the first records, newer records
// in their places and the later ones left, to be downloaded after
// --moments-twice into the same database; with --wrapped-ring: snapshots,
// alarm events and a calibration above an erased first block of their areas;
// with --power-events-only: two power events and nothing else), all of the
// instrument with that
// serial number; serve it with the same --serial. The few logs carry the user
// and station given (at most 16 characters each).
#include "MemoryImages.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("mv4820-sample-image"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Writes a sample MV-4820 memory image for mv4820-sim --image."));
    parser.addHelpOption();
    const QCommandLineOption fullOption(QStringLiteral("full"), QStringLiteral("Fill every log area."));
    const QCommandLineOption closeOption(QStringLiteral("close-events"),
                                         QStringLiteral("One interval trend with events a few seconds apart."));
    const QCommandLineOption serialOption(QStringLiteral("serial"),
                                          QStringLiteral("Serial number the logs carry (default 4820A00001)."),
                                          QStringLiteral("text"), QStringLiteral("4820A00001"));
    const QCommandLineOption userOption(QStringLiteral("user"),
                                        QStringLiteral("User ID the few logs carry (default J.SMITH)."),
                                        QStringLiteral("text"), QStringLiteral("J.SMITH"));
    const QCommandLineOption stationOption(QStringLiteral("station"),
                                           QStringLiteral("Station ID the few logs carry (default TANK-7)."),
                                           QStringLiteral("text"), QStringLiteral("TANK-7"));
    const QCommandLineOption crowdedOption(QStringLiteral("crowded-events"),
                                           QStringLiteral("One interval trend with crowds of events."));
    const QCommandLineOption repeatingOption(
        QStringLiteral("repeating-blocks"),
        QStringLiteral("One interval trend whose blocks 0x201 to 0x204 read A B A B."));
    const QCommandLineOption twiceOption(
        QStringLiteral("moments-twice"),
        QStringLiteral(
            "Moments recorded twice: power events, calibrations, a snapshot, alarm events, an alarm trend."));
    const QCommandLineOption laterOption(
        QStringLiteral("later-records-left"),
        QStringLiteral("The --moments-twice memory once its ring moved past the first records: the later ones left."));
    const QCommandLineOption wrappedOption(QStringLiteral("wrapped-ring"),
                                           QStringLiteral("Logs above an erased first block of their areas."));
    const QCommandLineOption powerOnlyOption(QStringLiteral("power-events-only"),
                                             QStringLiteral("Power events and nothing else."));
    parser.addOptions({fullOption, closeOption, crowdedOption, repeatingOption, twiceOption, laterOption, wrappedOption,
                       powerOnlyOption, serialOption, userOption, stationOption});
    parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("The image file to write."));
    parser.process(app);
    if (parser.positionalArguments().size() != 1) {
        std::fprintf(stderr, "mv4820-sample-image: name one file to write\n");
        return 1;
    }
    const QByteArray serial = parser.value(serialOption).toLatin1().left(20);
    const LogIdentity who{serial, parser.value(userOption).toLatin1().left(16),
                          parser.value(stationOption).toLatin1().left(16)};
    const ComposedImage composed = parser.isSet(fullOption) ? MemoryImages::fullMemory(serial)
        : parser.isSet(closeOption)                         ? MemoryImages::closeEvents(who)
        : parser.isSet(crowdedOption)                       ? MemoryImages::crowdedEvents(who)
        : parser.isSet(repeatingOption)                     ? MemoryImages::repeatingBlocks(who)
        : parser.isSet(twiceOption)                         ? MemoryImages::momentsRecordedTwice(who)
        : parser.isSet(laterOption)                         ? MemoryImages::laterRecordsLeft(who)
        : parser.isSet(wrappedOption)                       ? MemoryImages::wrappedRing(who)
        : parser.isSet(powerOnlyOption)                     ? MemoryImages::powerEventsOnly(who)
                                                            : MemoryImages::everyLogKind(who);
    const QString path = parser.positionalArguments().first();
    if (!composed.image.write(path)) {
        std::fprintf(stderr, "mv4820-sample-image: cannot write %s\n", qPrintable(path));
        return 2;
    }
    std::printf("%s: %lld logs\n", qPrintable(path), static_cast<long long>(composed.logCount()));
    return 0;
}
