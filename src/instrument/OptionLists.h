#pragma once
// What the option page's lists show for a model, decided without widgets:
// the station entry that matches the model's station ID, and the interval
// entries with the one to select.
#include <QStringList>

namespace OptionLists {

// The fixed logging intervals in seconds.
const QStringList& FixedIntervals();
// Index of the entry "300", shown when the model has no interval.
constexpr int DefaultIntervalIndex = 5;

// The last entry whose trimmed text equals the trimmed ID; -1 when none does
// (the ID is then shown as it is and nothing is selected).
int MatchingEntry(const QStringList& entries, const QString& id);

struct IntervalChoice {
    QStringList entries;
    int selected = DefaultIntervalIndex;
};
// The fixed entries with the model's interval selected; an interval the
// list lacks is added as an entry of its own, so showing the page never
// changes the interval that Update would send.
IntervalChoice IntervalsFor(int seconds);

} // namespace OptionLists
