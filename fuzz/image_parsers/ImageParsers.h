#pragma once
// The parsers the fuzzer feeds. Each takes a memory image and must neither
// crash nor read outside it, whatever the bytes hold.
#include <QByteArray>

class ImageBuffer;

namespace ImageParsers {

// Interval, bar-hole and alarm trends and snapshots.
void parseTrendAreas(const ImageBuffer& image);
// The text-line entries of the trend collections, one input line at a time.
void parseTrendTextLines(const QByteArray& text);
// Alarm, trouble and power events and the calibration and bump-test histories.
void parseEventAreas(const ImageBuffer& image);

} // namespace ImageParsers
