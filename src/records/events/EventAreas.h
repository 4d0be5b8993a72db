#pragma once
// Runs every event and history parser over one memory image: the entry point
// of the fuzz harness and the benchmarks, and a quick check of an image.
#include "records/LogCollection.h"

#include <QByteArray>
#include <QString>

struct EventAreasSummary {
    ScanResult alarmEvents = ScanResult::Failed;
    ScanResult troubleEvents = ScanResult::Failed;
    ScanResult powerEvents = ScanResult::Failed;
    ScanResult histories = ScanResult::Failed;
    int records = 0; // records of all four collections
};

EventAreasSummary scanEventAreas(const ImageBuffer& image);
// The image file at the path (missing or unreadable: every area Failed).
EventAreasSummary scanEventAreas(const QString& imagePath);
// For the fuzz harness: parses all four areas of the image file and reads
// every record's fields back; never stores anything.
void fuzzEventAreas(const QString& imagePath);
void fuzzEventAreas(const QByteArray& imageBytes);
