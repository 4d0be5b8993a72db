#pragma once
// The local time zone read once per run. With TZ unset the C library looks
// at /etc/localtime again (a file status call and more) at every local-time
// conversion, and the program converts the current time for every log line
// and many stored rows. Named in TZ, the same file is read once: the zone
// stays the system's.
#include <QtGlobal>

inline void readLocalTimeZoneOnce()
{
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", ":/etc/localtime");
}
