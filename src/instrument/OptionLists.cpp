/*
 * Picks the entries and the selection for the option page's lists from plain values, with an index
 * result the caller applies to its widget.
 */
#include "instrument/OptionLists.h"

#include "common/SharedFunctions.h"

namespace OptionLists {

const QStringList& FixedIntervals()
{
    static const QStringList entries{QStringLiteral("10"), QStringLiteral("20"),  QStringLiteral("30"),
                                     QStringLiteral("60"), QStringLiteral("180"), QStringLiteral("300"),
                                     QStringLiteral("600")};
    return entries;
}

int MatchingEntry(const QStringList& entries, const QString& id)
{
    const QString wanted = id.trimmed();
    // Searching from the end makes the last of several equal entries win.
    for (int i = int(entries.size()) - 1; i >= 0; --i)
        if (entries[i].trimmed() == wanted)
            return i;
    return -1;
}

IntervalChoice IntervalsFor(int seconds)
{
    IntervalChoice choice;
    choice.entries = FixedIntervals();
    const int index = int(choice.entries.indexOf(QString::number(seconds)));
    // 180 selects index 4; 45 is appended and selected at index 7; 0 or less keeps the default
    // selection.
    if (index >= 0) {
        choice.selected = index;
    } else if (seconds > 0) {
        choice.entries.append(QString::number(seconds));
        choice.selected = int(choice.entries.size()) - 1;
    }
    return choice;
}

} // namespace OptionLists
