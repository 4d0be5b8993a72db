#pragma once
// A small memory image a download stores in every way it can: one alarm
// trend (a head row, its samples in a trend file) and one alarm event (a
// head row and an event row), started 2015-06-23 10:20:30. `interval`: the
// seconds between the trend's samples.
#include "EventImageBuilder.h"

#include <QString>

inline bool writeAlarmTrendImage(const QString& path, int interval = 5)
{
    HeaderSpec header;
    header.logNo = 1;
    header.interval = interval;
    header.date = ImageBytes::date(2015, 6, 23, 10, 20, 30);
    EventImageBuilder image;
    image.alarmBlock(0, header, ImageBuilder::alarmRows());
    image.alarmEventBlock(0, header, EventBytes::event(0, 2));
    return image.write(path);
}
